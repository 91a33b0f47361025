/*
 * Declares the tables for staff accounts, rights, departments, wards and patient admissions as
 * plain data. peopleTables joins the results of the static helpers into one list; admissionColumns
 * is not static, as its column order is shared with the patient file. A table reads as name,
 * columns, key columns and then two lists of column groups, the last of which holds its plain
 * indexes. Nothing here touches a database or keeps state: every call builds its lists afresh.
 */
#include "core/schema/schema_definition.h"

namespace EmrSchema::Definition {

static Table users()
{
    // The empty braces hold the place of the fourth list. Without them {{"KBBH"}} would slide
    // forward and no longer be the table's plain index.
    return {"EMR_YHB",
            {required(text("GZKH", 50)), text("XM", 50), text("XB", 10), dateTime("CSNY"), text("KBBH", 50),
             text("BQBH", 50), text("ZWBH", 50), text("ZCBH", 50), text("LXDH", 50), text("ZZ", 200),
             flag("ZT"), flag("DoctorWorkStation"), flag("SysManager"), flag("recorddesk"), flag("warddesk"),
             integer("qxzid"), text("viewkb", 500), longText("Mm"), integer("powergroupid"),
             text("webusername", 50), text("MMquestion", 50), longText("MManswer"), date("ZHYXQ"),
             integer("DLCWJS"), dateTime("SCDLRQ"), text("MMXGBJ", 1), text("YHLB", 50), text("yhzbh", 50)},
            {"GZKH"},
            {},
            {{"KBBH"}}};
}

// static keeps this function apart from the rights() in the seeds, which has the same name and
// parameters but returns the rows for EMR_QX.
static QList<Table> rights()
{
    // The two link tables, EMR_YHBQX and EMR_QXZQX, use both of their columns as the key, so one
    // right can be given to a user or a group only once. In EMR_QX the right's name is paired with
    // its workstation because the seeds use 特殊符号维护权限 under two workstations.
    return {
        {"EMR_QX",
         {autoKey("seq"), required(text("qxid", 50)), text("qxmc", 100), text("workstation", 50)},
         {},
         {{"qxid"}, {"workstation", "qxmc"}}},
        {"EMR_YHBQX", {required(text("gzkh", 50)), required(text("qxid", 50))}, {"gzkh", "qxid"}},
        {"EMR_QXZ", {required(integer("qxzid")), text("qxzmc", 100)}, {"qxzid"}},
        {"EMR_QXZQX", {required(integer("qxzid")), required(text("qxid", 50))}, {"qxzid", "qxid"}},
        {"Emr_Powergroup",
         {autoKey("groupid"), text("groupname", 50), flag("power_show"), flag("power_edt"), flag("power_del")}},
        {"Emr_SuperPassWord", {autoKey("id"), longText("password")}},
        {"EMR_YHZB", {required(text("yhzbh", 50)), longText("qxs")}, {"yhzbh"}},
    };
}

static QList<Table> departments()
{
    // CJRQ and ZHXGRQ are text of 19 characters in EMR_CWSET but dateTime in EMR_KB and EMR_BQ, so
    // a query across these tables can't compare them without a conversion.
    return {
        {"EMR_KB",
         {required(text("BH", 50)), text("KSMC", 200), text("BQBH", 50), text("BQMC", 200), text("DZ", 200),
          text("CJR", 50), dateTime("CJRQ"), text("ZHXGR", 50), dateTime("ZHXGRQ"), text("BZ", 200)},
         {"BH"}},
        {"EMR_BQ",
         {required(text("BH", 50)), text("BQMC", 200), text("DZ", 200), text("BZ", 200), text("CJR", 50),
          dateTime("CJRQ"), text("ZHXGR", 50), dateTime("ZHXGRQ")},
         {"BH"}},
        {"EMR_CWSET",
         {required(text("BH", 50)), text("CWH", 50), text("BQBH", 50), text("BQMC", 200), text("DZ", 200),
          text("CJR", 50), text("CJRQ", 19), text("ZHXGR", 50), text("ZHXGRQ", 19), text("BZ", 200)},
         {"BH"},
         {},
         {{"BQBH"}}},
        {"EMR_NURSEBRLIST",
         {autoKey("seq"), text("NurseGZKH", 50), text("NurseXM", 50), text("PeopleName", 50),
          text("Chuanghao", 30)},
         {},
         {},
         {{"NurseGZKH"}}},
        {"EMR_ZYBRXX", {text("DQBQ", 50), text("DQKB", 50)}},
    };
}

// The 64 columns in the order the patient file keeps them; the shared table appends four more.
QList<Column> admissionColumns()
{
    // ZhuYuanNo and RuYuanCount are the required columns because together they form the key of the
    // shared table: one patient number with counts 1 and 2 gives two admissions. A column added
    // here changes the patient file's layout too.
    return {required(text("ZhuYuanNo", 50)), text("PeopleName", 40), text("UnitID", 50), text("UnitName", 100),
            text("PeopleEmrState", 50), text("MainMgrDoctorUid", 40), text("MainMgrDoctorName", 40),
            text("HelperUidList", 200), text("HelperNameList", 200), text("ZhuZhiYiShengUid", 40),
            text("ZhuZhiYiShengName", 40), text("TagReciveUnitID", 50), text("TagReciveDoctorUid", 40),
            text("DanWei", 200), text("ZhiYe", 100), text("Sex", 10), integer("NianLing_Sui"),
            integer("NianLing_Yue"), integer("NianLing_Tian"), real("f_Age"), text("MinZu", 30),
            text("GuoJi", 50), text("Address", 160), text("HunYin", 20), text("JiGuan", 60),
            text("PostCode", 6), text("YiBaoLeiXing", 100), text("BingAnHao", 40), text("MenZhenNo", 40),
            required(integer("RuYuanCount")), text("BingQu", 40), text("ChuangHao", 30),
            text("RuYuanDate_InputMode", 100), dateTime("RuYuanDate"), text("RuYuanDate_Str", 100),
            text("BingShiCaiJiDate_InputMode", 100), dateTime("BingShiCaiJiDate"),
            text("BingShiCaiJiDate_Str", 100), text("RuYuanZhenDuan", 200), text("JiBingLeiXing", 200),
            dateTime("ChuYuanDate"), text("ChuYuanZhenDuan", 200), text("ZhiLiaoChuli", 200),
            text("ZhiLiaoJieGuo", 200), text("ShangKouYuHe", 100), dateTime("GuiDangDate"),
            text("BingShiSayer", 40), text("KeKaoChengDu", 40), text("ZhuYuanLeiBie", 40),
            text("RuYuanShiBingQing", 40), text("FaBingJieQi", 60), text("CertificateType", 40),
            text("CertificateCode", 50), blob("FuJian"), text("LianXiRenXingMing", 50), text("GuanXi", 50),
            text("LianXiRenDianHua", 50), text("LianXiRenZhuZhi", 200), text("LianXiRenYouBian", 6),
            text("Memo", 200), blob("Photo"), text("Barcode", 50), dateTime("CSNY"), flag("GuiDang")};
}

static QList<Table> patients()
{
    QList<Column> admission = admissionColumns();
    // Columns that only the shared table has go here, after the common 64, which makes 68. The
    // patient view reads YiBaoBH and ZHAGE, so these two can't be dropped without changing it.
    admission << text("YiBaoBH", 50) << text("ZHAGE", 50) << integer("SFSH") << text("PhotoType", 50);
    // The index led by ZhuZhiYiShengUid also stands in laterIndexes, and the two must stay alike.
    // An index on that column alone is listed in replacedIndexes and should not come back here.
    return {
        {"EMR_DOC_EMR_INFO",
         admission,
         {"ZhuYuanNo", "RuYuanCount"},
         {},
         {{"TagReciveUnitID", "RuYuanDate"}, {"TagReciveUnitID", "ChuYuanDate"}, {"RuYuanDate"}, {"ChuYuanDate"},
          {"PeopleName"}, {"ZhuZhiYiShengUid", "ZhuYuanNo", "RuYuanCount"},
          {"PeopleEmrState"}, {"BingAnHao"}}},
        {"EMR_SQBRB",
         {text("SQYSID", 50), text("XM", 50), text("ZYH", 50), integer("ruyuancount"), text("ZhuZhiYiSheng", 50),
          text("ZhuZhiYiShengUid", 50), text("KBBH", 50)},
         {},
         {},
         {{"ZhuZhiYiShengUid"}, {"ZYH", "ruyuancount"}}},
    };
}

QList<Table> peopleTables()
{
    QList<Table> tables{users()};
    // Appending a list to a list adds its elements, so the result stays flat: 1 user table, 7 for
    // rights, 5 for departments and 2 for patients make 15.
    tables << rights() << departments() << patients();
    return tables;
}

} // namespace EmrSchema::Definition
