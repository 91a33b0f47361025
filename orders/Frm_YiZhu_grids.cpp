/*
 * Drives the behaviour of both order grids: what can be edited and with which editor, which
 * choices a cell offers, how its captions and cells merge, and how a line is coloured. Nearly
 * everything hangs on the kind label in column 1, compared as full text. Selecting a cell prepares
 * its list and, on column 1, the layout; Enter in column 2 searches the kind's dictionary, opens
 * the help window if needed and fills the rest of the row. The two sheets use different column
 * numbers and partly different labels, so most methods branch on longTerm first.
 */
#include "orders/Frm_YiZhu.h"

#include "orders/Frm_helpwind.h"
#include "orders/ordergrid.h"

#include "platform/messageservice.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace {

using Table = TEmr_Yz::Table;

// The texts must equal the cell labels character for character, since they decide both the
// dictionary and the layout. Collecting uses the stored keys of LongTermDrugKinds instead, so a
// new kind needs both.
const QStringList longTermDrugLabels{"F:输液液体", "G:输液添加药", "I:肌肉注射药", "T:静脉注射药", "X:皮下注射药",
                                     "K:口服药", "W:雾化用药", "J:外用药及其它药"};
// Adds the N and D kinds, which the long-term list lacks.
const QStringList temporaryDrugLabels{"F:输液液体", "G:输液添加药", "I:肌肉注射药", "T:静脉注射药", "X:皮下注射药",
                                      "N:皮试用药", "K:口服药", "W:雾化用药", "D:出院带药", "J:外用药及其它药"};

// The one dictionary of a kind for search, help and fill; false for kinds without one.
bool kindTable(bool longTerm, const QString &label, Table *table, QString *itemType)
{
    // Cleared first, so that it stays empty for a dictionary that is not divided by item type.
    itemType->clear();
    if (longTerm) {
        // The wording differs between the sheets: "L:一般治疗项目" matches here but not below, where the
        // label is "L:一般治疗".
        if (longTermDrugLabels.contains(label))
            *table = Table::MZ_XDCFYP;
        else if (label == QStringLiteral("1:护理项目"))
            *table = Table::HLMC;
        else if (label == QStringLiteral("L:一般治疗项目"))
            *table = Table::ZLMC;
        else if (label == QStringLiteral("9:专科治疗"))
            *table = Table::ZKZLMC;
        else if (label == QStringLiteral("H:相关收费项目"))
            *table = Table::SFXMBZB;
        else if (label == QStringLiteral("E:医嘱套餐项目"))
            *table = Table::CQYZ_YZPDH;
        else if (label == QStringLiteral("Z:草药头"))
            *table = Table::CYCFMBH;
        else
            return false;
        return true;
    }
    // Three kinds share YJDX and are told apart by the item type: "1:化验" gives H, "2:特殊检查" gives J
    // and "R:特殊治疗" gives Z.
    if (temporaryDrugLabels.contains(label))
        *table = Table::MZ_XDCFYP;
    else if (label == QStringLiteral("1:化验") || label == QStringLiteral("2:特殊检查") || label == QStringLiteral("R:特殊治疗")) {
        *table = Table::YJDX;
        *itemType = label.left(1) == QLatin1String("1") ? QStringLiteral("H")
                                                         : (label.left(1) == QLatin1String("2") ? QStringLiteral("J")
                                                                                                : QStringLiteral("Z"));
    } else if (label == QStringLiteral("L:一般治疗"))
        *table = Table::ZLMC;
    else if (label == QStringLiteral("9:专科治疗"))
        *table = Table::ZKZLMC;
    else if (label == QStringLiteral("H:相关收费项目"))
        *table = Table::SFXMBZB;
    else if (label == QStringLiteral("E:医嘱套餐录入"))
        *table = Table::CQYZ_YZPDH;
    else
        return false;
    return true;
}

// Runs on a query of its own, so the result the caller is reading stays as it is.
QString departmentName(SqlSession &his, const QString &code)
{
    TQuery query;
    his.ExecSql(query, QStringLiteral("select KSMC from KB where BH = :bh"), {{QStringLiteral(":bh"), code}});
    return query.AsString(QStringLiteral("KSMC"));
}

} // namespace

