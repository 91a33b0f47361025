/*
 * Looks up dictionary items for a kind label and the first characters typed. Search picks one
 * SELECT by the exact label, binds the typed text as a prefix pattern, and returns titles and rows
 * as plain text. Drug searches also need a pharmacy code, which is read from the parameter table
 * first. Every statement puts the code in column 0 and the name in column 1; callers such as the
 * help window rely on that.
 */
#include "orders/itemdictionary.h"

#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace ItemDictionary {

namespace {

// ZDM is the key of MZ_XTCS, so at most one row answers; with the sample rows ZXYFYK gives Y1.
QString parameter(SqlSession &his, const QString &name)
{
    TQuery query;
    his.ExecSql(query, QStringLiteral("select SZ from MZ_XTCS where ZDM = :zdm"), {{QStringLiteral(":zdm"), name}});
    return query.AsString(QStringLiteral("SZ"));
}

// Labels are matched as whole strings, so a changed character here sends the label to the final
// else. All of them share one drug query.
const QStringList westernDrugLabels{"F:输液液体", "G:输液添加药", "I:肌肉注射药", "T:静脉注射药", "X:皮下注射药",
                                    "K:口服药", "W:雾化用药", "J:外用药及其它药", "D:出院带药", "N:皮试用药"};

} // namespace

QString WesternDrugPharmacy(SqlSession &his)
{
    return parameter(his, QStringLiteral("ZXYFYK"));
}

QString HerbalDrugPharmacy(SqlSession &his)
{
    return parameter(his, QStringLiteral("MZZYF"));
}

// False means an unknown label or a failed query; a search that finds nothing returns true with
// titles and no rows. The old content of rows is cleared first, so it does not survive a failure.
bool Search(SqlSession &his, const QString &kindLabel, const QString &typed, Rows *rows)
{
    rows->titles.clear();
    rows->values.clear();
    SqlParams params{{QStringLiteral(":p"), QueryBuilders::prefixPattern(typed)}};
    // The escape clause makes a backslash in the pattern turn a following % or _ into a plain
    // character. One value for :p serves every place it occurs in.
    const QString like = QStringLiteral(" like :p escape '\\'");
    QString statement;
    if (kindLabel == QStringLiteral("1:护理项目")) {
        // A null CYBZ compared with 'B' gives null, not true, so the second test is needed to keep
        // items with no mark.
        statement = QStringLiteral("select BH as 编号, MC as 名称, DJ as 单价, DW as 单位, PYJM as 拼音简码, WBJM as 五笔 "
                                   "from HLMC where (PYJM%1 or MC%1) and (CYBZ <> 'B' or CYBZ is null)").arg(like);
    } else if (kindLabel == QStringLiteral("L:一般治疗项目") || kindLabel == QStringLiteral("L:一般治疗")) {
        statement = QStringLiteral("select BH as 编号, MC as 名称, DJ as 单价, DW as 单位, PYJM as 拼音简码, WBJM as 五笔 "
                                   "from ZLMC where PYJM%1 and (CYBZ <> 'B' or CYBZ is null)").arg(like);
    } else if (westernDrugLabels.contains(kindLabel) || kindLabel == QStringLiteral("Y:草药药品项")) {
        const bool herbal = kindLabel == QStringLiteral("Y:草药药品项");
        // The text ends in "and " because one of the two conditions below must follow.
        statement = QStringLiteral("select YPBH as 编号, SPMC as 名称, GG as 规格, PYJM as 拼音简码, WBJM as 五笔, "
                                   "CAST(XDWLSDJ AS decimal(19,4)) as 小单位单价 from MZ_XDCFYP where YFMASK = 'N' and ");
        // Herbs are found by pinyin or name; western drugs by any of four input codes or the drug
        // number, but not by name.
        statement += herbal ? QStringLiteral("(PYJM%1 or SPMC%1) and YFBH = :yfbh and SXDM = '3'").arg(like)
                            : QStringLiteral("(PYJM%1 or WBJM%1 or FPYJM%1 or SRF3%1 or YPBH%1) and YFBH = :yfbh and "
                                             "YPLX = '0' and SXDM <> '3'").arg(like);
        statement += QStringLiteral(" order by SPMC");
        params.append({QStringLiteral(":yfbh"), herbal ? HerbalDrugPharmacy(his) : WesternDrugPharmacy(his)});
    } else if (kindLabel == QStringLiteral("9:专科治疗")) {
        // The left join keeps an item whose KB has no row in the department table; its KSMC is
        // then empty.
        statement = QStringLiteral("select z.BH as 编号, z.MC as 名称, z.PYJM as 拼音简码, z.DJ as 单价, k.KSMC as KSMC "
                                   "from ZKZLMC z left join KB k on z.KB = k.BH where z.PYJM%1 and "
                                   "(z.CYBZ <> 'B' or z.CYBZ is null)").arg(like);
    } else if (kindLabel == QStringLiteral("E:医嘱套餐项目") || kindLabel == QStringLiteral("E:医嘱套餐录入")) {
        statement = QStringLiteral("select BH as 编号, MC as 名称, PYJM as 拼音简码 from CQYZ_YZPDH where PYJM%1").arg(like);
    } else if (kindLabel == QStringLiteral("H:相关收费项目")) {
        statement = QStringLiteral("select BH as 编号, MC as 名称, PYJM as 拼音简码, DJ as 单价, DW as 单位 from SFXMBZB "
                                   "where PYJM%1 and (CYBZ <> 'B' or CYBZ is null)").arg(like);
    } else if (kindLabel == QStringLiteral("1:化验") || kindLabel == QStringLiteral("2:特殊检查")
               || kindLabel == QStringLiteral("R:特殊治疗")) {
        statement = QStringLiteral("select y.BH as 编号, y.MC as 名称, y.PYJM as 拼音简码, k.KSMC as KSMC from YJDX y "
                                   "left join KB k on y.KB = k.BH where y.PYJM%1 and y.LX = :lx").arg(like);
        // The label's first character selects the group in YJDX: 1 gives H, 2 gives J, and the
        // remaining label, R, gives Z.
        params.append({QStringLiteral(":lx"), kindLabel.startsWith(QLatin1Char('1'))
                                                  ? QStringLiteral("H")
                                                  : (kindLabel.startsWith(QLatin1Char('2')) ? QStringLiteral("J")
                                                                                        : QStringLiteral("Z"))});
    } else if (kindLabel == QStringLiteral("Z:草药头")) {
        statement = QStringLiteral("select BH as 编号, CFMC as 名称, PYJM as 拼音简码 from CYCFMBH where PYJM%1").arg(like);
    } else {
        return false;
    }
    TQuery query;
    his.ExecSql(query, statement, params);
    if (query.Failed())
        return false;
    const QStringList fields = query.FieldNames();
    // PostgreSQL folds the ASCII letters of the aliases; the titles are given as written.
    for (const QString &field : fields)
        rows->titles << (field.compare(QLatin1String("ksmc"), Qt::CaseInsensitive) == 0 ? QStringLiteral("KSMC") : field);
    // A null field becomes an empty string, so each row has as many cells as there are titles.
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList row;
        for (int column = 0; column < fields.size(); ++column)
            row << query.Value(column).toString();
        rows->values << row;
    }
    return true;
}

} // namespace ItemDictionary
