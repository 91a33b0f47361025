/*
 * Declares the tables for doctors' and nurses' records, their templates, and the elements and data
 * groups used in them. The column functions at the top hold the layouts that the shared tables
 * have in common with the patient, template and sub-template files; the static helpers take such a
 * layout and append what only the shared table carries. recordTables returns the tables of
 * records() followed by those of elements(). It is all data built anew on each call, so a change
 * to a common layout reaches every table made from it.
 */
#include "core/schema/schema_definition.h"

namespace EmrSchema::Definition {

// The 25 columns of a doctor's record in the order the patient file keeps them.
QList<Column> recordColumns()
{
    // ZYCS and RuYuanCount are separate columns. The indexes on EMR_BGBLB, here and in the index
    // lists, use RuYuanCount, so a search by ZYCS gets no help from them beyond ZYH.
    return {autoKey("BH"), integer("YwyNo"), integer("BLLX"), text("BLMC", 255), integer("JGBH"), integer("GSBH"),
            text("ZYH", 50), integer("ZYCS"), blob("BLNR"), blob("ZSK"), blob("XGHJ"), integer("DYBZ"),
            integer("GDBZ"), integer("GKBZ"), integer("QRBZ"), text("SZQM", 255), text("CJR", 40),
            dateTime("CJRQ"), text("ZHXGR", 40), dateTime("ZHXGRQ"), blob("Head"), blob("Headimage"),
            blob("Foot"), blob("Footimage"), integer("RuYuanCount")};
}

// What a saved record carries so that a seat saving over another's save is refused: the number of
// saves (XGBB), who stored the last one and when.
QList<Column> saveVersionColumns()
{
    // Both the doctors' and the nurses' record tables take these columns, but EMR_NURSEHULI picks
    // them by position, so their number and order matter there.
    return {integer("XGBB"), text("BBXGR", 40), dateTime("BBXGSJ")};
}

// The 22 columns of a record template in the order the template file keeps them.
QList<Column> templateColumns()
{
    return {autoKey("gsbh"), integer("kind"), text("kindbz", 50), text("GsMc", 50), integer("YWHDNO"),
            flag("issingle"), integer("SexFiter"), flag("AgeFiter"), integer("AgeFiterValues"), flag("ShFiter"),
            flag("PrintFiter"), flag("MustFiter"), flag("TimeFiter"), blob("GsRl"), integer("Sort"),
            text("Zhxgr", 50), dateTime("zhxgrq"), text("BZ", 200), text("PageHeadNo", 5),
            blob("BaseElenments"), blob("XML"), text("SpecialistName", 50)};
}

// Sub-template columns after the key, as the shared table and the sub-template file keep them.
QList<Column> subTemplateColumns()
{
    // The key is left out, so whoever builds a table from this list must put its own key column in
    // front, as records() does with SUBMBBH.
    return {integer("Kind"), text("SUBMBMC", 50), text("Zhxgr", 50), dateTime("zhxgrq"), text("BZ", 200),
            blob("SUBMB"), blob("XML"), flag("iszip"), text("Doc", 50), flag("DocEnable"), text("ksNo", 50),
            text("ksName", 50), integer("ywyNo"), text("ywy", 50), text("Py", 50), integer("sexfiter"),
            text("yhNO", 50), text("yhName", 50)};
}

// Gives Emr_BlGSNew and Emr_WebBlGSNew the same layout, so that a column added here appears in
// both.
static Table sharedTemplates(const char *name)
{
    QList<Column> columns = templateColumns();
    // These four exist only in the shared tables and follow the 22 common columns, making 26. Put
    // into templateColumns instead, they would change the template file's layout as well.
    columns << flag("showPageNo") << integer("CustPageNo") << flag("iszip") << integer("usecount");
    // The key list stays empty because gsbh, declared with autoKey, is the key already.
    return {name, columns, {}, {}, {{"YWHDNO"}}};
}

static QList<Table> records()
{
    QList<Column> record = recordColumns();
    // Two flags and the three save-version columns follow the 25 common ones, so EMR_BGBLB has 30
    // columns while the patient file keeps its 25.
    record << flag("showPageNo") << flag("iszip") << saveVersionColumns();
    // The key is a required text of up to 50 characters, not a counter, so whoever inserts a
    // sub-template must supply its SUBMBBH.
    QList<Column> subTemplate{required(text("SUBMBBH", 50))};
    subTemplate << subTemplateColumns();
    // A braced column list can't take in a whole list, so EMR_NURSEHULI names the save-version
    // columns one by one with [0], [1] and [2]. A fourth column in saveVersionColumns would reach
    // EMR_BGBLB by itself but would have to be added here by hand. The EMR_BGBLB index on ZYH,
    // RuYuanCount and BH must also match its entry in laterIndexes.
    return {
        {"EMR_BGBLB", record, {}, {}, {{"ZYH", "RuYuanCount", "BH"}, {"YwyNo"}, {"ZHXGRQ"}}},
        {"EMR_NURSEHULI",
         {autoKey("BH"), integer("ywyno"), text("zyh", 50), integer("ruyuancount"), text("BLMC", 255),
          integer("gsbh"), blob("BLNR"), blob("ZSK"), flag("iszip"), integer("GKBZ"), flag("showPageNo"),
          saveVersionColumns()[0], saveVersionColumns()[1], saveVersionColumns()[2]},
         {},
         {},
         {{"zyh", "ruyuancount"}, {"ywyno"}}},
        sharedTemplates("Emr_BlGSNew"),
        sharedTemplates("Emr_WebBlGSNew"),
        {"EMR_SUBMB", subTemplate, {"SUBMBBH"}, {}, {{"ksNo"}, {"yhNO"}}},
        {"Emr_KbMbSet", {autoKey("id"), text("kbno", 50), integer("mbno"), integer("sortno")}, {}, {}, {{"kbno"}}},
        {"Emr_Ywhd",
         {required(text("ywhdflbh", 7)), text("ywhdfl", 100), flag("enable"), flag("kszy"), text("ksbh", 50),
          integer("sort")},
         {"ywhdflbh"}},
        {"Emr_ywhdMx",
         {required(integer("id")), required(text("bh", 50)), text("mc", 100), flag("enable"), integer("sort"),
          text("MBBZ", 50)},
         {"bh"},
         {{"id"}}},
        {"EMR_BASEMB", {required(text("MBBZ", 50)), longText("DATEGROUP")}, {"MBBZ"}},
        {"Emr_DaGang",
         {autoKey("seq"), integer("mbno"), text("dagangno", 50), text("dagangname", 200)},
         {},
         {},
         {{"mbno"}}},
        {"Emr_DaGangNormal", {required(text("id", 50)), text("normaldagangname", 200)}, {"id"}},
        {"EMR_PAGEHEADERFOOTERMARK",
         {required(text("DocCode", 50)), text("DocName", 100), blob("DocContent"), integer("jibie"),
          integer("kind"), text("CJR", 50), dateTime("CJSJ"), blob("XML")},
         {"DocCode"}},
        {"EMR_CustPageSet", {autoKey("id"), text("kind", 50), integer("W"), integer("H")}},
        {"EMR_SYMBOL", {singleRowKey("BH"), blob("SYMBOL")}},
        {"EMR_BingAnRoot", {required(text("BH", 50)), text("LXBH", 50), text("MC", 50)}, {"BH"}},
        {"EMR_NURSEROOT", {required(text("BH", 50)), text("LXBH", 50), text("MC", 50)}, {"BH"}},
    };
}

static QList<Table> elements()
{
    // EMR_DataGroupInfo uses the same two key columns as the admissions table, so one admission
    // has at most one DataGroupXML. Emr_DataGroup has a text key such as S.01 and beside it a
    // required UID of six characters, which the seeds fill with a serial padded to exactly that
    // width.
    return {
        {"EMR_KEY",
         {required(text("KeyNo", 32)), text("KNAME", 200), integer("KeyKind"), longText("definestr"),
          longText("sperotstr"), text("inputmod", 20), flag("bemuset")},
         {"KeyNo"}},
        {"Emr_Keyvalues", {autoKey("seq"), text("KeyNo", 32), longText("KeyValues")}, {}, {}, {{"KeyNo"}}},
        {"EMR_BASICELEMENTTREE",
         {required(integer("id")), integer("ParentID"), flag("isDir"), text("caption", 200),
          integer("BasicElementTypeID"), flag("IsMultiSelect"), text("infofiled", 100), integer("theOrder")},
         {"id"},
         {},
         {{"ParentID"}}},
        {"EMR_BASICINPUTELEMENTINFO",
         {required(integer("BasicInputElementID")), longText("DefaultValue")},
         {"BasicInputElementID"}},
        {"EMR_BASICSELECTELEMENTITEMLIST",
         {autoKey("seq"), integer("BasicSelectElementID"), integer("idx"), longText("itemtext")},
         {},
         {{"BasicSelectElementID", "idx"}}},
        {"Emr_SomeDate", {autoKey("seq"), text("kind", 50), longText("valus")}},
        {"Emr_Groups",
         {required(text("guid", 32)), text("DataGroupID", 50), text("GroupName", 200), integer("powerkindNo")},
         {"guid"},
         {},
         {{"DataGroupID"}}},
        {"Emr_DataGroup",
         {required(text("EMR_DataGroupID", 50)), text("EMR_DataGroup", 200), flag("IsCustom"), flag("IsUse"),
          text("BelongDataGroupid", 50), required(text("UID", 6))},
         {"EMR_DataGroupID"},
         {{"UID"}}},
        {"EMR_DataGroupInfo",
         {required(text("ZhuYuanNo", 50)), required(integer("RuYuanCount")), longText("DataGroupXML")},
         {"ZhuYuanNo", "RuYuanCount"}},
        {"EMR_DataGroupMB",
         {autoKey("datagroupmbbh"), text("datagroupmbname", 200), integer("datagroupmbkind"),
          text("datagroupmbkeshiname", 200), text("datagroupmbsex", 10), text("datagroupmbnamepy", 200),
          text("datagroupmbpeoplename", 50), text("datagroupmbhospitalname", 200), longText("datagroupmbxml")}},
    };
}

QList<Table> recordTables()
{
    // The helper returns its list by value, so appending to it changes nothing outside this call.
    QList<Table> tables = records();
    tables << elements();
    return tables;
}

} // namespace EmrSchema::Definition