// A line is frozen once its loaded record has a valid FLRQ. Row 0 and rows past the loaded list
// count as not frozen. Collecting skips frozen rows and Enter leaves them alone.
bool Tfm_YiZhu::isFrozen(bool longTerm, int row) const
{
    if (!Dictionaries || row < 1)
        return false;
    if (longTerm)
        return row <= Dictionaries->LongTermLoaded.size() && Dictionaries->LongTermLoaded[row - 1].FLRQ.isValid();
    return row <= Dictionaries->TemporaryLoaded.size() && Dictionaries->TemporaryLoaded[row - 1].FLRQ.isValid();
}

// A frozen row is closed in every column. In other rows the listed columns stay closed, among them
// the start time (13 or 17) that collecting later parses strictly.
bool Tfm_YiZhu::canEdit(bool longTerm, int row, int column) const
{
    if (isFrozen(longTerm, row))
        return false;
    static const QList<int> longTermFixed{0, 10, 11, 12, 13};
    static const QList<int> temporaryFixed{0, 12, 16, 17};
    return !(longTerm ? longTermFixed : temporaryFixed).contains(column);
}

// The answer depends on the column and, for a few columns, on the kind in column 1. It has to
// agree with the lists selectCell supplies, because a drop-down takes its choices from ComboItems.
int Tfm_YiZhu::editorType(bool longTerm, int column, int row) const
{
    using E = OrderGrid::Editor;
    OrderGrid *grid = longTerm ? AdvStringGrid1 : AdvStringGrid2;
    const QString label = grid->cell(1, row);
    if (longTerm) {
        // The same labels kindTable accepts for this sheet: their column 2 takes a search text
        // that Enter looks up. Other kinds choose from a list, so a kind added to one place
        // belongs in the other too.
        static const QStringList textItems{"1:护理项目", "L:一般治疗项目", "F:输液液体", "G:输液添加药", "I:肌肉注射药",
                                           "T:静脉注射药", "X:皮下注射药", "K:口服药", "W:雾化用药",
                                           "J:外用药及其它药", "9:专科治疗", "E:医嘱套餐项目", "H:相关收费项目",
                                           "Z:草药头"};
        switch (column) {
        case 0: return int(E::Number);
        case 1: return int(E::DropDownList);
        case 2: return int(textItems.contains(label) ? E::Text : E::DropDownList);
        case 4: return int(E::DropDownList);
        // For the herbal heading this column is a usage, not an amount, and collecting reads it
        // that way.
        case 5: return int(label == QStringLiteral("Z:草药头") ? E::DropDownList : E::PositiveNumber);
        case 7:
        case 10: return int(E::DropDownCombo);
        case 8:
        case 9: return int(E::CheckBox);
        default: return int(E::Text);
        }
    }
    // Here the list names the exceptions. The empty label belongs to it, so a row without a kind
    // gets the editable drop-down.
    static const QStringList comboItems{"C:皮试", "Y:草药药品项", ""};
    switch (column) {
    case 0: return int(E::Number);
    case 1:
    case 3: return int(E::DropDownList);
    case 2: return int(comboItems.contains(label) ? E::DropDownCombo : E::Text);
    case 4: return int(E::PositiveNumber);
    case 10: return int(E::DropDownCombo);
    case 13:
    case 14:
    case 15: return int(E::CheckBox);
    default: return int(E::Text);
    }
}

// Connects both grids to the shared answers. Each lambda copies longTerm, as the loop variable is
// gone when the grid calls.
void Tfm_YiZhu::setGridCallbacks()
{
    for (OrderGrid *grid : {AdvStringGrid1, AdvStringGrid2}) {
        const bool longTerm = grid == AdvStringGrid1;
        OrderGridModel::Callbacks cells;
        // The argument order varies: canEdit and cellColor take row before column, while validate,
        // editorType and selectCell take column before row. Both are plain ints, so a swap would
        // compile.
        cells.canEdit = [this, longTerm](int row, int column) { return canEdit(longTerm, row, column); };
        cells.cellColor = [this, longTerm](int row, int column) { return cellColor(longTerm, row, column); };
        // The caption row is centred at the top; data rows give an empty alignment.
        cells.alignment = [](int row, int) {
            return row == 0 ? Qt::Alignment(Qt::AlignHCenter | Qt::AlignTop) : Qt::Alignment();
        };
        cells.validate = [this, longTerm](int column, int row, QString &value) {
            return validate(longTerm, column, row, value);
        };
        grid->setCellCallbacks(cells);
        OrderGrid::Callbacks view;
        view.editorType = [this, longTerm](int column, int row) {
            return OrderGrid::Editor(editorType(longTerm, column, row));
        };
        view.selectCell = [this, longTerm](int column, int row) { selectCell(longTerm, column, row); };
        view.enterKey = [this, longTerm]() { return enterKey(longTerm); };
        view.autoAdvance = [this, longTerm](int oldRow, int, int newRow, int, bool appended) {
            autoAdvance(longTerm, oldRow, newRow, appended);
        };
        grid->setCallbacks(view);
    }
}

