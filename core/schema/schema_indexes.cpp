#include "core/schema/schema_definition.h"

namespace EmrSchema::Definition {

QList<ExpressionIndex> expressionIndexes()
{
    return {
        // A drug entry belongs to every directory of its path ";-1;3;7;": the server finds a
        // directory's entries through the path's parts instead of testing every entry.
        {QStringLiteral("ix_emr_yaopinlist_allpara_parts"), QStringLiteral("EMR_YAOPINLIST"), Dialect::PostgreSql,
         QStringLiteral("USING gin (string_to_array(AllPara, ';')) WITH (fastupdate = off)")},
    };
}

QList<UniqueIndex> uniqueIndexes()
{
    return {
        // Name and business item identify a doctor's record of one admission.
        {QStringLiteral("ux_emr_bgblb_name"), QStringLiteral("EMR_BGBLB"),
         {QStringLiteral("ZYH"), QStringLiteral("RuYuanCount"), QStringLiteral("YwyNo"), QStringLiteral("BLMC")}},
    };
}

QList<LaterIndex> laterIndexes()
{
    return {
        // A doctor's quality-control messages are found through the doctor's records, each
        // record's within the days asked for.
        {QStringLiteral("Emr_Message_ZK"), {QStringLiteral("BLBH"), QStringLiteral("FSSJ")}},
        // The doctor's admissions and their records read from the indexes alone, keys only: the
        // search reads names only for the messages it finds.
        {QStringLiteral("EMR_DOC_EMR_INFO"),
         {QStringLiteral("ZhuZhiYiShengUid"), QStringLiteral("ZhuYuanNo"), QStringLiteral("RuYuanCount")}},
        {QStringLiteral("EMR_BGBLB"), {QStringLiteral("ZYH"), QStringLiteral("RuYuanCount"), QStringLiteral("BH")}},
    };
}

QList<LaterIndex> replacedIndexes()
{
    return {
        // The record-and-time index serves what these served; the one on the sending time alone
        // also let the server start a doctor's search from the whole hospital's messages.
        {QStringLiteral("Emr_Message_ZK"), {QStringLiteral("BLBH")}},
        {QStringLiteral("Emr_Message_ZK"), {QStringLiteral("FSSJ")}},
        // The wider ones begin with these columns and serve every search these served.
        {QStringLiteral("EMR_DOC_EMR_INFO"), {QStringLiteral("ZhuZhiYiShengUid")}},
        {QStringLiteral("EMR_BGBLB"), {QStringLiteral("ZYH"), QStringLiteral("RuYuanCount")}},
    };
}

} // namespace EmrSchema::Definition
