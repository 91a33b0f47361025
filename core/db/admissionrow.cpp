/*
 * Builds the selects on the admission table and runs them through the caller's database object.
 * The keys are bound as parameters, while the column list becomes part of the statement text and
 * so has to be valid SQL.
 */
#include "core/db/admissionrow.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace AdmissionRow {

SqlParams KeyParams(const QString &zhuYuanNo, const QVariant &ruYuanCount)
{
    // Text "2" is bound as the number 2; a count of another type is bound as it came.
    const QVariant count = ruYuanCount.typeId() == QMetaType::QString
                               ? QueryBuilders::integerKey(ruYuanCount.toString())
                               : ruYuanCount;
    return {{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":count"), count}};
}

int Read(TDataBase &db, TQuery &query, const QString &columns, const QString &zhuYuanNo, const QVariant &ruYuanCount)
{
    return db.ExecSql(query,
                      QStringLiteral("select ") + columns
                          + QStringLiteral(" from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                      KeyParams(zhuYuanNo, ruYuanCount));
}

int ReadLatestFirst(TDataBase &db, TQuery &query, const QString &columns, const QString &zhuYuanNo)
{
    // A caller that wants just the latest admission reads the first row.
    return db.ExecSql(query,
                      QStringLiteral("select ") + columns
                          + QStringLiteral(" from EMR_DOC_EMR_INFO where ZhuYuanNo = :zyh order by RuYuanCount desc"),
                      {{QStringLiteral(":zyh"), zhuYuanNo}});
}

} // namespace AdmissionRow