// Prepares a cell as it is entered: default values first, then the layout, then the list for the
// editor.
void Tfm_YiZhu::selectCell(bool longTerm, int column, int row)
{
    if (!Dictionaries || row < 1)
        return;
    OrderGrid *grid = longTerm ? AdvStringGrid1 : AdvStringGrid2;
    const TEmr_Yz &d = *Dictionaries;
    if (longTerm) {
        // Entering the usage column fills an empty amount from the SL of the usage already there.
        // An amount that is present is kept, and a frozen line is not touched.
        if (column == 4 && !isFrozen(true, row) && grid->cell(5, row).trimmed().isEmpty()) {
            TQuery query;
            m_his.ExecSql(query, QStringLiteral("select SL from YF where MC = :mc"),
                          {{QStringLiteral(":mc"), grid->cell(4, row)}});
            grid->setCell(5, row, query.AsString(QStringLiteral("SL")));
        }
        // The layout follows the kind the row has at this moment, so returning to column 1 brings
        // the captions back in line with this row.
        if (column == 1)
            LongTermLayout(grid->cell(1, row), row);
        // Without clearing, a column that has no list would keep the choices of the cell before.
        grid->ComboItems.clear();
        // In column 2 Enter belongs to enterKey, which searches and places the cursor itself.
        grid->AdvanceOnEnter = column != 2;
        const QString label = grid->cell(1, row);
        if (column == 1)
            grid->ComboItems = d.LongTermKinds;
        else if (column == 2 && label == QStringLiteral("1:护理项目"))
            grid->ComboItems = d.NursingLevels;
        else if (column == 2 && label == QStringLiteral("2:饮食类型")) {
            // An empty diet cell gets "普食" just by being entered, unless the line is frozen.
            grid->ComboItems = d.DietTypes;
            if (grid->cell(2, row).isEmpty() && !isFrozen(true, row))
                grid->setCell(2, row, QStringLiteral("普食"));
        } else if (column == 2 && label == QStringLiteral("3:病情状况"))
            grid->ComboItems = QStringList{"病危", "病重"};
        else if (column == 4)
            grid->ComboItems = label == QStringLiteral("Z:草药头") ? d.HerbalUsages : d.Usages;
        else if (column == 5 && label == QStringLiteral("Z:草药头"))
            grid->ComboItems = d.Usages;
        else if (column == 7)
            grid->ComboItems = d.Frequencies;
        return;
    }
    // The temporary sheet has its usages in column 3 and frequencies in column 10, where the
    // long-term one has them in 4 and 7.
    grid->ComboItems.clear();
    if (column == 1)
        TemporaryLayout(grid->cell(1, row), row);
    grid->AdvanceOnEnter = column != 2;
    if (column == 1)
        grid->ComboItems = d.TemporaryKinds;
    else if (column == 2 && grid->cell(1, row) == QStringLiteral("C:皮试"))
        grid->ComboItems = d.SkinTestDrugs;
    else if (column == 3)
        grid->ComboItems = d.Usages;
    else if (column == 10)
        grid->ComboItems = d.Frequencies;
}

