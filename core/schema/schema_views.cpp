/*
 * Defines the views through which users, patients, chart lines and quality-control deductions are
 * read, each as a name and a SELECT statement. Three are fixed text, while the patient view is put
 * together from a table of column pairs. All four read base tables and none reads another view, so
 * they don't depend on each other's order, only on the tables being there.
 */
#include "core/schema/schema_definition.h"

namespace EmrSchema::Definition {

// The stored password form stays out of the user view: no reader needs it.
static View userView()
{
    // The joins are LEFT so that a user without a department, post, title or group still appears,
    // with nulls in those columns. The ward name comes from the department's row, not from the
    // user's own BQBH. A null ZT fails the test and shows as 禁用.
    return {"VIEW_EMR_YHB",
            QStringLiteral(
                "SELECT y.GZKH AS 工作卡号, y.XM AS 姓名, y.XB AS 性别, y.CSNY AS 出生年月, k.KSMC AS 科室名称, "
                "y.KBBH AS 科室编号, zw.MC AS 职位, zc.MC AS 职称, y.LXDH AS 联系电话, y.ZZ AS 住址, "
                "k.BQMC AS 病区名称, y.YHLB AS 用户类别, "
                "CASE WHEN y.ZT <> 0 THEN '启用' ELSE '禁用' END AS 状态, g.groupname AS 权限组 "
                "FROM EMR_YHB y "
                "LEFT JOIN EMR_KB k ON y.KBBH = k.BH "
                "LEFT JOIN EMR_ZW zw ON y.ZWBH = zw.BH "
                "LEFT JOIN EMR_ZC zc ON y.ZCBH = zc.BH "
                "LEFT JOIN Emr_Powergroup g ON g.groupid = y.powergroupid")};
}

// One Chinese-named column per patient field; elements and keywords bind to these names.
static View patientView()
{
    // Go by the pair and not by the column's name: UnitName, for example, is published as 身份证号.
    // Renaming the second half breaks whatever binds to it.
    static const char *const fields[][2] = {
        {"ZhuYuanNo", "住院号"},         {"RuYuanCount", "入院次数"},       {"PeopleName", "姓名"},
        {"Sex", "性别"},                 {"NianLing_Sui", "年龄"},           {"ZHAGE", "年龄描述"},
        {"CSNY", "出生日期"},            {"MinZu", "民族"},                  {"GuoJi", "国籍"},
        {"HunYin", "婚姻"},              {"JiGuan", "籍贯"},                 {"ZhiYe", "职业"},
        {"DanWei", "工作单位"},          {"Address", "住址"},                {"PostCode", "邮编"},
        {"UnitName", "身份证号"},        {"CertificateType", "证件类型"},    {"CertificateCode", "证件号码"},
        {"YiBaoLeiXing", "医保类型"},    {"YiBaoBH", "医保编号"},            {"BingAnHao", "病案号"},
        {"MenZhenNo", "门诊号"},         {"TagReciveUnitID", "科室编号"},    {"BingQu", "病区"},
        {"ChuangHao", "床号"},           {"PeopleEmrState", "在院状态"},     {"MainMgrDoctorName", "主任医师"},
        {"ZhuZhiYiShengName", "主治医师"}, {"HelperNameList", "协管医师"},   {"RuYuanDate", "入院日期"},
        {"RuYuanDate_Str", "入院日期描述"}, {"BingShiCaiJiDate", "病史采集日期"},
        {"RuYuanZhenDuan", "入院诊断"},  {"JiBingLeiXing", "疾病类型"},      {"RuYuanShiBingQing", "入院时病情"},
        {"ZhuYuanLeiBie", "住院类别"},   {"FaBingJieQi", "发病节气"},        {"BingShiSayer", "病史陈述者"},
        {"KeKaoChengDu", "可靠程度"},    {"ChuYuanDate", "出院日期"},        {"ChuYuanZhenDuan", "出院诊断"},
        {"ZhiLiaoChuli", "治疗处理"},    {"ZhiLiaoJieGuo", "治疗结果"},      {"ShangKouYuHe", "伤口愈合"},
        {"GuiDangDate", "归档日期"},     {"LianXiRenXingMing", "联系人姓名"}, {"GuanXi", "与患者关系"},
        {"LianXiRenDianHua", "联系人电话"}, {"LianXiRenZhuZhi", "联系人住址"},
        {"LianXiRenYouBian", "联系人邮编"}, {"Barcode", "条码"},             {"Memo", "备注"},
    };
    QStringList columns;
    for (const auto &field : fields)
        columns << QStringLiteral("p.%1 AS %2").arg(QString::fromUtf8(field[0]), QString::fromUtf8(field[1]));
    // The department's name comes from the joined table, so it can't be in the array. Position 23
    // places it right after 科室编号, which is entry 22 counted from 0, and before 病区. A pair added or
    // removed ahead of that point means adjusting the number.
    columns.insert(23, QStringLiteral("k.KSMC AS 科室"));
    return {"view_EMR_DOC_EMR_INFO",
            QStringLiteral("SELECT %1 FROM EMR_DOC_EMR_INFO p LEFT JOIN EMR_KB k ON p.TagReciveUnitID = k.BH")
                .arg(columns.join(QStringLiteral(", ")))};
}

static View chartView()
{
    // The kind table is joined twice, once for the measured item and once for the other event,
    // since a line can carry both. A chart without detail lines yields no row because of the INNER
    // JOIN.
    return {"VIEW_TWDB",
            QStringLiteral("SELECT b.ZYH, b.ZYCS, d.JLRQSJ, d.RQ, d.SJ, b.XM, b.XB, b.CSRQ, k1.MC AS CLMC, d.CLSZ, "
                           "k2.MC AS QTMC, d.QTSM, d.BQMC, d.CW "
                           "FROM EMR_TWDB b INNER JOIN EMR_TWDB_DT d ON b.ZYH = d.ZYH AND b.ZYCS = d.ZYCS "
                           "LEFT JOIN EMR_TWDLXB k1 ON d.CLBH = k1.BH "
                           "LEFT JOIN EMR_TWDLXB k2 ON d.QTQK = k2.BH")};
}

// Deducted points per inpatient number, from every score line: counted lines deduct without a tick.
static View deductionView()
{
    // Grouping by ZYH alone adds up all admissions under one number: lines of 2 and 3 points from
    // two stays give 5. A number without score lines has no row at all, not a zero.
    return {"EMR_ZKPF_Total",
            QStringLiteral("SELECT ZYH AS Zhu_Yuan_number, SUM(KFFS) AS Total_Kf_Score "
                           "FROM ZYEmr_ZKPFMX GROUP BY ZYH")};
}

QList<View> views()
{
    return {userView(), patientView(), chartView(), deductionView()};
}

} // namespace EmrSchema::Definition
