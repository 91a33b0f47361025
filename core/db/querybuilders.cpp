/*
 * Composes SQL text and the named parameters that go with it; nothing is executed here. A helper
 * that adds a condition appends its value to the same statement's params in the same step, and
 * placeholder names must stay distinct within a statement. The template queries start from
 * templateSelect, and the tree queries collect their conditions in a list that is joined at the
 * end. An unreadable number or date becomes a typed null, which equals no row, instead of dropping
 * its condition.
 */
#include "core/db/querybuilders.h"

#include "core/profile/programprofile.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace QueryBuilders {

namespace {

const QString doctorsRecords = QStringLiteral("住院病历");
const QString nursingRecords = QStringLiteral("护理记录");

// The item and its category joined to a record table r; the category code is the first seven
// characters of the item code.
QString recordCatalogueJoin()
{
    // Both joins are inner, so a record whose item is unknown, or whose item has no category, is
    // left out of the lists.
    return QStringLiteral(" join Emr_ywhdMx m on m.id = r.ywyno"
                          " join Emr_Ywhd c on c.ywhdflbh = substr(m.bh, 1, 7)");
}

QString documentColumns()
{
    // Both halves of the union in patientDocuments use this list, which keeps their columns equal
    // in number and order.
    return QStringLiteral("r.ywyno as ywyno, c.ywhdflbh, c.ywhdfl, m.bh as subbh, m.mc as submc,"
                          " r.bh as blbh, r.blmc as blmc, m.id as ywhno");
}

// Records of one table, of one admission or of all, with the columns of the older programs.
SqlStatement kindDocuments(const QString &table, const QString &zhuYuanNo, const QString &ruYuanCount,
                           bool oneAdmission)
{
    SqlStatement s;
    s.text = QStringLiteral("select ") + documentColumns() + QStringLiteral(" from ") + table +
             QStringLiteral(" r") + recordCatalogueJoin() + QStringLiteral(" where r.zyh = :zyh");
    s.params = {{QStringLiteral(":zyh"), zhuYuanNo}};
    if (oneAdmission) {
        s.text += QStringLiteral(" and r.ruyuancount = :count");
        // Text that is no number binds null, and "= null" holds for no row, so the list comes back
        // empty rather than spanning all admissions.
        s.params.append({QStringLiteral(":count"), integerKey(ruYuanCount)});
    }
    s.text += QStringLiteral(" order by c.sort, r.bh");
    return s;
}

// "column in (:own0, :own1, ...)" with the values appended to params.
QString inList(const QString &column, const QStringList &values, SqlParams &params)
{
    // Two values give "column in (:own0, :own1)". Numbering starts at 0 in each call, so a
    // statement can hold only one such list. An empty list would give "in ()", which PostgreSQL
    // rejects; the callers test for that first.
    QStringList names;
    for (const QString &value : values) {
        names << QStringLiteral(":own") + QString::number(names.size());
        params.append({names.last(), value});
    }
    return column + QStringLiteral(" in (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString enabledItemCondition(const QStringList &ownCategories, SqlParams &params)
{
    // The subquery refers to g, the template table of the outer statement. A null enable does not
    // satisfy "<> 0", so it counts as switched off, for item and category alike.
    QString condition = QStringLiteral("exists (select 1 from Emr_ywhdMx m join Emr_Ywhd c on c.ywhdflbh = substr(m.bh, 1, 7)"
                                       " where m.id = g.ywhdno and m.enable <> 0 and c.enable <> 0");
    if (!ownCategories.isEmpty())
        condition += QStringLiteral(" and ") + inList(QStringLiteral("c.ywhdflbh"), ownCategories, params);
    return condition + QLatin1Char(')');
}

// The condition of a tree level on templates g; level 0 is the root of a template kind. Below the
// specialty root of the older list the nodes are departments, their code the department's name.
void addLevelCondition(QStringList &where, SqlParams &params, int level, const QString &code,
                       const QStringList &ownCategories, bool departmentNodes)
{
    // The level decides what code means: unused at 0, a department name or a category code at 1,
    // an item id at other levels.
    if (level == 0) {
        where << enabledItemCondition(ownCategories, params);
    } else if (level == 1 && departmentNodes) {
        where << QStringLiteral("g.SpecialistName = :code");
        params.append({QStringLiteral(":code"), code});
    } else if (level == 1) {
        where << QStringLiteral("g.ywhdno in (select m.id from Emr_ywhdMx m"
                                " where substr(m.bh, 1, length(m.bh) - 2) = :code)");
        // An item's code is its parent's code plus two characters: for :code "0102034" the item
        // "010203401" matches, since cutting its last two leaves "0102034".
        params.append({QStringLiteral(":code"), code});
    } else {
        where << QStringLiteral("g.ywhdno = :item");
        params.append({QStringLiteral(":item"), integerKey(code)});
    }
}

// Which templates a root of a template tree holds, the same below the root as at the root. The older
// list knows no department package and shows every department's specialty templates.
void addRootCondition(QStringList &where, SqlParams &params, const TemplateUser &user, const QString &rootText,
                      bool older)
{
    // A root text that fits none of the branches adds nothing, leaving the level condition alone
    // to limit the list. A null kind counts as 0.
    if (rootText == QStringLiteral("标准模板")) {
        where << QStringLiteral("coalesce(g.kind, 0) = 0 and coalesce(g.SpecialistName, '') = ''");
    } else if (rootText == QStringLiteral("个人模板")) {
        where << QStringLiteral("coalesce(g.kind, 0) = 2 and g.Zhxgr = :user");
        params.append({QStringLiteral(":user"), user.name});
    } else if (rootText == QStringLiteral("专科模板") && (!older || user.ownDeptTemplates)) {
        where << QStringLiteral("g.SpecialistName = :deptname");
        // At level 1 of the older list this meets the :code condition on the same column, so the
        // node of another department gives no rows.
        params.append({QStringLiteral(":deptname"), user.deptName});
    } else if (rootText == QStringLiteral("专科模板")) {
        where << QStringLiteral("coalesce(g.SpecialistName, '') <> ''");
    } else if (rootText == QStringLiteral("本科模板套餐") && !older) {
        where << QStringLiteral("exists (select 1 from Emr_KbMbSet s where s.mbno = g.gsbh and s.kbno = :deptno)");
        params.append({QStringLiteral(":deptno"), user.deptNo});
    }
}

SqlStatement templateSelect(const ProgramProfile &profile)
{
    SqlStatement s;
    s.text = QStringLiteral(
        "select g.GsMc as 模板名称,"
        " case when coalesce(g.issingle, 0) = 0 then :no else :yes end as 是否多份,"
        " case g.SexFiter when 0 then :common when 1 then :male when 2 then :female end as 适应性别,"
        " case when coalesce(g.MustFiter, 0) = 0 then :no else :yes end as 是否必须,"
        " g.BZ as 备注,");
    if (profile.templateListsUseCount)
        s.text += QStringLiteral(" g.usecount as 模板使用次数,");
    s.text += QStringLiteral(" g.ywhdno as ywhdno, g.gsbh as gsbh, g.kind as kind from Emr_BlGSNew g");
    // This assignment replaces the whole list, so callers have to add their own parameters after
    // this call, and by appending.
    s.params = {{QStringLiteral(":no"), QStringLiteral("否")},
                {QStringLiteral(":yes"), QStringLiteral("是")},
                {QStringLiteral(":common"), QStringLiteral("通用")},
                {QStringLiteral(":male"), QStringLiteral("男")},
                {QStringLiteral(":female"), QStringLiteral("女")}};
    return s;
}

void appendWhere(SqlStatement &s, const QStringList &where)
{
    if (!where.isEmpty())
        s.text += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
}

} // namespace

QString containsPattern(const QString &value)
{
    // The backslash is doubled first; done later, that step would double the ones put before % and
    // _. The value "5%_" becomes "%5\%\_%".
    QString escaped = value.trimmed();
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString prefixPattern(const QString &value)
{
    // Unlike containsPattern this keeps outer blanks. "A_1" becomes "A\_1%", and an empty value
    // becomes "%", which matches any text.
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped + QLatin1Char('%');
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // The year-first forms come before the locale's, so "2024-3-5" does not depend on the
    // machine's settings. When the locales fail too, the result is an invalid date, which callers
    // have to expect.
    for (const QString &format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    const QDate local = QLocale().toDate(t, QLocale::ShortFormat);
    if (local.isValid())
        return local;
    return QLocale::system().toDate(t, QLocale::ShortFormat);
}

QVariant dayStart(Dialect dialect, const QDate &day)
{
    // SQLite gets text, PostgreSQL a date-time. For 5 March 2024 the text is "2024-03-05
    // 00:00:00", whose fixed width makes text order equal time order. An invalid day gives a null
    // of the same type, so a comparison with it selects nothing.
    if (dialect == Dialect::Sqlite)
        return day.isValid() ? QVariant(day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"))
                             : QVariant(QMetaType::fromType<QString>());
    return day.isValid() ? QVariant(QDateTime(day, QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>());
}

QString timeText(Dialect dialect, const QString &column)
{
    if (dialect == Dialect::Sqlite)
        return column;
    return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(column);
}

QVariant integerKey(const QString &text)
{
    bool ok = false;
    // Blanks around the number are dropped: " 12 " gives 12. Empty text, "12a" and a number too
    // large for int give a null int.
    const int value = text.trimmed().toInt(&ok);
    return ok ? QVariant(value) : QVariant(QMetaType::fromType<int>());
}

QString rowsInsert(const QString &table, const QStringList &columns, int rows)
{
    // Placeholders are numbered across all rows: two columns and two rows give "(:p0, :p1), (:p2,
    // :p3)", so values are bound row by row. There must be at least one row and one column, or the
    // text is no valid insert.
    QStringList tuples;
    int number = 0;
    for (int row = 0; row < rows; ++row) {
        QStringList values;
        for (int c = 0; c < columns.size(); ++c)
            values << QStringLiteral(":p%1").arg(number++);
        tuples << QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(table, columns.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")));
}

SqlStatement patientDocuments(const ProgramProfile &profile, const QString &zhuYuanNo, const QString &ruYuanCount,
                              const QString &recordKind)
{
    using List = ProgramProfile::DocumentList;
    const bool oneAdmission = profile.documentList == List::AdmissionByKind;
    switch (profile.documentList) {
    case List::AllAdmissions:
        return kindDocuments(QStringLiteral("EMR_BGBLB"), zhuYuanNo, ruYuanCount, false);
    case List::AllAdmissionsByKind:
    case List::AdmissionByKind:
        if (recordKind == doctorsRecords)
            return kindDocuments(QStringLiteral("EMR_BGBLB"), zhuYuanNo, ruYuanCount, oneAdmission);
        if (recordKind == nursingRecords)
            return kindDocuments(QStringLiteral("EMR_NURSEHULI"), zhuYuanNo, ruYuanCount, oneAdmission);
        // Another kind yields an empty statement, which the caller has to take as an empty list,
        // not run.
        return {};
    case List::AdmissionWithDefaults:
        break;
    }
    // A union can be ordered only by its output columns, so sort has to be among the selected
    // ones.
    const QString branch = QStringLiteral(", c.sort as sort, ") + documentColumns() + QStringLiteral(" from %1 r") +
                           recordCatalogueJoin() + QStringLiteral(" where r.zyh = :zyh and r.ruyuancount = :count");
    SqlStatement s;
    // ISHLJL puts the EMR_BGBLB records before those of EMR_NURSEHULI. Both halves use :zyh and
    // :count, which are listed once in the parameters.
    s.text = QStringLiteral("select 0 as ISHLJL") + branch.arg(QStringLiteral("EMR_BGBLB")) +
             QStringLiteral(" union all select 1 as ISHLJL") + branch.arg(QStringLiteral("EMR_NURSEHULI")) +
             QStringLiteral(" order by ISHLJL, sort, blbh");
    s.params = {{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":count"), integerKey(ruYuanCount)}};
    return s;
}

SqlStatement defaultDocuments(const QString &zhuYuanNo, const QString &ruYuanCount, const QString &deptNo)
{
    // The lowest template number stands for each business item, so an item gets one record even when
    // the department lists several default templates of it, or one template twice.
    SqlStatement s;
    // With templates 12 and 15 for item 7, min and group by leave 12, and one record results. Run
    // again, this inserts nothing for an item that now has a record in the admission, because of
    // "not exists". The cast types :count in the select list, where no comparison gives it a type.
    s.text = QStringLiteral(
        "insert into EMR_BGBLB (YwyNo, BLMC, GSBH, ZYH, RuYuanCount, BLNR, ZSK)"
        " select g.ywhdno, g.GsMc, g.gsbh, :zyh, cast(:count as integer), g.GsRl, g.XML from Emr_BlGSNew g"
        " where g.gsbh in (select min(t.gsbh) from Emr_BlGSNew t"
        " where t.BZ = :mark and t.ywhdno is not null"
        " and exists (select 1 from Emr_KbMbSet s where s.kbno = :dept and s.mbno = t.gsbh)"
        " and not exists (select 1 from EMR_BGBLB r where r.ZYH = :zyh and r.RuYuanCount = :count"
        " and r.YwyNo = t.ywhdno)"
        " group by t.ywhdno)");
    s.params = {{QStringLiteral(":zyh"), zhuYuanNo},
                {QStringLiteral(":count"), integerKey(ruYuanCount)},
                {QStringLiteral(":mark"), QStringLiteral("默认")},
                {QStringLiteral(":dept"), deptNo}};
    return s;
}

SqlStatement writeLock(Dialect dialect, const QString &key)
{
    // SQLite lets one writer in at a time and has no such lock function; the caller has to skip
    // the empty statement.
    if (dialect == Dialect::Sqlite)
        return {};
    // The lock lasts until the transaction ends and is released with it, so it must be taken
    // within the transaction it protects. Keys are hashed: two different keys with the same hash
    // merely wait for each other.
    return {QStringLiteral("select pg_advisory_xact_lock(hashtext(:lockkey))"), {{QStringLiteral(":lockkey"), key}}};
}

SqlStatement patientByBarcode(const QString &barcode)
{
    return {QStringLiteral("select * from EMR_DOC_EMR_INFO where Barcode = :barcode"),
            {{QStringLiteral(":barcode"), barcode}}};
}

SqlStatement countItemDocuments(int itemId, const QString &zhuYuanNo, const QString &ruYuanCount, bool oneAdmission)
{
    SqlStatement s;
    s.text = QStringLiteral("select count(*) as bh from EMR_BGBLB where YwyNo = :item and ZYH = :zyh");
    s.params = {{QStringLiteral(":item"), itemId}, {QStringLiteral(":zyh"), zhuYuanNo}};
    if (oneAdmission) {
        s.text += QStringLiteral(" and RuYuanCount = :count");
        s.params.append({QStringLiteral(":count"), integerKey(ruYuanCount)});
    }
    return s;
}

SqlStatement itemCategory(int itemId)
{
    return {QStringLiteral("select c.ywhdflbh, c.ywhdfl, m.bh as subbh, m.mc as submc from Emr_ywhdMx m"
                           " join Emr_Ywhd c on c.ywhdflbh = substr(m.bh, 1, 7) where m.id = :item"),
            {{QStringLiteral(":item"), itemId}}};
}

SqlStatement queryPatients(Dialect dialect, const TDataBase::PatientFilter &filter, bool byDoctor)
{
    // Both back ends match the patterns without regard to case, as the original databases did.
    const QString like = dialect == Dialect::Sqlite ? QStringLiteral(" like ") : QStringLiteral(" ilike ");
    SqlStatement s;
    s.text = byDoctor ? QStringLiteral("select BingAnHao, ZhuYuanNo, ruyuancount, PeopleName, Sex, PeopleEmrState,"
                                       " chuanghao, photo, GuiDang, ZhuZhiYiShengName, ZhuZhiYiShengUid")
                      : QStringLiteral("select ZhuYuanNo, PeopleName, Sex, PeopleEmrState, chuanghao, photo, GuiDang,"
                                       " BingAnHao, ZhuZhiYiShengName");
    s.text += QStringLiteral(" from EMR_DOC_EMR_INFO where TagReciveUnitID = :dept");
    s.params = {{QStringLiteral(":dept"), filter.Department}};

    // A blank filter adds neither text nor parameter. The name is passed in because one column can
    // be filtered twice, as BingAnHao is with :bah and :bah2.
    auto addLike = [&](const QString &column, const QString &name, const QString &value) {
        if (value.trimmed().isEmpty())
            return;
        // The escape clause makes both databases read the backslashes of containsPattern; SQLite
        // has no escape character by default.
        s.text += QStringLiteral(" and ") + column + like + name + QStringLiteral(" escape '\\'");
        s.params.append({name, containsPattern(value)});
    };
    // The upper bound of a range is the start of the next day, so the whole last day counts.
    auto addDate = [&](const QString &column, const QString &name, const QString &value, bool upper) {
        if (value.trimmed().isEmpty())
            return;
        // An upper day of 2024-03-05 becomes a bound below the start of 2024-03-06. Text that is
        // no date stays in as a null bound, so the query finds no patient instead of ignoring the
        // filter.
        QDate day = parseDate(value);
        if (upper && day.isValid())
            day = day.addDays(1);
        s.text += QStringLiteral(" and ") + column + (upper ? QStringLiteral(" < ") : QStringLiteral(" >= ")) + name;
        s.params.append({name, dayStart(dialect, day)});
    };

    addLike(QStringLiteral("BingAnHao"), QStringLiteral(":bah"), filter.BingAnHao);
    addLike(QStringLiteral("ZhuYuanNo"), QStringLiteral(":zyh"), filter.ZhuYuanNo);
    addLike(QStringLiteral("PeopleName"), QStringLiteral(":name"), filter.PeopleName);
    addDate(QStringLiteral("RuYuanDate"), QStringLiteral(":ryfrom"), filter.RuYuanDateFrom, false);
    addLike(QStringLiteral("chuanghao"), QStringLiteral(":bed"), filter.ChuangHao);
    addDate(QStringLiteral("RuYuanDate"), QStringLiteral(":ryto"), filter.RuYuanDateTo, true);
    const QString state = filter.State.trimmed();
    // Only 全部 lifts this condition. A blank state is a filter of its own: it finds patients whose
    // state is null or empty.
    if (state != QStringLiteral("全部")) {
        s.text += QStringLiteral(" and coalesce(PeopleEmrState, '') = :state");
        s.params.append({QStringLiteral(":state"), state});
    }
    addLike(QStringLiteral("BingAnHao"), QStringLiteral(":bah2"), filter.BingAnHao2);
    addDate(QStringLiteral("ChuYuanDate"), QStringLiteral(":cyfrom"), filter.ChuYuanDateFrom, false);
    addDate(QStringLiteral("ChuYuanDate"), QStringLiteral(":cyto"), filter.ChuYuanDateTo, true);
    if (byDoctor && filter.ZhuZhiYiSheng != QStringLiteral("全部")) {
        s.text += QStringLiteral(" and ZhuZhiYiShengUid = :doctor");
        s.params.append({QStringLiteral(":doctor"), filter.ZhuZhiYiSheng});
    }
    s.text += QStringLiteral(" order by chuanghao, PeopleName");
    return s;
}

SqlStatement templateList(const ProgramProfile &profile, const TemplateUser &user, int level,
                          const QString &rootText, const QString &code)
{
    SqlStatement s = templateSelect(profile);
    QStringList where;
    const bool older = profile.olderTemplateList;
    addLevelCondition(where, s.params, level, code, profile.ownCategories,
                      older && rootText == QStringLiteral("专科模板"));
    addRootCondition(where, s.params, user, rootText, older);
    appendWhere(s, where);
    return s;
}

SqlStatement itemTemplates(const ProgramProfile &profile, int itemId)
{
    SqlStatement s = templateSelect(profile);
    s.text += QStringLiteral(" where g.ywhdno = :item");
    s.params.append({QStringLiteral(":item"), itemId});
    return s;
}

SqlStatement templateQuery(const ProgramProfile &profile, const TemplateUser &user, int level, const QString &code)
{
    SqlStatement s = templateSelect(profile);
    QStringList where;
    addLevelCondition(where, s.params, level, code,
                      profile.ownCategoriesEverywhere ? profile.ownCategories : QStringList(), false);
    // Unless the profile shows all, personal templates (kind 2) are limited to the user's own; a
    // null kind counts as 0 and passes.
    if (!profile.templateQueryAllPersonal) {
        where << QStringLiteral("(coalesce(g.kind, 0) <> 2 or g.Zhxgr = :user)");
        s.params.append({QStringLiteral(":user"), user.name});
    }
    appendWhere(s, where);
    return s;
}

SqlStatement categories(const QString &deptNo, bool restrict, const QStringList &ownCategories)
{
    SqlStatement s;
    s.text = QStringLiteral("select ywhdflbh, ywhdfl from Emr_Ywhd");
    // Own categories take precedence over restrict. With neither, disabled categories are listed
    // too.
    if (!ownCategories.isEmpty()) {
        s.text += QStringLiteral(" where enable <> 0 and ") + inList(QStringLiteral("ywhdflbh"), ownCategories, s.params);
    } else if (restrict) {
        // A category with kszy null or 0 is open to all departments, one with 1 only to the
        // department in ksbh; other values are left out.
        s.text += QStringLiteral(" where enable <> 0 and (coalesce(kszy, 0) = 0 or (kszy = 1 and ksbh = :dept))");
        s.params = {{QStringLiteral(":dept"), deptNo}};
    }
    s.text += QStringLiteral(" order by sort");
    return s;
}

SqlStatement subItems(const QString &categoryCode, bool onlyEnabled, bool codes)
{
    SqlStatement s;
    // A child's code is its parent's plus two characters, so "0102034" finds "010203401" but not
    // "01020340102", which lies one step deeper.
    s.text = (codes ? QStringLiteral("select bh, mc") : QStringLiteral("select id, mc")) +
             QStringLiteral(" from Emr_ywhdMx where substr(bh, 1, length(bh) - 2) = :code");
    if (onlyEnabled)
        s.text += QStringLiteral(" and enable <> 0");
    s.text += QStringLiteral(" order by sort");
    s.params = {{QStringLiteral(":code"), categoryCode}};
    return s;
}

SqlStatement allSubItems(const QStringList &ownCategories)
{
    SqlStatement s;
    // Unlike a join, exists lists an item once however many category rows match.
    s.text = QStringLiteral("select m.id, m.mc from Emr_ywhdMx m where exists (select 1 from Emr_Ywhd c"
                            " where c.ywhdflbh = substr(m.bh, 1, 7) and c.enable <> 0");
    if (!ownCategories.isEmpty())
        s.text += QStringLiteral(" and ") + inList(QStringLiteral("c.ywhdflbh"), ownCategories, s.params);
    s.text += QStringLiteral(") order by m.id");
    return s;
}

SqlStatement headerFooterList(const QString &levelName, const QString &kindName)
{
    SqlStatement s;
    s.text = QStringLiteral(
        "select DocCode as 编号, DocName as 名称, DocContent,"
        " case when jibie = 0 then :hospital when jibie = 1 then :department else :personal end as 级别,"
        " CJR as 创建人, CJSJ as 创建时间 from EMR_PAGEHEADERFOOTERMARK where kind = :kind");
    s.params = {{QStringLiteral(":hospital"), QStringLiteral("全院")},
                {QStringLiteral(":department"), QStringLiteral("科室")},
                {QStringLiteral(":personal"), QStringLiteral("个人")},
                {QStringLiteral(":kind"), kindName == QStringLiteral("页眉") ? 0 : 1}};
    // The position is the stored jibie: 全院 0, 科室 1, 个人 2, so this order must stay. A name outside
    // the list gives -1 and no level condition.
    const QStringList levels{QStringLiteral("全院"), QStringLiteral("科室"), QStringLiteral("个人")};
    const int level = levels.indexOf(levelName);
    if (level >= 0) {
        s.text += QStringLiteral(" and jibie = :level");
        s.params.append({QStringLiteral(":level"), level});
    }
    return s;
}

} // namespace QueryBuilders