namespace {

// A run of cells from its first column: {2, 3} covers columns 2, 3 and 4.
struct Merge { int column, width; QString caption; };
// The captions go to row 0; the pairs are first column and width in the order's own row.
struct Shape { QList<Merge> captions; QList<QPair<int, int>> data; };

// The caption row and the merged data cells of a long-term line of one kind; false for a kind with
// no shape of its own.
bool longTermShape(const QString &label, Shape *found)
{
    // The captions of each shape fill columns 2 to 6, so their widths add up to 5, as 2 + 1 + 2
    // for a drug. A new shape should do the same, or part of the previous kind's caption stays
    // visible.
    Shape &shape = *found;
    const QList<Merge> drug{{2, 2, "药品"}, {4, 1, "用法"}, {5, 2, "用量"}};
    // The data merge can be narrower than the caption: here the caption spans columns 2 to 4 but
    // the cell just 2 and 3, which leaves column 4 free for the usage.
    if (label == QStringLiteral("1:护理项目"))
        shape = {{{2, 3, "护理级别"}, {5, 2, "每日计价"}}, {{2, 2}}};
    else if (label == QStringLiteral("2:饮食类型"))
        shape = {{{2, 5, "饮食类型"}}, {{2, 5}}};
    else if (label == QStringLiteral("E:医嘱套餐项目"))
        shape = {{{2, 5, "医嘱片段"}}, {{2, 5}}};
    else if (label == QStringLiteral("3:病情状况"))
        shape = {{{2, 5, "病情状况"}}, {{2, 5}}};
    else if (label == QStringLiteral("L:一般治疗项目"))
        shape = {{{2, 3, "一般治疗项目"}, {5, 2, "每日计价"}}, {{2, 2}}};
    else if (longTermDrugLabels.contains(label))
        shape = {drug, {{2, 2}}};
    else if (label == QStringLiteral("9:专科治疗"))
        shape = {{{2, 1, "专科治疗"}, {3, 1, "执行科室"}, {4, 3, "每日计价"}}, {}};
    else if (label == QStringLiteral("Z:草药头"))
        shape = {{{2, 2, "药品"}, {4, 1, "用法"}, {5, 2, "频度"}}, {{2, 2}, {5, 2}}};
    else if (label == QStringLiteral("Y:草药药品项"))
        shape = {{{2, 3, "药品"}, {5, 2, "用量"}}, {{2, 3}}};
    else if (label == QStringLiteral("H:相关收费项目"))
        shape = {{{2, 3, "相关收费项目编号"}, {5, 2, "用量"}}, {{2, 3}}};
    else if (label == QStringLiteral("Q:其他"))
        shape = {{{2, 5, "其他项目"}}, {{2, 5}}};
    else
        return false;
    return true;
}

} // namespace

void Tfm_YiZhu::LongTermRowMerges(const QString &label, int row)
{
    OrderGridModel *cells = AdvStringGrid1->cells();
    Shape shape;
    // A kind without a shape leaves before the splits, so the merges of its row stay as they are.
    if (!longTermShape(label, &shape))
        return;
    // Data merges start at column 2 or 5 in every shape, so splitting these two undoes whatever an
    // earlier kind left.
    cells->split(row, 2);
    cells->split(row, 5);
    for (const auto &range : shape.data)
        cells->merge(row, range.first, range.second);
}

// There is one caption row for the whole sheet, so it shows the captions of the row laid out last.
// Old merges must be split before new ones are made, since kinds differ in where theirs start.
void Tfm_YiZhu::LongTermLayout(const QString &label, int row)
{
    OrderGridModel *cells = AdvStringGrid1->cells();
    // This comes before the shape lookup, so a row of a kind without a shape still loses its merge
    // at column 2.
    cells->split(row, 2);
    Shape shape;
    if (!longTermShape(label, &shape))
        return;
    // Captions can also start at 3 and 4, as for "9:专科治疗", so more columns are split here than in
    // the data row.
    for (int column : {2, 3, 4, 5})
        cells->split(0, column);
    cells->split(row, 5);
    for (const Merge &merge : shape.captions) {
        if (merge.width > 1)
            cells->merge(0, merge.column, merge.width);
        cells->setCell(0, merge.column, merge.caption);
    }
    for (const auto &range : shape.data)
        cells->merge(row, range.first, range.second);
}

