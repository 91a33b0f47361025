/*
 * Declares the tables for program settings, menus and versions, for logs and histories, for
 * dictionaries and for the links to other systems. settingTables joins the four groups into one
 * list. Keys follow a common pattern: a table with a code of its own names that required column in
 * its key list, while one with an automatic or single-row key leaves the list empty. The
 * definitions only describe the layout; starting rows for some of these tables come from the
 * seeds.
 */
#include "core/schema/schema_definition.h"

namespace EmrSchema::Definition {

// Builds one wide table with a row for each workstation and a flag for each module, so a new
// module means a new column and not a new row.
static Table moduleSwitches()
{
    QList<Column> columns{required(text("wordstation", 50))};
    // The names are used as column names exactly as written, and the seed of the same table
    // repeats the list. A name added, removed or respelled here must be changed there as well.
    for (const char *name : {"三测单", "医嘱", "工作提醒", "子模板", "患者导入导出", "科室设置", "病区设置",
                             "床位设置", "用户设置", "职位设置", "职称设置", "职业设置", "权限管理", "基本元素库",
                             "业务活动记录编辑", "药品库维护", "备份还原设置", "医院名称设置", "ICD10编码",
                             "参数设置", "病历封存", "病历解封", "质控审查", "质控设置", "病案首页", "系统管理"})
        columns << flag(name);
    // With the key column in front the table has 27 columns. The key allows a single row per
    // workstation name.
    return {"EMR_ModuleSet", columns, {"wordstation"}};
}

static QList<Table> settings()
{
    // Tables that open with singleRowKey hold one row of settings; the seeds fill those of this
    // group with the key 1. Emr_XTCSB works the other way, with one row per parameter name, and
    // its values are text, so even a number is stored as a string such as 1.
    return {
        {"Emr_Gconfig",
         {singleRowKey("ID"), integer("RunOne"), flag("YHRZKG"), integer("DLCWCSYZ"), flag("BlZDBC"),
          integer("BLZDBCSJ"), integer("LINEWRAPMODE")}},
        {"Emr_XTCSB", {required(text("MC", 50)), text("CSZ", 50)}, {"MC"}},
        {"EMR_HOSPITALSET", {singleRowKey("id"), text("hospital", 200)}},
        {"Emr_Backup",
         {singleRowKey("id"), text("backupdbpath", 260), text("manualbackupdbpath", 260), flag("isautobackup"),
          integer("autobackuptimes"), dateTime("autobackupbegintime")}},
        moduleSwitches(),
        {"Emr_FirstMenu", {required(text("firstmenuid", 10)), text("firstmenuname", 100)}, {"firstmenuid"}},
        {"Emr_SecondMenu",
         {required(text("secondmenuid", 10)), text("firstmenuid", 10), text("secondmenuname", 100),
          text("secondmenuinfo", 200), blob("secondmenuimage"), flag("visible", 1)},
         {"secondmenuid"},
         {},
         {{"firstmenuid"}}},
        {"ver",
         {autoKey("id"), text("ver", 50), integer("product"), blob("productexe"), dateTime("updateDate"),
          text("oldver", 50)}},
        {"UpdateSql",
         {required(text("id", 50)), text("表名", 255), longText("建表"), integer("类型"), flag("存在自增"),
          text("ver", 50)},
         {"id"}},
    };
}

static QList<Table> logs()
{
    // EMR_RZ has no key at all, so two equal log lines can stand side by side and one line can't
    // be addressed by itself. In EMR_KeyHistory the automatic key recordid is not the first
    // column, so inserts should name their columns. operatertime in EMR_Trace and PrintCount in
    // EMR_PrintHistory are text: sorted as such, a count of 10 comes before 9.
    return {
        {"EMR_RZ",
         {text("YJFL", 50), text("EJFL", 100), text("CZLX", 50), longText("RZRL"), text("CZR", 50),
          text("CZRNO", 50), dateTime("CZSJ")},
         {},
         {},
         {{"CZSJ"}, {"CZRNO"}}},
        {"EMR_Trace",
         {required(text("gdui", 50)), text("docname", 50), text("docno", 50), text("brzyh", 50), text("brname", 50),
          text("brbianno", 50), text("operatertime", 50), text("blNo", 50), integer("blKind")},
         {"gdui"}},
        {"EMR_KeyHistory",
         {text("zhuyuanno", 50), text("xm", 50), integer("ruyuancount"), text("blname", 255), longText("oldkey"),
          longText("newkey"), text("xgr", 50), dateTime("xgrq"), autoKey("recordid"), integer("blid")},
         {},
         {},
         {{"zhuyuanno", "ruyuancount"}, {"blid"}}},
        {"EMR_PrintHistory",
         {required(text("PrintID", 6)), text("PrintRy", 50), text("PrintBlName", 255), dateTime("PrintTime"),
          text("PrintCount", 10), integer("PrintBlNo")},
         {"PrintID"},
         {},
         {{"PrintBlName", "PrintRy"}, {"PrintBlNo", "PrintRy"}}},
        {"Emr_BLBCLIST", {autoKey("id"), integer("blno"), blob("rvfdate"), dateTime("bcsj")}, {}, {}, {{"blno"}}},
    };
}

// Holds the lookup lists. The user view reads EMR_ZW and EMR_ZC by BH to show names instead of
// codes, and since BH is the key there, a user can't match two rows.
static QList<Table> dictionaries()
{
    // Emr_DataValues pairs 表标识 with 值, as the same value may occur under different marks.
    // EMR_YAOPINLIST shows no index because its search by directory path rests on an expression,
    // which a list of column names can't describe; expressionIndexes declares it, for PostgreSQL
    // only.
    return {
        {"EMR_ZW", {required(text("BH", 50)), text("MC", 50)}, {"BH"}},
        {"EMR_ZC", {required(text("BH", 50)), text("MC", 50)}, {"BH"}},
        {"EMR_ZY", {required(text("BH", 50)), text("MC", 50)}, {"BH"}},
        {"Emr_DataValues",
         {autoKey("seq"), required(text("表标识", 100)), text("值含义", 200), required(text("值", 50))},
         {},
         {{"表标识", "值"}}},
        {"sfz", {required(integer("BM")), text("DQ", 50)}, {"BM"}},
        {"MP_SRFDZB", {required(text("HZNM", 2)), text("Pyjm", 10), text("WBJM", 10)}, {"HZNM"}},
        {"EMR_ICD10BIGKIND", {required(text("BigKindCode", 10)), text("BigKindName", 200)}, {"BigKindCode"}},
        {"EMR_ICD10KIND",
         {autoKey("ID"), integer("ParentID"), text("KindName", 200), text("KindHeadPy", 50), text("ICDRange", 50),
          text("BIGKINDCODE", 10), integer("thelevel")},
         {},
         {},
         {{"ParentID"}}},
        {"EMR_ICD10",
         {autoKey("ID"), required(text("ICD10", 10)), text("ICD10Name", 100), text("ICD10HeadPY", 20),
          integer("KindID"), text("BigKindCode", 1), text("ICD10HeadPYAll", 100), text("CommonName", 100),
          text("CommonNameHeadPY", 20), text("CommonNameHeadPYAll", 100)},
         {},
         {{"ICD10"}},
         {{"KindID"}}},
        {"EMR_YAOPINDIRLIST",
         {autoKey("ID"), integer("paraID"), integer("theLevel"), text("DirName", 200)},
         {},
         {},
         {{"paraID"}}},
        {"EMR_YAOPINLIST",
         {autoKey("ID"), text("Name_CN", 60), text("Name_CNPY", 60), text("name_cnpyall", 200), text("AllPara", 200),
          longText("Content")}},
        {"EMR_ZHENLIAOFANGANUNIT", {autoKey("UnitID"), text("UnitName", 100), integer("UnitType")}},
        {"Emr_ZhenLiaoFangAn",
         {autoKey("ID"), integer("UnitID"), text("JiBingMingCheng", 100), longText("Content")},
         {},
         {},
         {{"UnitID"}}},
    };
}

// The interface tables normally live in the interface database; the shared database carries the same
// layout because some readers reach them over the main connection.
static QList<Table> interfaces()
{
    // Emr_HisInterfaceSet keeps emrtable and filedname together as a pair, because a column name
    // alone repeats: BH occurs for both EMR_BQ and EMR_KB in the seeds. JK_DZ has a key of two
    // columns for the same reason, so one JKBH can map many ZDMC but each of them once. User is a
    // reserved word in PostgreSQL and must be quoted in statements there.
    return {
        {"EMR_InterfaceConfig",
         {required(text("BH", 10)), text("InterfaceName", 50), text("Server", 200), text("DataBase", 200),
          text("User", 100), longText("PassWord"), flag("ZT")},
         {"BH"}},
        {"Emr_HisInterfaceSet",
         {autoKey("seq"), required(text("emrtable", 50)), required(text("filedname", 50)), text("filedtype", 50),
          text("bz", 200), text("yourtable", 200), text("yourfiled", 200)},
         {},
         {{"emrtable", "filedname"}}},
        {"JK_LX",
         {required(text("BH", 50)), text("LX", 10), text("JKLX", 50), longText("SQL"), longText("SQL_WHERE")},
         {"BH"}},
        {"JK_CON",
         {required(text("JKLX", 50)), text("DBLX", 50), text("SERVER", 200), text("DATANAME", 200),
          text("USID", 100), longText("PASS"), longText("connectstring")},
         {"JKLX"}},
        {"JK_DZ", {required(text("JKBH", 50)), required(text("ZDMC", 50)), text("DZZD", 200)}, {"JKBH", "ZDMC"}},
        {"JK_TABLE", {autoKey("seq"), text("JKBH", 50), text("JK_TABLE", 200)}},
    };
}

QList<Table> settingTables()
{
    // Starts from the settings and appends the other groups, so the tables come out in the order
    // settings, logs, dictionaries, interfaces. A new helper must be added to this chain, or its
    // tables never reach the caller.
    QList<Table> tables = settings();
    tables << logs() << dictionaries() << interfaces();
    return tables;
}

} // namespace EmrSchema::Definition
