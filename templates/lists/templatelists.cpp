/*
 * Builds the select statements behind the template grids and copies an executed query into an item
 * model. The statement builders share one column list and one set of text parameters, then add
 * their own conditions and sort order, with names, departments and search text bound as
 * parameters. A caller runs the returned statement through a TQuery and passes that query to fill,
 * which takes the headers from the query's field names. Conditions must be joined in before an
 * order clause is appended.
 */
#include "templates/lists/templatelists.h"

#include "core/db/querybuilders.h"
#include "core/db/tquery.h"

#include <QStandardItemModel>

namespace TemplateLists {

namespace {

// The text ends with the alias g and has no where clause, so callers can append a join, conditions
// or an order. The two-argument arg fills both marks in one pass, leaving the inserted text
// unscanned.
QString columns(const QString &table, bool withUseCount)
{
    return QStringLiteral("select g.GsMc as 模板名称,"
                          " case when coalesce(g.issingle, 0) = 0 then :no else :yes end as 是否多份,"
                          " case g.SexFiter when 0 then :common when 1 then :male when 2 then :female end as 适应性别,"
                          " case when coalesce(g.MustFiter, 0) = 0 then :no else :yes end as 是否必须,"
                          " g.BZ as 备注,%1 g.YWHDNO as ywhdno, g.gsbh as gsbh, g.kind as kind from %2 g")
        .arg(withUseCount ? QStringLiteral(" coalesce(g.usecount, 0) as 模板使用次数,") : QString(), table);
}

// Any statement built on columns() must carry these five, since its select list names them all.
SqlParams textParams()
{
    return {{QStringLiteral(":no"), QStringLiteral("否")},
            {QStringLiteral(":yes"), QStringLiteral("是")},
            {QStringLiteral(":common"), QStringLiteral("通用")},
            {QStringLiteral(":male"), QStringLiteral("男")},
            {QStringLiteral(":female"), QStringLiteral("女")}};
}

// Conditions exclude values instead of listing the wanted ones: with only male unchecked, "<> 1"
// is added and 0 and 2 remain.
void addSex(QStringList &where, const SexFilter &sex)
{
    if (!sex.common)
        where << QStringLiteral("g.SexFiter <> 0");
    if (!sex.male)
        where << QStringLiteral("g.SexFiter <> 1");
    if (!sex.female)
        where << QStringLiteral("g.SexFiter <> 2");
}

void addName(QStringList &where, SqlParams &params, const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    where << QStringLiteral("g.GsMc like :name escape '\\'");
    params.append({QStringLiteral(":name"), QueryBuilders::containsPattern(name)});
}

SqlStatement finish(SqlStatement s, const QStringList &where)
{
    // An empty list must add nothing, or the statement would end in a bare "where".
    if (!where.isEmpty())
        s.text += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    return s;
}

} // namespace

SqlStatement search(Scope scope, const User &user, const QString &name, const SexFilter &sex, bool withUseCount,
                    bool byUse)
{
    SqlStatement s{columns(QStringLiteral("Emr_BlGSNew"), withUseCount), textParams()};
    QStringList where;
    switch (scope) {
    // The outer parentheses hold the three "or" branches together; without them a name or sex
    // condition joined by "and" would bind to the last branch only.
    case Scope::OwnKinds:
        where << QStringLiteral("(g.kind = 0 or (g.kind = 1 and g.SpecialistName = :dept)"
                                " or (g.kind = 2 and g.Zhxgr = :user))");
        s.params << SqlParam{QStringLiteral(":dept"), user.deptName} << SqlParam{QStringLiteral(":user"), user.name};
        break;
    case Scope::OwnPersonal:
        where << QStringLiteral("coalesce(g.kind, 0) = 2 and g.Zhxgr = :user");
        s.params << SqlParam{QStringLiteral(":user"), user.name};
        break;
    case Scope::NursingItems:
        where << QStringLiteral("g.YWHDNO in (select m.id from Emr_ywhdMx m where m.bh like :nursing)");
        s.params << SqlParam{QStringLiteral(":nursing"), QStringLiteral("%EMR060%")};
        break;
    case Scope::Everything:
        break;
    }
    addName(where, s.params, name);
    addSex(where, sex);
    s = finish(s, where);
    // A null use count sorts as 0, and equal counts fall back to gsbh order.
    s.text += byUse ? QStringLiteral(" order by coalesce(g.usecount, 0) desc, g.gsbh") : QStringLiteral(" order by g.gsbh");
    return s;
}

SqlStatement departmentSet(const QString &deptNo, bool withUseCount)
{
    // The inner join drops set entries whose template no longer exists.
    SqlStatement s{columns(QStringLiteral("Emr_BlGSNew"), withUseCount), textParams()};
    s.text += QStringLiteral(" join Emr_KbMbSet s on s.mbno = g.gsbh where s.kbno = :dept order by s.id");
    s.params << SqlParam{QStringLiteral(":dept"), deptNo};
    return s;
}

SqlStatement online(const QString &specialty, const QString &name, const SexFilter &sex)
{
    SqlStatement s{columns(QStringLiteral("Emr_WebBlGSNew"), true), textParams()};
    QStringList where;
    // The test is for null, not for empty: an empty but non-null specialty still adds the
    // condition.
    if (!specialty.isNull()) {
        where << QStringLiteral("g.SpecialistName = :specialty");
        s.params << SqlParam{QStringLiteral(":specialty"), specialty};
    }
    addName(where, s.params, name);
    addSex(where, sex);
    s = finish(s, where);
    s.text += QStringLiteral(" order by g.gsbh");
    return s;
}

bool isKeyColumn(const QString &name)
{
    return name.compare(QLatin1String("ywhdno"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("gsbh"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("kind"), Qt::CaseInsensitive) == 0;
}

void fill(QStandardItemModel *model, TQuery &query)
{
    // Clearing drops the columns too, so the caller hides the key columns again after each fill.
    model->clear();
    const QStringList names = query.FieldNames();
    model->setColumnCount(names.size());
    for (int c = 0; c < names.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, isKeyColumn(names.at(c)) ? names.at(c).toLower() : names.at(c));
    model->setRowCount(query.RecordCount());
    int row = 0;
    for (query.First(); !query.Eof(); query.Next(), ++row) {
        for (int c = 0; c < names.size(); ++c) {
            const QVariant value = query.Value(c);
            // The model takes ownership of the item in setItem.
            auto *item = new QStandardItem(value.isNull() ? QString() : value.toString());
            // Counts sort as numbers.
            if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
                item->setData(value.toLongLong(), Qt::DisplayRole);
            item->setEditable(false);
            model->setItem(row, c, item);
        }
    }
}

} // namespace TemplateLists