// Does for the temporary sheet what LongTermLayout does for the other, but splits caption and data
// row before looking at the label. An unknown kind therefore ends with both split and the caption
// texts unchanged.
void Tfm_YiZhu::TemporaryLayout(const QString &label, int row)
{
    OrderGridModel *cells = AdvStringGrid2->cells();
    // These are the three columns where a merge wider than one cell can start on this sheet.
    for (int column : {2, 4, 7}) {
        cells->split(0, column);
        cells->split(row, column);
    }
    struct Merge { int column, width; QString caption; };
    QList<Merge> captions;
    QList<QPair<int, int>> data;
    // The captions shared by looked-up items fill columns 2 to 9: widths 2, 3, 2 and 1.
    const auto item = [&captions](const QString &caption) {
        captions = {{2, 2, caption}, {4, 3, "数量"}, {7, 2, "单位"}, {9, 1, "执行科室"}};
    };
    if (label == QStringLiteral("1:化验") || label == QStringLiteral("2:特殊检查") || label == QStringLiteral("R:特殊治疗")
        || label == QStringLiteral("H:相关收费项目")) {
        // mid(2) drops the letter and colon, so "R:特殊治疗" is captioned "特殊治疗"; the other two have
        // wording of their own.
        item(label == QStringLiteral("H:相关收费项目") ? QStringLiteral("相关收费项目编号")
             : (label == QStringLiteral("1:化验") ? QStringLiteral("化验项目") : label.mid(2)));
        data = {{2, 2}, {4, 3}, {7, 2}};
    } else if (label == QStringLiteral("L:一般治疗") || label == QStringLiteral("9:专科治疗")) {
        // Columns 2 and 3 stay separate in the data row although one caption covers both, because
        // column 3 holds the usage.
        item(label.mid(2));
        data = {{4, 3}, {7, 2}};
    } else if (temporaryDrugLabels.contains(label)) {
        captions = {{2, 1, "药品"}, {3, 1, "用法"}, {4, 1, "每次用量"}, {5, 1, "单位"},
                    {6, 1, "几日量"}, {7, 1, "申领总量"}, {8, 1, "单位"}};
    } else if (label == QStringLiteral("Q:其他") || label == QStringLiteral("C:皮试")
               || label == QStringLiteral("E:医嘱套餐录入")) {
        // One cell runs from column 2 through 9.
        captions = {{2, 8, label == QStringLiteral("E:医嘱套餐录入") ? QStringLiteral("医嘱片段录入") : label.mid(2)}};
        data = {{2, 8}};
    } else {
        return;
    }
    for (const Merge &merge : captions) {
        if (merge.width > 1)
            cells->merge(0, merge.column, merge.width);
        cells->setCell(0, merge.column, merge.caption);
    }
    for (const auto &range : data)
        cells->merge(row, range.first, range.second);
}

// Turns the search text in column 2 into a filled line. It returns false where it does nothing,
// that is outside column 2, in the caption row or on a frozen line, and true once it has dealt
// with the key, even if nothing was found.
bool Tfm_YiZhu::enterKey(bool longTerm)
{
    OrderGrid *grid = longTerm ? AdvStringGrid1 : AdvStringGrid2;
    const int row = grid->currentRowNo();
    if (!Dictionaries || grid->currentColumnNo() != 2 || row < 1 || isFrozen(longTerm, row))
        return false;
    const QString label = grid->cell(1, row);
    Table table;
    QString itemType;
    // Kinds without a dictionary have nothing to search: diet and condition move on to the
    // frequency column, and a skin test gets "次" as its frequency.
    if (!kindTable(longTerm, label, &table, &itemType)) {
        if (longTerm && (label == QStringLiteral("2:饮食类型") || label == QStringLiteral("3:病情状况")))
            grid->setCurrentCell(7, row);
        else if (!longTerm && label == QStringLiteral("C:皮试"))
            grid->setCell(10, row, QStringLiteral("次"));
        return true;
    }
    QString text = grid->cell(2, row).toUpper();
    if (text.trimmed().isEmpty())
        return true;
    // A result of -1 ends with a message and 2 lets the user choose in the help window. After any
    // other result text goes on as it stands, so it has to hold the item's code by then.
    const int found = Dictionaries->FindByPinyin(table, text, itemType);
    if (found == -1) {
        MessageService::inform(QString(), QStringLiteral("无效数据"));
        return true;
    }
    if (found == 2) {
        Tfm_helpwind help(this, m_his, label, text);
        // Cancelling the choice leaves the row as typed.
        if (help.exec() != QDialog::Accepted)
            return true;
        text = help.ChosenCode;
    }
    fillFromItem(longTerm, row, label, text);
    return true;
}

