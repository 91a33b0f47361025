/*
 * Seeds the two menu levels from fixed tables, the first-level menus before the items that refer
 * to them. Both loops reuse one prepared statement and stop at the first row that fails, returning
 * false with the database's message in *error; rows already inserted are left for the caller to
 * undo.
 */
#include "tools/emrdb/standardmenu.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Shared by both levels. The info text of a first-level menu is left empty and is not written to
// the database.
struct Entry {
    const char *id;
    const char *name;
    const char *info;  // items only
};

const Entry menus[] = {
    {"01", "科室管理", ""}, {"02", "权限管理", ""},   {"03", "模板管理", ""}, {"04", "知识库维护", ""},
    {"05", "质控设置", ""}, {"06", "数据管理", ""}, {"07", "系统设置", ""},
};

// The codes are written out, not counted from the position, so gaps such as 0303 and 0305 stay as
// they are when rows are added or moved.
const Entry items[] = {
    {"0101", "科室设置", "科室的增加、修改和删除"},
    {"0102", "病区设置", "病区的增加、修改和删除"},
    {"0103", "床位号设置", "各病区床位号的设置"},
    {"0104", "用户设置", "用户及其权限的设置"},
    {"0105", "职位", "职位字典的维护"},
    {"0106", "职称", "职称字典的维护"},
    {"0107", "职业", "职业字典的维护"},
    {"0201", "权限管理", "权限组及其权限的设置"},
    {"0301", "基本模板管理", "病历模板的新建、修改和删除"},
    {"0302", "子模板设计", "子模板的设计与维护"},
    {"0304", "简单元素编辑器", "基本元素的维护"},
    {"0306", "业务活动记录编辑", "业务类别和业务活动的维护"},
    {"0307", "数据组管理", "数据组的维护"},
    {"0401", "药品库管理", "药品资料库的维护"},
    {"0402", "ICD_10编码", "ICD-10疾病编码的维护"},
    {"0403", "常见疾病诊疗规范", "常见疾病诊疗规范的维护"},
    {"0502", "病历时限控制", "病历书写时限的设置"},
    {"0601", "自动备份", "数据库自动备份的设置"},
    {"0602", "手动备份", "立即备份数据库"},
    {"0603", "还原数据库", "从备份还原数据库"},
    {"0604", "数据接口配置", "HIS数据接口的配置"},
    {"0605", "自动保存病历设置", "病历自动保存的设置"},
    {"0703", "医院名称设置", "医院名称的设置"},
};

bool run(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

} // namespace

bool InsertStandardMenu(QSqlDatabase &db, QString *error)
{
    QSqlQuery menu(db);
    menu.prepare(QStringLiteral("INSERT INTO Emr_FirstMenu (firstmenuid, firstmenuname) VALUES (?, ?)"));
    for (const Entry &m : menus) {
        menu.addBindValue(QString::fromLatin1(m.id));
        menu.addBindValue(QString::fromUtf8(m.name));
        if (!run(menu, error))
            return false;
    }
    QSqlQuery item(db);
    item.prepare(QStringLiteral("INSERT INTO Emr_SecondMenu (secondmenuid, firstmenuid, secondmenuname, "
                                "secondmenuinfo, visible) VALUES (?, ?, ?, ?, 1)"));
    for (const Entry &i : items) {
        const QString code = QString::fromLatin1(i.id);
        item.addBindValue(code);
        // The parent is derived from the code: "0304" is filed under "03". A new item therefore
        // needs a code whose first two digits are already in menus.
        item.addBindValue(code.left(2));
        item.addBindValue(QString::fromUtf8(i.name));
        item.addBindValue(QString::fromUtf8(i.info));
        if (!run(item, error))
            return false;
    }
    return true;
}
