/*
 * Turns literal code tables into Seed values, one for each of EMR_ZY, sfz and Emr_DataValues.
 * Nothing is written to a database here; codeLists only hands the rows over. Every row must give
 * its values in the order of its seed's column list, since a row carries no column names.
 * Emr_DataValues holds many lists in one table, told apart by the list name in the first column.
 */
#include "core/schema/schema_definition.h"

// The standard code lists the registration forms choose from, as a new database holds them.
namespace EmrSchema::Definition {

namespace {

QString u(const char *text) { return QString::fromUtf8(text); }

// Code first, meaning second; both point to string literals and own nothing.
struct Code {
    const char *value;
    const char *meaning;
};

// Occupations: the major groups of the national occupation classification (GB/T 6565).
Seed occupations()
{
    static const Code groups[] = {
        {"1", "党的机关、国家机关、群团和社会组织、企事业单位负责人"},
        {"2", "专业技术人员"},
        {"3", "办事人员和有关人员"},
        {"4", "社会生产服务和生活服务人员"},
        {"5", "农、林、牧、渔业生产及辅助人员"},
        {"6", "生产制造及有关人员"},
        {"7", "军人"},
        {"8", "不便分类的其他从业人员"},
    };
    // The codes go in as text, so "1" is stored as a string, unlike the region codes of sfz, which
    // are integers.
    Seed seed{"EMR_ZY", {"BH", "MC"}, {}};
    for (const Code &code : groups)
        seed.rows << QVariantList{u(code.value), u(code.meaning)};
    return seed;
}

// Regions of the identity number at province level (GB/T 2260), so that a number names at least
// its province as the birth place; a finer table may be loaded over it.
Seed provinces()
{
    static const struct { int code; const char *name; } regions[] = {
        {11, "北京市"}, {12, "天津市"}, {13, "河北省"}, {14, "山西省"}, {15, "内蒙古自治区"},
        {21, "辽宁省"}, {22, "吉林省"}, {23, "黑龙江省"}, {31, "上海市"}, {32, "江苏省"},
        {33, "浙江省"}, {34, "安徽省"}, {35, "福建省"}, {36, "江西省"}, {37, "山东省"},
        {41, "河南省"}, {42, "湖北省"}, {43, "湖南省"}, {44, "广东省"}, {45, "广西壮族自治区"},
        {46, "海南省"}, {50, "重庆市"}, {51, "四川省"}, {52, "贵州省"}, {53, "云南省"},
        {54, "西藏自治区"}, {61, "陕西省"}, {62, "甘肃省"}, {63, "青海省"}, {64, "宁夏回族自治区"},
        {65, "新疆维吾尔自治区"}, {71, "台湾省"}, {81, "香港特别行政区"}, {82, "澳门特别行政区"},
    };
    Seed seed{"sfz", {"BM", "DQ"}, {}};
    // Two-digit province codes are widened to the six digits of a full region code: 11 * 10000
    // gives 110000, leaving the last four digits zero for a whole province.
    for (const auto &region : regions)
        seed.rows << QVariantList{region.code * 10000, u(region.name)};
    return seed;
}

// Appends one named list to seed. Meaning and value change places on the way, because the table's
// columns run list name, meaning, value: {"10", "未婚"} under a list becomes the row (list, "未婚",
// "10").
void addList(Seed &seed, const char *list, std::initializer_list<Code> codes)
{
    for (const Code &code : codes)
        seed.rows << QVariantList{u(list), u(code.meaning), u(code.value)};
}

// The lists of Emr_DataValues, each under the name the forms ask for.
Seed dataValues()
{
    Seed seed{"Emr_DataValues", {"表标识", "值含义", "值"}, {}};
    // The list name is stored exactly as written here, spaces and standard number included. A
    // change to it would hide the list from a form that asks for the old name.
    addList(seed, "GB/T 2261.2-2003 个人基本信息与分类代码 婚姻状况代码",
            {{"10", "未婚"}, {"20", "已婚"}, {"21", "初婚"}, {"22", "再婚"}, {"23", "复婚"}, {"30", "丧偶"},
             {"40", "离婚"}, {"90", "未说明的婚姻状况"}});
    // Values are text, which keeps the leading zero: "01" would become 1 as an integer and no
    // longer match a stored code.
    addList(seed, "GB 3304-1991 中国各民族名称的罗马字母拼写法和代码",
            {{"01", "汉族"},     {"02", "蒙古族"},   {"03", "回族"},     {"04", "藏族"},     {"05", "维吾尔族"},
             {"06", "苗族"},     {"07", "彝族"},     {"08", "壮族"},     {"09", "布依族"},   {"10", "朝鲜族"},
             {"11", "满族"},     {"12", "侗族"},     {"13", "瑶族"},     {"14", "白族"},     {"15", "土家族"},
             {"16", "哈尼族"},   {"17", "哈萨克族"}, {"18", "傣族"},     {"19", "黎族"},     {"20", "傈僳族"},
             {"21", "佤族"},     {"22", "畲族"},     {"23", "高山族"},   {"24", "拉祜族"},   {"25", "水族"},
             {"26", "东乡族"},   {"27", "纳西族"},   {"28", "景颇族"},   {"29", "柯尔克孜族"}, {"30", "土族"},
             {"31", "达斡尔族"}, {"32", "仫佬族"},   {"33", "羌族"},     {"34", "布朗族"},   {"35", "撒拉族"},
             {"36", "毛南族"},   {"37", "仡佬族"},   {"38", "锡伯族"},   {"39", "阿昌族"},   {"40", "普米族"},
             {"41", "塔吉克族"}, {"42", "怒族"},     {"43", "乌孜别克族"}, {"44", "俄罗斯族"}, {"45", "鄂温克族"},
             {"46", "德昂族"},   {"47", "保安族"},   {"48", "裕固族"},   {"49", "京族"},     {"50", "塔塔尔族"},
             {"51", "独龙族"},   {"52", "鄂伦春族"}, {"53", "赫哲族"},   {"54", "门巴族"},   {"55", "珞巴族"},
             {"56", "基诺族"}});
    addList(seed, "CV0209.01医疗保险类别代码",
            {{"01", "城镇职工基本医疗保险"}, {"02", "城镇居民基本医疗保险"}, {"03", "新型农村合作医疗"},
             {"04", "贫困救助"}, {"05", "商业医疗保险"}, {"06", "全公费"}, {"07", "全自费"},
             {"08", "其他社会保险"}, {"99", "其他"}});
    addList(seed, "病人类型代码", {{"1", "门诊"}, {"2", "急诊"}, {"3", "其他医疗机构转入"}, {"9", "其他"}});
    addList(seed, "入院情况", {{"1", "危"}, {"2", "急"}, {"3", "一般"}});
    addList(seed, "发病节气",
            {{"01", "立春"}, {"02", "雨水"}, {"03", "惊蛰"}, {"04", "春分"}, {"05", "清明"}, {"06", "谷雨"},
             {"07", "立夏"}, {"08", "小满"}, {"09", "芒种"}, {"10", "夏至"}, {"11", "小暑"}, {"12", "大暑"},
             {"13", "立秋"}, {"14", "处暑"}, {"15", "白露"}, {"16", "秋分"}, {"17", "寒露"}, {"18", "霜降"},
             {"19", "立冬"}, {"20", "小雪"}, {"21", "大雪"}, {"22", "冬至"}, {"23", "小寒"}, {"24", "大寒"}});
    addList(seed, "病史陈述人", {{"1", "患者本人"}, {"2", "家属"}, {"3", "其他知情人"}});
    addList(seed, "可靠程度", {{"1", "可靠"}, {"2", "基本可靠"}, {"3", "不可靠"}});
    return seed;
}

} // namespace

// A list for a further table needs its own Seed here; a further list of Emr_DataValues only needs
// another addList call.
QList<Seed> codeLists()
{
    return {occupations(), provinces(), dataValues()};
}

} // namespace EmrSchema::Definition