// Reads the chosen item by its code and writes name, unit and starting values into the row, then
// moves the cursor to the next cell to fill. The label must be one kindTable knows, because its
// answer is not checked here and table would be left unset; enterKey has made that test.
void Tfm_YiZhu::fillFromItem(bool longTerm, int row, const QString &label, const QString &code)
{
    OrderGrid *grid = longTerm ? AdvStringGrid1 : AdvStringGrid2;
    // Values set by the program are to count as a change to the line just as typed ones do.
    grid->cells()->markEdited(row);
    Table table;
    QString itemType;
    kindTable(longTerm, label, &table, &itemType);
    TQuery item;
    const SqlParams key{{QStringLiteral(":code"), code}};
    // Drugs are keyed by YPBH, not BH. The unit table is joined twice, for the dose unit and the
    // stock unit, and the left joins keep the drug even if a unit has no entry.
    if (table == Table::MZ_XDCFYP) {
        m_his.ExecSql(item,
                      QStringLiteral("select d.SPMC, u.MC as JLDWMC, k.MC as KCDWMC from MZ_XDCFYP d left join "
                                     "YPDW u on u.BH = d.JLDW left join YPDW k on k.BH = d.KCDW where "
                                     "d.YPBH = :code"),
                      key);
    } else {
        m_his.ExecSql(item, QStringLiteral("select * from %1 where BH = :code").arg(TEmr_Yz::TableName(table)),
                      key);
    }
    // After a failed read no cell is changed and the cursor stays where it is.
    if (item.Failed())
        return;
    const auto value = [&item](const char *column) { return item.AsString(QString::fromLatin1(column)); };
    if (longTerm) {
        switch (table) {
        case Table::HLMC:
        case Table::ZLMC:
            grid->setCell(2, row, value("MC"));
            grid->setCell(6, row, value("DW"));
            grid->setCell(4, row, QStringLiteral("qd"));
            grid->setCell(5, row, QStringLiteral("1"));
            break;
        case Table::MZ_XDCFYP:
            grid->setCell(2, row, value("SPMC"));
            grid->setCell(4, row, QStringLiteral("qd"));
            grid->setCell(5, row, QStringLiteral("1"));
            grid->setCell(6, row, value("JLDWMC"));
            break;
        // Differs from the plain treatments by the department, whose code is turned into a name
        // because collecting looks the name up again.
        case Table::ZKZLMC:
            grid->setCell(2, row, value("MC"));
            grid->setCell(6, row, value("DW"));
            grid->setCell(4, row, QStringLiteral("qd"));
            grid->setCell(3, row, departmentName(m_his, value("KB")));
            grid->setCell(5, row, QStringLiteral("1"));
            break;
        case Table::SFXMBZB:
            grid->setCell(2, row, value("MC"));
            grid->setCell(6, row, value("DW"));
            grid->setCell(5, row, QStringLiteral("1"));
            break;
        // A package writes its name to column 6 and goes straight to the frequency, skipping usage
        // and amount.
        case Table::CQYZ_YZPDH:
            grid->setCell(6, row, value("MC"));
            grid->setCurrentCell(7, row);
            return;
        // Of the tables kindTable gives for this sheet just CYCFMBH is left, and its name column
        // is CFMC.
        default:
            grid->setCell(2, row, value("CFMC"));
            break;
        }
        grid->setCurrentCell(4, row);
        return;
    }
    // Here the unit of an item goes to column 7, a usage to 3 and the department to 9.
    switch (table) {
    case Table::YJDX:
    case Table::ZKZLMC:
        grid->setCell(2, row, value("MC"));
        grid->setCell(7, row, value("DW"));
        // The examination items of YJDX get no usage filled in.
        if (table == Table::ZKZLMC)
            grid->setCell(3, row, QStringLiteral("qd"));
        grid->setCell(9, row, departmentName(m_his, value("KB")));
        grid->setCell(5, row, QStringLiteral("1"));
        break;
    case Table::ZLMC:
        grid->setCell(2, row, value("MC"));
        grid->setCell(7, row, value("DW"));
        grid->setCell(3, row, QStringLiteral("qd"));
        grid->setCell(5, row, QStringLiteral("1"));
        break;
    case Table::SFXMBZB:
        grid->setCell(2, row, value("MC"));
        grid->setCell(7, row, value("DW"));
        grid->setCell(5, row, QStringLiteral("1"));
        break;
    // Starts with one unit per dose for one day and a total of one. Column 5 shows the dose unit
    // and column 8 the stock unit, which can differ.
    case Table::MZ_XDCFYP:
        grid->setCell(2, row, value("SPMC"));
        grid->setCell(3, row, QStringLiteral("qd"));
        grid->setCell(4, row, QStringLiteral("1"));
        grid->setCell(5, row, value("JLDWMC"));
        grid->setCell(6, row, QStringLiteral("1"));
        grid->setCell(7, row, QStringLiteral("1"));
        grid->setCell(8, row, value("KCDWMC"));
        break;
    // Just the package table reaches this branch; it skips to the frequency in column 10.
    default:
        grid->setCell(9, row, value("MC"));
        grid->setCurrentCell(10, row);
        return;
    }
    grid->setCurrentCell(4, row);
}

