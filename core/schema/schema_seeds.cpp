/*
 * Lists the rows that a new database starts with: rights, settings, chart kinds, data groups,
 * module switches, import columns and element choices. A seed names a table, the columns to fill
 * and rows whose values match those columns by position. Short seeds stand directly in seeds(),
 * while longer ones are built by the static helpers from constant arrays. Columns not named, such
 * as automatic keys, are left to the database. Table and column names must agree with the table
 * definitions, since they are plain text here.
 */
#include "core/schema/schema_definition.h"

namespace EmrSchema::Definition {

// The literals must reach the program as UTF-8, or the Chinese names of rights and columns would
// turn into wrong text.
static QString u(const char *text) { return QString::fromUtf8(text); }

// Rights in panel order; the key is a serial over the whole catalogue.
static Seed rights()
{
    // The order of the pairs decides the keys. A right inserted in the middle would shift the key
    // of every later one, while users and groups refer to rights by that key, so new rights belong
    // at the end.
    static const char *const catalogue[][2] = {
        {"医生工作站", "病历修改管理权限"},   {"医生工作站", "病历打印管理权限"},
        {"医生工作站", "全院病历打印管理权限"}, {"医生工作站", "转科审核权限"},
        {"医生工作站", "出院审核权限"},       {"医生工作站", "病人资料修改权限"},
        {"医生工作站", "病历归档权限"},       {"医生工作站", "全院病历检索权限"},
        {"医生工作站", "关键字痕迹删除权限"}, {"医生工作站", "病历录入权限"},
        {"医生工作站", "病历删除管理权限"},   {"护士工作站", "护理文档录入权限"},
        {"护士工作站", "护理模板管理权限"},   {"系统管理工作站", "科室管理权限"},
        {"系统管理工作站", "知识库维护权限"}, {"系统管理工作站", "模板管理权限"},
        {"系统管理工作站", "权限维护权限"},   {"病案管理工作站", "病历封存权限"},
        {"病案管理工作站", "病历解封权限"},   {"病案管理工作站", "编码管理权限"},
        {"医生工作站", "特殊符号维护权限"},   {"系统管理工作站", "特殊符号维护权限"},
    };
    Seed seed{"EMR_QX", {"qxid", "qxmc", "workstation"}, {}};
    int serial = 0;
    // The serial is raised before use and padded to two digits: the first right gets 01 and the
    // last of the 22 gets 22. The array holds the workstation first, whereas the seed's columns
    // want the name before the workstation, hence right[1] before right[0].
    for (const auto &right : catalogue)
        seed.rows << QVariantList{QStringLiteral("%1").arg(++serial, 2, 10, QLatin1Char('0')), u(right[1]),
                                  u(right[0])};
    return seed;
}

static Seed chartKinds()
{
    // The numbers are written out because the chart view joins on them twice, for the measured
    // item and for the other event. Changing one would give stored chart lines another name: lines
    // with 7 now read 血压.
    static const struct { int bh; const char *mc; int lx; } kinds[] = {
        {1, "口表", 0},     {2, "腋表", 0},     {3, "肛表", 1},     {4, "脉搏", 1},     {5, "心率", 1},
        {6, "呼吸", 0},     {7, "血压", 0},     {8, "总入液量", 1}, {9, "排出大便", 1}, {10, "排出尿量", 1},
        {11, "排出其他", 0}, {12, "体重", 0},   {13, "皮试", 0},   {14, "其他", 0},   {15, "手术", 0},
        {16, "分娩", 0},    {17, "转科", 0},    {18, "死亡", 0},
    };
    Seed seed{"EMR_TWDLXB", {"BH", "MC", "LX"}, {}};
    for (const auto &kind : kinds)
        seed.rows << QVariantList{kind.bh, u(kind.mc), kind.lx};
    return seed;
}

static Seed dataGroups()
{
    static const char *const groups[][2] = {
        {"S.01", "主诉"},   {"S.02", "体格检查"}, {"S.03", "现病史"},   {"S.04", "既往史"},
        {"S.07", "诊断"},   {"S.10", "诊疗计划"}, {"S.16", "辅助检查"}, {"S.17", "专科检查"},
    };
    Seed seed{"Emr_DataGroup", {"EMR_DataGroupID", "EMR_DataGroup", "IsCustom", "IsUse", "BelongDataGroupid", "UID"},
              {}};
    int serial = 0;
    // The UID counts rows and doesn't follow the group's code: S.07 is the fifth row and gets
    // 000005. The column holds six characters, which is the width used here.
    for (const auto &group : groups)
        seed.rows << QVariantList{u(group[0]), u(group[1]), 0, 1, QString(),
                                  QStringLiteral("%1").arg(++serial, 6, 10, QLatin1Char('0'))};
    return seed;
}

static Seed moduleSwitches()
{
    // The row starts with the workstation's name, the table's required key, and the loop then adds
    // one value for each column.
    Seed seed{"EMR_ModuleSet", {"wordstation"}, {QVariantList{u("医生工作站")}}};
    // These 26 names must equal those in the table definition's moduleSwitches, because they
    // become column names. A name found only here would make the insert refer to a column that the
    // table doesn't have.
    for (const char *name : {"三测单", "医嘱", "工作提醒", "子模板", "患者导入导出", "科室设置", "病区设置",
                             "床位设置", "用户设置", "职位设置", "职称设置", "职业设置", "权限管理", "基本元素库",
                             "业务活动记录编辑", "药品库维护", "备份还原设置", "医院名称设置", "ICD10编码",
                             "参数设置", "病历封存", "病历解封", "质控审查", "质控设置", "病案首页", "系统管理"}) {
        seed.columns << u(name);
        // Column and value are added in the same pass, so both lists end with 27 entries and stay
        // in step. Every switch starts at 1.
        seed.rows.first() << 1;
    }
    return seed;
}

// The columns the HIS import can fill, the match key of each table first.
static Seed hisColumnMap()
{
    // The types are stored as text and repeat the widths of the table definitions by hand, as with
    // PeopleName, 40 in both places. A column widened there must be changed here too. For
    // EMR_DOC_EMR_INFO the match key is the first two rows, ZhuYuanNo and RuYuanCount.
    static const struct { const char *table; const char *column; const char *type; } map[] = {
        {"EMR_BQ", "BH", "varchar(50)"},         {"EMR_BQ", "BQMC", "varchar(200)"},
        {"EMR_BQ", "DZ", "varchar(200)"},        {"EMR_BQ", "BZ", "varchar(200)"},
        {"EMR_KB", "BH", "varchar(50)"},         {"EMR_KB", "KSMC", "varchar(200)"},
        {"EMR_KB", "BQBH", "varchar(50)"},       {"EMR_KB", "BQMC", "varchar(200)"},
        {"EMR_KB", "DZ", "varchar(200)"},        {"EMR_KB", "BZ", "varchar(200)"},
        {"EMR_YHB", "GZKH", "varchar(50)"},      {"EMR_YHB", "XM", "varchar(50)"},
        {"EMR_YHB", "XB", "varchar(10)"},        {"EMR_YHB", "CSNY", "datetime"},
        {"EMR_YHB", "KBBH", "varchar(50)"},      {"EMR_YHB", "BQBH", "varchar(50)"},
        {"EMR_YHB", "ZWBH", "varchar(50)"},      {"EMR_YHB", "ZCBH", "varchar(50)"},
        {"EMR_YHB", "LXDH", "varchar(50)"},      {"EMR_YHB", "ZZ", "varchar(200)"},
        {"EMR_DOC_EMR_INFO", "ZhuYuanNo", "varchar(50)"},       {"EMR_DOC_EMR_INFO", "RuYuanCount", "int"},
        {"EMR_DOC_EMR_INFO", "PeopleName", "varchar(40)"},      {"EMR_DOC_EMR_INFO", "Sex", "varchar(10)"},
        {"EMR_DOC_EMR_INFO", "CSNY", "datetime"},               {"EMR_DOC_EMR_INFO", "NianLing_Sui", "int"},
        {"EMR_DOC_EMR_INFO", "MinZu", "varchar(30)"},           {"EMR_DOC_EMR_INFO", "HunYin", "varchar(20)"},
        {"EMR_DOC_EMR_INFO", "ZhiYe", "varchar(100)"},          {"EMR_DOC_EMR_INFO", "Address", "varchar(160)"},
        {"EMR_DOC_EMR_INFO", "BingAnHao", "varchar(40)"},       {"EMR_DOC_EMR_INFO", "TagReciveUnitID", "varchar(50)"},
        {"EMR_DOC_EMR_INFO", "BingQu", "varchar(40)"},          {"EMR_DOC_EMR_INFO", "ChuangHao", "varchar(30)"},
        {"EMR_DOC_EMR_INFO", "PeopleEmrState", "varchar(50)"},  {"EMR_DOC_EMR_INFO", "ZhuZhiYiShengUid", "varchar(40)"},
        {"EMR_DOC_EMR_INFO", "ZhuZhiYiShengName", "varchar(40)"}, {"EMR_DOC_EMR_INFO", "RuYuanDate", "datetime"},
        {"EMR_DOC_EMR_INFO", "ChuYuanDate", "datetime"},        {"EMR_DOC_EMR_INFO", "RuYuanZhenDuan", "varchar(200)"},
    };
    Seed seed{"Emr_HisInterfaceSet", {"emrtable", "filedname", "filedtype", "bz", "yourtable", "yourfiled"}, {}};
    // The last three columns, bz, yourtable and yourfiled, start without content: no source table
    // or field is assigned yet.
    for (const auto &row : map)
        seed.rows << QVariantList{u(row.table), u(row.column), u(row.type), QString(), QString(), QString()};
    return seed;
}

// The choices of the element dialog, in the stored pattern language of the element filling.
static Seed elementChoices()
{
    Seed seed{"Emr_SomeDate", {"kind", "valus"}, {}};
    // In these patterns mm is the month and nn the minute, so yyyy-mm-dd hh:nn needs both. They
    // can't be passed unchanged to Qt's date formatting, where mm means minutes and MM the month.
    for (const char *format : {"yyyy-mm-dd", "yyyy-mm-dd hh:nn", "yyyy-mm-dd hh:nn:ss", "hh:nn", "yyyy年mm月dd日"})
        seed.rows << QVariantList{u("关键字时间格式"), u(format)};
    // The kind in the first column is what tells these three rows from the five formats above, as
    // both sets share one table.
    for (const char *value : {"/", "无", "正常"})
        seed.rows << QVariantList{u("关键字默认值"), u(value)};
    return seed;
}

QList<Seed> seeds()
{
    // Values are matched to columns by position only, so a column added to a list needs a value at
    // the same place in every row. In Emr_Gconfig the 5 falls on DLCWCSYZ. The codes of
    // EMR_BingAnRoot and EMR_NURSEROOT are separate sets: 02 is 三测单 in the first and 住院病历 in the
    // second.
    return {
        {"ver", {"ver"}, {{u("1")}}},
        rights(),
        {"EMR_QXZ", {"qxzid", "qxzmc"}, {{10, u("全部权限")}}},
        {"Emr_Gconfig", {"ID", "RunOne", "YHRZKG", "DLCWCSYZ", "BlZDBC", "BLZDBCSJ", "LINEWRAPMODE"},
         // A new database starts with the login policy on: five failed logins lock an account for the day.
         {{1, 0, 1, 5, 0, 0, 0}}},
        {"EMR_HOSPITALSET", {"id", "hospital"}, {{1, QString()}}},
        {"Emr_Backup", {"id", "backupdbpath", "manualbackupdbpath", "isautobackup", "autobackuptimes"},
         {{1, u("dbbak"), u("dbbak"), 0, 0}}},
        {"Emr_XTCSB", {"MC", "CSZ"}, {{u("MBTCSZ"), u("1")}}},
        {"EMR_BlGDControl", {"id", "BH", "SX"}, {{1, u("000001"), 0}}},
        moduleSwitches(),
        chartKinds(),
        dataGroups(),
        {"EMR_BingAnRoot", {"BH", "LXBH", "MC"}, {{u("01"), u("01"), u("住院病历")}, {u("02"), u("02"), u("三测单")}}},
        {"EMR_NURSEROOT",
         {"BH", "LXBH", "MC"},
         {{u("01"), u("01"), u("护理记录")}, {u("02"), u("02"), u("住院病历")}, {u("03"), u("03"), u("三测单")}}},
        hisColumnMap(),
        elementChoices(),
    };
}

} // namespace EmrSchema::Definition
