/*
 * Builds the definitions of the temperature chart and quality control tables as plain data,
 * without touching a database. Two static functions each return a list, and chartTables joins them
 * for sharedTables. Within a Table the lists after the columns are primary key, unique keys and
 * plain indexes, so an empty {} only holds a place. Key columns named in a primary key list are
 * also required(), because SQLite, unlike PostgreSQL, accepts NULL in a primary key that is not an
 * integer key.
 */
#include "core/schema/schema_definition.h"

namespace EmrSchema::Definition {

// Calls make once per number, counting from 1: prefix "KB" with count 6 gives KB1 to KB6. The name
// passed to make lives only for that call, which is enough because the column builders copy it
// into a QString.
static QList<Column> numbered(const char *prefix, int count, Column (*make)(const char *))
{
    QList<Column> columns;
    for (int i = 1; i <= count; ++i)
        columns << make((QByteArray(prefix) + QByteArray::number(i)).constData());
    return columns;
}

static Table dayWorkTable()
{
    QList<Column> columns{autoKey("HHH"), text("BQMC", 20), text("CW", 20), dateTime("RQ")};
    // Six prefixes with six numbers each give 36 Real columns, grouped by prefix: KB1 to KB6, then
    // YB1 to YB6, and so on to HX6.
    for (const char *prefix : {"KB", "YB", "GB", "MB", "XL", "HX"})
        columns << numbered(prefix, 6, real);
    columns << text("XY1", 7) << text("XY2", 7) << real("ZRYL") << text("PCDB", 10) << real("PCNL")
            << real("PCQT") << real("TZ") << text("PS", 20) << text("QT", 20) << dateTime("SSRQ")
            << dateTime("ZKRQ") << text("ZKLR", 50) << dateTime("ZCRQ") << text("ZCLR", 50) << dateTime("FMRQ")
            << text("FMLR", 50) << dateTime("SWRQ") << text("SWLR", 50) << dateTime("CYRQ");
    // The admission of each day row, so that seats building different charts keep their own rows.
    columns << text("ZYH", 20) << integer("ZYCS");
    // HHH is an AutoKey and thereby the primary key, so the key list stays empty. ZYH with ZYCS is
    // a plain index, not a unique one: an admission may have many day rows.
    return {"Emr_TWDMAIN", columns, {}, {}, {{"ZYH", "ZYCS"}}};
}

static QList<Table> temperatureChart()
{
    QList<Column> day{required(text("idNo", 13)), text("Zyh", 50), integer("ruyuancount"), text("date", 10),
                      text("xy1", 50), text("xy2", 50)};
    for (const char *name : {"edt_Ryl", "edt_YSL", "edt_RLQT", "edt_CLLL", "edt_CLYLL", "edt_CLQT", "edt_DB",
                             "edt_TZ", "edt_SSTS", "edt_QT", "edt_Hight", "edt_zyts"})
        day << text(name, 50);
    day << dateTime("inputdatetime") << text("operator", 50);
    // Several of these names repeat an earlier one apart from the edt_ prefix, such as tz and
    // edt_TZ. The prefix must stay: names are written unquoted in SQL, where TZ and tz would be
    // the same column.
    for (const char *name : {"mb", "zryl", "pc_db", "pc_nl", "pc_qt", "tz", "ps", "qt", "ssts"})
        day << text(name, 50);

    // twdno and htime together form the key, so a twdno holds one row per htime. htime is text,
    // which makes "2" and "02" two different keys.
    QList<Column> point{required(text("twdno", 13)), required(text("htime", 2))};
    for (const char *name : {"kb", "yb", "gb", "mb", "hx", "xl", "event"})
        point << text(name, 50);
    point << time("eventtime") << text("wljw", 50);

    return {
        {"Emr_TwdDate", day, {"idNo"}, {}, {{"Zyh", "ruyuancount"}}},
        {"Erm_TwdSub", point, {"twdno", "htime"}},
        {"EMR_TWDB",
         {required(text("ZYH", 20)), required(integer("ZYCS")), text("XM", 50), text("XB", 8), dateTime("CSRQ"),
          dateTime("RYRQ")},
         {"ZYH", "ZYCS"}},
        {"EMR_TWDB_DT",
         {text("ZYH", 20), integer("ZYCS"), autoKey("BH"), dateTime("RQ"), text("SJ", 8), integer("CLBH"),
          text("CLSZ", 50), integer("QTQK"), text("QTSM", 50), text("JLRQSJ", 50), text("CJR", 20),
          dateTime("CJRQ"), text("XGR", 20), dateTime("XGRQ"), text("BQMC", 50), text("CW", 50), text("BZ", 255)},
         {},
         {},
         {{"ZYH", "ZYCS"}}},
        {"EMR_TWDLXB",
         {required(integer("BH")), text("MC", 50), integer("SX"), integer("XX"), integer("LX")},
         {"BH"}},
        dayWorkTable(),
    };
}

static QList<Table> qualityControl()
{
    // EMR_BlGDControl can hold one row at most, since its SingleRowKey admits only 1.
    // Emr_Message_ZK.bh is a plain integer, not an AutoKey, so whoever inserts a message must
    // supply an unused number. EMR_JSRZ, Emr_ZhiKong and EMR_TongJi have no key at all and accept
    // identical rows. The index over BLBH and FSSJ finds the messages of one BLBH in time order
    // but is of little use for FSSJ alone.
    return {
        {"EMR_BlWriteControl",
         {required(text("BH", 6)), text("SXXM", 100), integer("SXYWYNO"), decimal("SX"), text("Event", 20)},
         {"BH"},
         {{"SXXM"}}},
        {"EMR_BlGDControl", {singleRowKey("id"), required(text("BH", 6)), decimal("SX")}, {}, {{"BH"}}},
        {"EMR_JSRZ",
         {text("zyh", 50), text("xm", 50), integer("blno"), text("blmc", 255), integer("logo"), text("ys", 50),
          text("operater", 50), dateTime("operatetime")},
         {},
         {},
         {{"zyh", "logo"}}},
        {"Emr_Message_ZK",
         {required(integer("bh")), text("MESSAGEKIND", 10), text("JSR", 50), text("FSR", 50), dateTime("FSSJ"),
          text("ZKXM", 200), longText("ZKRL"), integer("BLBH"), flag("QRJS"), dateTime("JSSJ")},
         {"bh"},
         {},
         {{"JSR"}, {"FSR"}, {"BLBH", "FSSJ"}}},
        {"Emr_Online", {required(text("GZKH", 50)), text("COMPUTER", 50), dateTime("BEGIN_TIME")}, {"GZKH"}},
        {"Emr_Computer", {required(text("IP", 50)), integer("MESSAGEPORT")}, {"IP"}},
        {"Emr_ZhiKong",
         {text("zkkindNo", 50), text("zkkind", 100), text("zkdocNo", 50), text("zkdoc", 100), text("event", 50),
          integer("eventDay"), integer("eventHour"), integer("eventKind"), text("bz", 200)}},
        {"ZYEmr_ZKPFXM",
         {required(text("XMBH", 2)), text("XMMC", 200), real("XMZF"), flag("ZT")},
         {"XMBH"}},
        {"ZYEmr_ZKPFXMMX",
         {required(text("XMMXBH", 4)), text("XMBH", 2), text("XMMXMC", 200), text("KFBZ", 20), integer("KFKIND"),
          real("KFFS"), flag("ZT")},
         {"XMMXBH"},
         {},
         {{"XMBH"}}},
        {"ZYEmr_ZKPFDJ",
         {autoKey("seq"), required(text("DJMC", 50)), real("MAXVALUE"), real("MINVALUE"), integer("KF")},
         {},
         {{"DJMC"}}},
        {"ZYEmr_ZKPF",
         {required(text("ZYH", 50)), required(integer("RYCS")), dateTime("PFSJ"), text("pfr", 50), real("fs"),
          text("DJ", 50)},
         {"ZYH", "RYCS"}},
        {"ZYEmr_ZKPFMX",
         {required(text("ZYH", 50)), required(integer("RYCS")), required(text("XMMXBH", 4)), flag("XZ"),
          integer("SL"), real("KFFS")},
         {"ZYH", "RYCS", "XMMXBH"}},
        {"EMR_TongJi",
         {text("Zhu_Yuan_number", 50), text("Br_name", 50), text("Doctor_name", 50), real("Score"),
          text("Pj", 10)}},
    };
}

// Each call builds the lists anew, so a caller may change its copy freely.
QList<Table> chartTables()
{
    QList<Table> tables = temperatureChart();
    tables << qualityControl();
    return tables;
}

} // namespace EmrSchema::Definition