// Moving within a row changes nothing. On a row change the numbers are refreshed, and a row that
// was just appended also gets its check boxes and its stamp.
void Tfm_YiZhu::autoAdvance(bool longTerm, int oldRow, int newRow, bool appended)
{
    if (oldRow == newRow)
        return;
    OrderGrid *grid = longTerm ? AdvStringGrid1 : AdvStringGrid2;
    grid->renumber();
    if (!appended)
        return;
    giveCheckBoxes(grid, newRow);
    stampRow(grid, newRow);
}

bool Tfm_YiZhu::validate(bool longTerm, int column, int row, QString &value)
{
    bool valid = true;
    // An added drug needs an infusion line directly above. The refused value is emptied, so the
    // cell does not keep a kind that breaks this order.
    if (column == 1 && value == QStringLiteral("G:输液添加药") && !CanHoldAddedDrug(row)) {
        MessageService::inform(QString(), QStringLiteral("输液添加药必须跟在输液液体后"));
        value.clear();
        valid = false;
    }
    OrderGrid *grid = longTerm ? AdvStringGrid1 : AdvStringGrid2;
    // Stamps a row when its kind is entered and the cell collected as the ordering doctor (11 or
    // 12) is empty. This covers rows that autoAdvance did not append; a present stamp is not
    // replaced.
    if (column == 1 && grid->cell(longTerm ? 11 : 12, row).isEmpty())
        stampRow(grid, row);
    return valid;
}

// Row 0 is grey, and below it just loaded lines get a colour. An invalid QColor means there is
// none to give.
QColor Tfm_YiZhu::cellColor(bool longTerm, int row, int) const
{
    if (row == 0)
        return QColor(128, 128, 128);
    if (!Dictionaries)
        return QColor();
    QString state;
    bool frozen = false;
    if (longTerm && row <= Dictionaries->LongTermLoaded.size()) {
        state = Dictionaries->LongTermLoaded[row - 1].ZT;
        frozen = Dictionaries->LongTermLoaded[row - 1].FLRQ.isValid();
    } else if (!longTerm && row <= Dictionaries->TemporaryLoaded.size()) {
        state = Dictionaries->TemporaryLoaded[row - 1].ZT;
        frozen = Dictionaries->TemporaryLoaded[row - 1].FLRQ.isValid();
    } else {
        return QColor();
    }
    // On the long-term sheet frozen wins over the state; on the temporary one C and T win. A
    // frozen line with state C is thus grey on the first and red on the second.
    if (frozen && (longTerm || (state != QLatin1String("C") && state != QLatin1String("T"))))
        return QColor(128, 128, 128);
    if (state == QLatin1String("C"))
        return QColor(255, 0, 0);
    if (state == QLatin1String("T"))
        return QColor(0, 255, 255);
    return QColor();
}

// Looks at the sheet of CurrentPage, so it answers for the visible grid.
bool Tfm_YiZhu::CanHoldAddedDrug(int row)
{
    OrderGrid *grid = CurrentPage == 1 ? AdvStringGrid2 : AdvStringGrid1;
    // Row 1 has only the caption above it, so it can never hold an added drug.
    if (row - 1 < 1)
        return false;
    // An added drug above is accepted too, which lets several follow one infusion: F, G, G passes,
    // but a G below a K does not.
    const QString above = grid->cell(1, row - 1);
    return above == QStringLiteral("G:输液添加药") || above == QStringLiteral("F:输液液体");
}
