/*
 * Builds the order window's part of the HIS schema from a table list held in code. create works in
 * one transaction: tables, two drug indexes, two sheet views, then sample rows if asked for. The
 * views and the rows need the tables, so that order has to stay. Statements go through run, which
 * puts the failing one into the caller's error text, and nothing further is executed after a
 * failure. columnWidth reads the same list, so the widths it gives follow the columns that are
 * created.
 */
#include "orders/hisschema.h"

#include "core/db/outsidedatabase.h"
#include "core/db/tquery.h"

#include <QStringList>
#include <QVariantList>

namespace {

// One table as data. createTable and columnWidth both take an entry apart: the name is the part
// before the blank and the type is the last character, so "DJ F" is column DJ of type F.
struct HisTableDef {
    const char *name;
    // "NAME T" text, "I" integer, "F" double, "S" single, "D" date-time, "B" 0/1 flag
    QStringList columns;
    // These names must be spelled as in columns, since createTable compares them exactly to decide
    // on NOT NULL.
    QStringList key;
    bool unique = false; // the key is a unique constraint, not the primary key
};

// Text columns of the server's tables hold this many characters.
constexpr int TextWidth = 200;

// Gives the SQL type for a type letter in the dialect at hand. SQLite has no date type and one
// floating-point storage class, so D becomes TEXT there and F and S both become REAL, while the
// server keeps double precision and real apart. A letter without a case of its own is treated as
// text.
QString columnType(bool server, QChar type)
{
    switch (type.unicode()) {
    case 'I': return QStringLiteral("integer");
    case 'F': return server ? QStringLiteral("double precision") : QStringLiteral("REAL");
    case 'S': return server ? QStringLiteral("real") : QStringLiteral("REAL");
    case 'D': return server ? QStringLiteral("timestamp(0) without time zone") : QStringLiteral("TEXT");
    // The flag brings its own NOT NULL and default, so a line inserted without Printed or EMR
    // reads 0, not null.
    case 'B': return server ? QStringLiteral("smallint NOT NULL DEFAULT 0") : QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    default: return server ? QStringLiteral("varchar(%1)").arg(TextWidth) : QStringLiteral("TEXT");
    }
}

// The list is built anew on each call and its order is the order of creation. The tables carry no
// foreign keys, so entries can be moved freely. LOGNO is text in the order tables and in ZYDJB_JX
// but an integer in EMR_YZ; a PostgreSQL statement that compares the two needs a cast.
QList<HisTableDef> tables()
{
    // The code and name pair that many of the dictionaries begin with.
    const QStringList dict{"BH T", "MC T"};
    return {
        {"CQYZD",
         {"ZYH T", "LOGNO T", "HH I", "XSEBZ T", "DSYHH I", "KSSJ D", "KSYS T", "FLCS I", "YZXM T", "HLJB T",
          "YS T", "BQ T", "ZL T", "ZKZL T", "ZXKS T", "YP T", "YF T", "YL F", "JL F", "JLDW T", "QT T", "BZ T",
          "JJBZ T", "ZBBZ T", "XJBZ T", "ZT T", "YXBZ T", "XGSFXMBH T", "SYDS T", "EMR B", "FLRQ D", "FLJSRQ D",
          "FLHS T", "TZSJ D", "TZYS T", "TZHS T", "Printed B"},
         {"ZYH", "LOGNO", "HH"}},
        {"LSYZD",
         {"ZYH T", "LOGNO T", "HH I", "XSEBZ T", "DSYHH I", "KYZSJ D", "KYZYS T", "FLCS I", "YZXM T", "HYXM T",
          "TSJC T", "YLZL T", "ZL T", "ZKZL T", "ZXKS T", "QT T", "PS T", "YP T", "YF T", "YL S", "JL S", "YPZL S",
          "JLDW T", "KCDW T", "JRL I", "BZ T", "JJBZ T", "ZBBZ T", "XJBZ T", "ZT T", "YXBZ T", "XGSFXMBH T",
          "SYDS T", "EMR B", "FLRQ D", "FLHS T", "CLSJ D", "CLYS T", "TZSJ D", "TZYS T", "Printed B"},
         {"ZYH", "LOGNO", "HH"}},
        {"EMR_YZ", {"ZYH T", "LOGNO I", "BS T"}, {"ZYH", "LOGNO"}},
        {"HLMC", dict + QStringList{"DJ F", "DW T", "PYJM T", "WBJM T", "CYBZ T"}, {"BH"}},
        {"YSMC", dict, {"BH"}},
        {"ZLMC", dict + QStringList{"DW T", "DJ F", "PYJM T", "WBJM T", "CYBZ T"}, {"BH"}},
        {"V_SFXMBZ_YZ_HYXM", dict + QStringList{"DJ F", "DW T", "PYJM T", "WBJM T", "KB T", "LX T", "CYBZ T"}, {"BH"}},
        {"V_SFXMBZ_YZ_HYXM_1", dict + QStringList{"PYJM T", "KB T", "LX T", "CYBZ T"}, {"BH"}},
        {"YJDX", dict + QStringList{"PYJM T", "LX T", "DW T", "KB T"}, {"BH"}},
        {"YP", {"YPBH T", "SPMC T", "YBXMLB T"}, {"YPBH"}},
        {"MZ_XDCFYP",
         {"YPBH T", "BH T", "SPMC T", "GG T", "PYJM T", "WBJM T", "FPYJM T", "SRF3 T", "XDWLSDJ F", "YPLX T",
          "SXDM T", "YFBH T", "YFMASK T", "JL F", "JLDW T", "KCDW T"},
         {"YPBH", "YFBH"},
         true},
        {"YF", dict + QStringList{"SL T"}, {"BH"}},
        {"YPDW", dict, {"BH"}},
        {"CQYZ_YF", dict, {"BH"}},
        {"ZKZLMC", dict + QStringList{"DW T", "DJ F", "PYJM T", "KB T", "CYBZ T"}, {"BH"}},
        {"CYCFMBH", {"BH T", "CFMC T", "PYJM T"}, {"BH"}},
        {"CQYZ_YZPDH", dict + QStringList{"PYJM T"}, {"BH"}},
        {"LSYZ_YZPDH", dict + QStringList{"PYJM T"}, {"BH"}},
        {"SFXMBZB", dict + QStringList{"DW T", "DJ F", "PYJM T", "CYBZ T"}, {"BH"}},
        {"KB", {"BH T", "KSMC T", "XYCFFYYF T"}, {"BH"}},
        {"MZ_XTCS", {"ZDM T", "SZ T"}, {"ZDM"}},
        {"ZYDJB_JX", {"ZYH T", "LOGNO T", "XSEBZ T"}, {"ZYH", "LOGNO"}},
    };
}

// Puts the columns and the key clause into one CREATE TABLE. The entry for YF gives, on the
// server, CREATE TABLE YF (BH varchar(200) NOT NULL, MC varchar(200), SL varchar(200), PRIMARY KEY
// (BH)).
QString createTable(bool server, const HisTableDef &table)
{
    QStringList parts;
    for (const QString &column : table.columns) {
        const QString name = column.section(QLatin1Char(' '), 0, 0);
        QString part = name + QLatin1Char(' ') + columnType(server, column.at(column.size() - 1));
        // SQLite accepts nulls in a primary key of text columns unless NOT NULL is written out.
        // The columns of a unique key stay nullable, as in MZ_XDCFYP.
        if (table.key.contains(name) && !table.unique)
            part += QStringLiteral(" NOT NULL");
        parts << part;
    }
    parts << QStringLiteral("%1 (%2)").arg(table.unique ? QStringLiteral("UNIQUE") : QStringLiteral("PRIMARY KEY"),
                                           table.key.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(table.name), parts.join(QStringLiteral(", ")));
}

// The order text of a sheet line: the item's name by kind, then the usage and the remark.
QString sheetView(const QString &view, const QString &table, const QString &timeColumn, const QString &doctorColumn,
                  const QString &drugKinds, bool longTerm)
{
    QString names;
    // What o.YP refers to depends on the kind in YZXM: a drug, an order set or a charge item. Each
    // of those joins therefore tests the kind as well as the code, or equal codes such as 01 would
    // match in several dictionaries. They are left joins, so a line without a match stays in the
    // view. drugKinds is pasted into the IN list and must come as quoted, comma-separated SQL
    // literals.
    QString joins = QStringLiteral(
        " LEFT JOIN MZ_XDCFYP d ON o.YZXM IN (%1) AND d.YPBH = o.YP"
        " LEFT JOIN YF u ON u.BH = o.YF"
        " LEFT JOIN ZLMC z ON z.BH = o.ZL"
        " LEFT JOIN ZKZLMC k ON k.BH = o.ZKZL"
        " LEFT JOIN CQYZ_YZPDH p ON o.YZXM = 'E' AND p.BH = o.YP"
        " LEFT JOIN SFXMBZB f ON o.YZXM = '%2' AND f.BH = o.YP").arg(drugKinds, longTerm ? QStringLiteral("C") : QStringLiteral("H"));
    if (longTerm) {
        // Nursing level, diet and herbal formula exist on the long-term sheet only; its kinds 1
        // and 2 mean something else on the temporary one.
        joins += QStringLiteral(" LEFT JOIN HLMC h ON o.YZXM = '1' AND h.BH = o.HLJB"
                                " LEFT JOIN YSMC s ON o.YZXM = '2' AND s.BH = o.YS"
                                " LEFT JOIN CYCFMBH c ON o.YZXM = 'Z' AND c.BH = o.YP");
        // These become the arguments of COALESCE, so the first name that is not null wins. Kind 3
        // has no dictionary: BQ '1' gives 病重 and any other value, null included, gives 病危. For the
        // other kinds the outer CASE yields null and adds nothing.
        names = QStringLiteral("d.SPMC, h.MC, s.MC, z.MC, k.MC, c.CFMC, p.MC, f.MC, "
                               "CASE WHEN o.YZXM = '3' THEN CASE WHEN o.BQ = '1' THEN '病重' ELSE '病危' END END");
    } else {
        // One dictionary serves three kinds, and the CASE picks the column that holds the code:
        // kind 2 looks up o.TSJC. Other kinds get null from it, which equals no BH, so nothing is
        // joined.
        joins += QStringLiteral(" LEFT JOIN YJDX j ON j.BH = CASE o.YZXM WHEN '1' THEN o.HYXM WHEN '2' THEN o.TSJC "
                                "WHEN '8' THEN o.YLZL END");
        // For kind C the text comes from the line itself, o.PS, without a lookup.
        names = QStringLiteral("d.SPMC, j.MC, z.MC, k.MC, p.MC, f.MC, CASE WHEN o.YZXM = 'C' THEN o.PS END");
    }
    // Joining text with a null gives null, so each part falls back to an empty string; otherwise a
    // line without a remark would lose its whole text. TRIM takes off the blanks left at the ends:
    // 阿莫西林胶囊 with usage 口服 and no remark reads "阿莫西林胶囊 口服". YPLX and YFBH come from the drug row
    // and are null where no drug was joined. One arg call fills all six places, so text already
    // inserted is not searched for markers again.
    return QStringLiteral(
               "CREATE VIEW %1 AS SELECT o.ZYH, o.LOGNO, o.HH, o.Printed, d.YPLX, d.YFBH, o.%3, o.%4, o.FLRQ, o.FLHS, "
               "o.ZT, TRIM(COALESCE(%5, '') || ' ' || COALESCE(u.MC, '') || ' ' || COALESCE(o.BZ, '')) AS YZNR "
               "FROM %2 o%6")
        .arg(view, table, timeColumn, doctorColumn, names, joins);
}

// Executes one statement and, if it fails, writes the database's message with the statement in
// brackets to error. The pointer is written without a test, so callers must pass a real one.
bool run(SqlSession &db, const QString &statement, const SqlParams &params, QString *error)
{
    TQuery query;
    db.ExecSqlQuiet(query, statement, params, false);
    if (!query.Failed())
        return true;
    *error = query.ErrorText() + QStringLiteral(" (") + statement + QLatin1Char(')');
    return false;
}

// Inserts the rows one by one with the same statement text and stops at the first that fails; rows
// before it stay in the open transaction until the caller decides. An empty list succeeds without
// touching the database.
bool insertRows(SqlSession &db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows,
                QString *error)
{
    QStringList marks;
    // Marks are numbered with two digits, :c00, :c01 and so on, so none is the beginning of
    // another as :c1 would be of :c10.
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral(":c%1").arg(i, 2, 10, QLatin1Char('0'));
    const QString statement = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    for (const QVariantList &row : rows) {
        SqlParams params;
        // Values belong to columns by position alone, so each row has to list them in the order of
        // columns.
        for (int i = 0; i < marks.size() && i < row.size(); ++i)
            params.append({marks.at(i), row.at(i)});
        if (!run(db, statement, params, error))
            return false;
    }
    return true;
}

// A few dictionary rows of each kind.
bool addSampleRows(SqlSession &db, QString *error)
{
    using Rows = QList<QVariantList>;
    // The && chain ends at the first failed insert, so error keeps that one's text. The codes hang
    // together across tables and have to be changed together: drug 1001 has dose unit 02 and stock
    // unit 03, which YPDW names g and 粒, and its pharmacy Y1 is the value of ZXYFYK. Examination
    // H01 points to department 03 in KB. Nursing item 09 has CYBZ 'B', so the item search leaves
    // it out. All sample drugs have SXDM '1', so a herbal drug search finds none of them.
    return insertRows(db, QStringLiteral("KB"), {"BH", "KSMC", "XYCFFYYF"},
                      Rows{{"01", "内科", "Y1"}, {"02", "外科", "Y1"}, {"03", "检验科", ""}, {"04", "放射科", ""}},
                      error)
        && insertRows(db, QStringLiteral("MZ_XTCS"), {"ZDM", "SZ"},
                      Rows{{"BQGLGZYP", "N"}, {"ZXYFYK", "Y1"}, {"MZZYF", "Y2"}}, error)
        && insertRows(db, QStringLiteral("HLMC"), {"BH", "MC", "DJ", "DW", "PYJM", "WBJM", "CYBZ"},
                      Rows{{"01", "一级护理", 20.0, "日", "YJHL", "GXRY", "A"},
                           {"02", "二级护理", 12.0, "日", "EJHL", "FXRY", "A"},
                           {"03", "特级护理", 50.0, "日", "TJHL", "TXRY", "A"},
                           {"09", "停用护理", 1.0, "日", "TYHL", "WERY", "B"}},
                      error)
        && insertRows(db, QStringLiteral("YSMC"), {"BH", "MC"}, Rows{{"01", "普食"}, {"02", "半流食"}, {"03", "流食"}},
                      error)
        && insertRows(db, QStringLiteral("ZLMC"), {"BH", "MC", "DW", "DJ", "PYJM", "WBJM", "CYBZ"},
                      Rows{{"01", "吸氧", "小时", 3.0, "XY", "KR", "A"}, {"02", "雾化吸入", "次", 8.0, "WHXR", "FW", "A"}},
                      error)
        && insertRows(db, QStringLiteral("ZKZLMC"), {"BH", "MC", "DW", "DJ", "PYJM", "KB", "CYBZ"},
                      Rows{{"01", "针灸", "次", 30.0, "ZJ", "02", "A"}, {"02", "理疗", "次", 25.0, "LL", "02", "A"}},
                      error)
        && insertRows(db, QStringLiteral("YJDX"), {"BH", "MC", "PYJM", "LX", "DW", "KB"},
                      Rows{{"H01", "血常规", "XCG", "H", "次", "03"},
                           {"H02", "尿常规", "NCG", "H", "次", "03"},
                           {"J01", "胸部X线", "XBXX", "J", "次", "04"},
                           {"Z01", "高压氧治疗", "GYY", "Z", "次", "02"}},
                      error)
        && insertRows(db, QStringLiteral("V_SFXMBZ_YZ_HYXM"), {"BH", "MC", "DJ", "DW", "PYJM", "WBJM", "KB", "LX", "CYBZ"},
                      Rows{{"01", "吸氧", 3.0, "小时", "XY", "KR", "02", "Z", "A"},
                           {"J01", "胸部X线", 60.0, "次", "XBXX", "EE", "04", "J", "A"}},
                      error)
        && insertRows(db, QStringLiteral("V_SFXMBZ_YZ_HYXM_1"), {"BH", "MC", "PYJM", "KB", "LX", "CYBZ"},
                      Rows{{"H01", "血常规", "XCG", "03", "H", "A"},
                           {"H02", "尿常规", "NCG", "03", "H", "A"},
                           {"Z01", "高压氧治疗", "GYY", "02", "Z", "A"}},
                      error)
        && insertRows(db, QStringLiteral("YP"), {"YPBH", "SPMC", "YBXMLB"},
                      Rows{{"1001", "阿莫西林胶囊", "1"}, {"1002", "阿莫西林克拉维酸钾片", "3"},
                           {"1003", "阿司匹林肠溶片", "7"}, {"2001", "0.9%氯化钠注射液", "1"},
                           {"2002", "5%葡萄糖注射液", "1"}, {"3001", "维生素C注射液", ""}},
                      error)
        && insertRows(db, QStringLiteral("MZ_XDCFYP"),
                      {"YPBH", "BH", "SPMC", "GG", "PYJM", "WBJM", "FPYJM", "SRF3", "XDWLSDJ", "YPLX", "SXDM", "YFBH",
                       "YFMASK", "JL", "JLDW", "KCDW"},
                      Rows{{"1001", "1001", "阿莫西林胶囊", "0.25g*24", "AMXLJN", "BAIS", "", "", 0.5, "0", "1", "Y1", "N", 0.25, "02", "03"},
                           {"1002", "1002", "阿莫西林克拉维酸钾片", "0.375g*12", "AMXLKLWSJP", "BAIT", "", "", 1.2, "0", "1", "Y1", "N", 0.375, "02", "04"},
                           {"1003", "1003", "阿司匹林肠溶片", "25mg*100", "ASPLCRP", "BNAS", "", "", 0.05, "0", "1", "Y1", "N", 25.0, "01", "04"},
                           {"2001", "2001", "0.9%氯化钠注射液", "250ml", "LHNZSY", "RWFI", "", "", 3.2, "0", "1", "Y1", "N", 250.0, "05", "06"},
                           {"2002", "2002", "5%葡萄糖注射液", "250ml", "PTTZSY", "AIIJ", "", "", 3.5, "0", "1", "Y1", "N", 250.0, "05", "06"},
                           {"3001", "3001", "维生素C注射液", "0.5g*2ml", "WSSCZSY", "XXTI", "", "", 0.8, "0", "1", "Y1", "N", 0.5, "02", "07"}},
                      error)
        && insertRows(db, QStringLiteral("YF"), {"BH", "MC", "SL"},
                      Rows{{"01", "口服", "1"}, {"02", "静脉滴注", "1"}, {"03", "肌肉注射", "1"}, {"04", "静脉注射", "1"},
                           {"05", "皮下注射", "1"}, {"06", "雾化吸入", "1"}, {"07", "外用", ""}},
                      error)
        && insertRows(db, QStringLiteral("YPDW"), {"BH", "MC"},
                      Rows{{"01", "mg"}, {"02", "g"}, {"03", "粒"}, {"04", "片"}, {"05", "ml"}, {"06", "瓶"}, {"07", "支"}},
                      error)
        && insertRows(db, QStringLiteral("CQYZ_YF"), {"BH", "MC"},
                      Rows{{"01", "qd"}, {"02", "bid"}, {"03", "tid"}, {"04", "qid"}, {"05", "qn"}, {"06", "st"}}, error)
        && insertRows(db, QStringLiteral("CYCFMBH"), {"BH", "CFMC", "PYJM"},
                      Rows{{"01", "四君子汤", "SJZT"}, {"02", "六味地黄汤", "LWDHT"}}, error)
        && insertRows(db, QStringLiteral("CQYZ_YZPDH"), {"BH", "MC", "PYJM"},
                      Rows{{"01", "内科常规医嘱", "NKCGYZ"}, {"02", "术后常规医嘱", "SHCGYZ"}}, error)
        && insertRows(db, QStringLiteral("LSYZ_YZPDH"), {"BH", "MC", "PYJM"},
                      Rows{{"01", "入院常规检查", "RYCGJC"}}, error)
        && insertRows(db, QStringLiteral("SFXMBZB"), {"BH", "MC", "DW", "DJ", "PYJM", "CYBZ"},
                      Rows{{"01", "静脉输液费", "次", 5.0, "JMSYF", "A"}, {"02", "注射费", "次", 2.0, "ZSF", "A"}},
                      error);
}

} // namespace

