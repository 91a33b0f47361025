/*
 * Seeds the record categories and then the items under them from two fixed tables, one prepared
 * INSERT for each table and one execution for each row. An item row carries no separate category
 * column; its link is the first seven characters of its code, so "EMR030110" belongs to "EMR0301".
 * The first failed row ends the work with false and *error set. No transaction is opened here, so
 * undoing earlier rows is up to the caller.
 */
#include "tools/emrdb/standardcatalogue.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

struct Category {
    const char *code;
    const char *name;
};

struct Item {
    int id;
    const char *code;
    const char *name;
};

// Codes are the category's seven characters plus two; the nursing categories are EMR0601 and EMR0602.
// Fixed ids: 5 the case front page, 24 and 25 the doctors' records nurses may edit, 62 the basic
// information whose templates every admission gets a copy of.
const Category categories[] = {
    {"EMR0101", "病案首页"}, {"EMR0201", "入院记录"}, {"EMR0301", "病程记录"},
    {"EMR0401", "手术记录"}, {"EMR0501", "出院记录"}, {"EMR0601", "护理记录"},
    {"EMR0602", "护理评估"}, {"EMR0701", "知情同意书"}, {"EMR0801", "基本信息"},
};

// The order of the rows is the stored sort order, while the ids are written out and need not
// ascend: id 5 comes first and gets sort 1, id 24 stands after id 34 and gets sort 20. Moving a
// row changes its place, not its id.
const Item items[] = {
    {5, "EMR010101", "病案首页"},
    {1, "EMR020101", "入院记录"},
    {2, "EMR020102", "24小时内入出院记录"},
    {3, "EMR020103", "24小时内入院死亡记录"},
    {10, "EMR030101", "首次病程记录"},
    {11, "EMR030102", "日常病程记录"},
    {12, "EMR030103", "上级医师查房记录"},
    {13, "EMR030104", "疑难病例讨论记录"},
    {14, "EMR030105", "交接班记录"},
    {15, "EMR030106", "转科记录"},
    {16, "EMR030107", "阶段小结"},
    {17, "EMR030108", "抢救记录"},
    {18, "EMR030109", "会诊记录"},
    {19, "EMR030110", "死亡病例讨论记录"},
    {30, "EMR040101", "术前小结"},
    {31, "EMR040102", "术前讨论记录"},
    {32, "EMR040103", "麻醉记录"},
    {33, "EMR040104", "手术记录"},
    {34, "EMR040105", "术后首次病程记录"},
    {24, "EMR040106", "手术安全核查表"},
    {25, "EMR040107", "手术风险评估表"},
    {40, "EMR050101", "出院记录"},
    {41, "EMR050102", "死亡记录"},
    {50, "EMR060101", "一般护理记录"},
    {51, "EMR060102", "危重患者护理记录"},
    {52, "EMR060103", "手术护理记录"},
    {55, "EMR060201", "入院护理评估"},
    {56, "EMR060202", "压疮风险评估"},
    {57, "EMR060203", "跌倒风险评估"},
    {60, "EMR070101", "手术知情同意书"},
    {61, "EMR070102", "输血治疗知情同意书"},
    {62, "EMR080101", "基本信息"},
};

bool run(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

} // namespace

bool InsertStandardCatalogue(QSqlDatabase &db, QString *error)
{
    QSqlQuery category(db);
    category.prepare(QStringLiteral("INSERT INTO Emr_Ywhd (ywhdflbh, ywhdfl, enable, kszy, sort) VALUES (?, ?, 1, 0, ?)"));
    int sort = 0;
    for (const Category &c : categories) {
        // The codes are plain ASCII, but the names are Chinese and must be decoded as UTF-8. The
        // binds are positional, so they follow the column order of the INSERT, and they start
        // again at the first placeholder after each exec.
        category.addBindValue(QString::fromLatin1(c.code));
        category.addBindValue(QString::fromUtf8(c.name));
        category.addBindValue(++sort);
        if (!run(category, error))
            return false;
    }

    QSqlQuery item(db);
    item.prepare(QStringLiteral("INSERT INTO Emr_ywhdMx (id, bh, mc, enable, sort) VALUES (?, ?, ?, 1, ?)"));
    // Restarts at 1 for the items, then runs on across the categories: EMR020101 gets 2, not 1,
    // because the front page item precedes it.
    sort = 0;
    for (const Item &i : items) {
        item.addBindValue(i.id);
        item.addBindValue(QString::fromLatin1(i.code));
        item.addBindValue(QString::fromUtf8(i.name));
        item.addBindValue(++sort);
        if (!run(item, error))
            return false;
    }
    return true;
}