// The CREATE statements have no IF NOT EXISTS, so the database must not hold these tables, indexes
// or views yet; a second run fails at the first table. On false, error says why.
bool HisSchema::create(QSqlDatabase &connection, bool sample, QString *error)
{
    OutsideDatabase db(connection);
    // Any dialect other than PostgreSql gets the SQLite column types.
    const bool server = db.dialect() == EmrSchema::Dialect::PostgreSql;
    SqlSession::Transaction transaction(db);
    if (!transaction.Active()) {
        *error = db.LastError();
        return false;
    }
    bool ok = true;
    // After a failure the loop still runs to its end, but ok keeps run from being called, so the
    // first error is not overwritten.
    for (const HisTableDef &table : tables())
        ok = ok && run(db, createTable(server, table), {}, error);
    // The order window looks drugs up by name and by pinyin.
    ok = ok && run(db, QStringLiteral("CREATE INDEX MZ_XDCFYP_SPMC ON MZ_XDCFYP (SPMC)"), {}, error)
        && run(db, QStringLiteral("CREATE INDEX MZ_XDCFYP_PYJM ON MZ_XDCFYP (PYJM)"), {}, error);
    // PostgreSQL checks a view's tables and columns when the view is created, so this cannot move
    // above the tables. The two sheets name their start time and doctor columns differently and
    // count different kinds as drugs, hence the arguments.
    ok = ok && run(db, sheetView(QStringLiteral("VIEW_EMRCQYZ"), QStringLiteral("CQYZD"), QStringLiteral("KSSJ"),
                                 QStringLiteral("KSYS"), QStringLiteral("'5','6','7','8','T','X','W','A'"), true),
                   {}, error);
    ok = ok && run(db, sheetView(QStringLiteral("VIEW_EMRLSYZ"), QStringLiteral("LSYZD"), QStringLiteral("KYZSJ"),
                                 QStringLiteral("KYZYS"), QStringLiteral("'4','3','A','T','X','N','5','W','D','B'"), false),
                   {}, error);
    // Without sample the bracket is true at once and no row is inserted.
    ok = ok && (!sample || addSampleRows(db, error));
    // Commit is tried only when every statement succeeded.
    if (ok && transaction.Commit())
        return true;
    // If ok is still true here, the commit itself failed and no statement has filled error, so the
    // text comes from the session. Otherwise error already names the failed statement and must be
    // kept.
    if (ok)
        *error = db.LastError();
    return false;
}

// Names are compared without regard to case because PostgreSQL reports unquoted names in lower
// case: "hlmc" and "mc" give 200, while "hlmc" and "dj" give 0. The result is the server's width
// even when the copy is an SQLite file, whose TEXT columns have no such limit.
int HisSchema::columnWidth(const QString &table, const QString &column)
{
    for (const HisTableDef &t : tables()) {
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0)
            continue;
        // The whole name before the blank is compared, so YP does not match YPZL.
        for (const QString &c : t.columns)
            if (c.section(QLatin1Char(' '), 0, 0).compare(column, Qt::CaseInsensitive) == 0)
                return c.endsWith(QLatin1Char('T')) ? TextWidth : 0;
    }
    return 0;
}
