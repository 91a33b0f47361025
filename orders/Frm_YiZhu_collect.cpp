/*
 * Turns the rows typed into the two order grids into records for saving, and takes a line out of a
 * sheet. A collecting pass empties its save list, walks the data rows from 1, passes over frozen
 * and blank ones and stops at the first row that is refused, with the cursor on the offending cell
 * where the input is at fault. Grid and loaded list are tied by position alone: row n is entry n -
 * 1, and a row past the end of the list is a new line. Deleting therefore has to shorten both
 * together.
 */
#include "orders/Frm_YiZhu.h"

#include "orders/ordergrid.h"

#include "platform/messageservice.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace {

// Check box state in the "1"/"0" text form the records hold.
QString tick(OrderGrid *grid, int column, int row)
{
    return grid->cells()->isChecked(row, column) ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// CurrentPage must be 0 here, because CollectRow picks the sheet by the page and not by the
// caller. On false the list may already hold the rows before the refused one, so it is not a
// complete sheet.
bool Tfm_YiZhu::CollectLongTermRows()
{
    Dictionaries->LongTermToSave.clear();
    for (int row = 1; row < AdvStringGrid1->rowCountAll(); ++row)
        if (!isFrozen(true, row) && !rowIsBlank(AdvStringGrid1, row) && !CollectRow(row))
            return false;
    return true;
}

// The counterpart for the second grid needs CurrentPage to be other than 0, for the same reason.
bool Tfm_YiZhu::CollectTemporaryRows()
{
    Dictionaries->TemporaryToSave.clear();
    for (int row = 1; row < AdvStringGrid2->rowCountAll(); ++row)
        if (!isFrozen(false, row) && !rowIsBlank(AdvStringGrid2, row) && !CollectRow(row))
            return false;
    return true;
}

bool Tfm_YiZhu::CollectRow(int row)
{
    return CurrentPage == 0 ? collectLongTerm(row) : collectTemporary(row);
}

// Column 0 does not count, but every other column does, even those the user cannot edit. An
// unticked check box is no content; a ticked one makes the row non-blank even if its text cells
// are empty.
bool Tfm_YiZhu::rowIsBlank(OrderGrid *grid, int row) const
{
    for (int column = 1; column < grid->cells()->columnCount(); ++column) {
        if (grid->cells()->isCheckBox(row, column)) {
            if (grid->cells()->isChecked(row, column))
                return false;
        } else if (!grid->cell(column, row).trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

// The result is always false, so a check can report, move the cursor and leave in one return
// statement.
bool Tfm_YiZhu::fail(OrderGrid *grid, int row, int column, const QString &text)
{
    MessageService::inform(QString(), text);
    grid->setCurrentCell(column, row);
    return false;
}

// False means the lookup itself failed. A name that is not found still returns true, so a caller
// that requires the value has to test the result for emptiness afterwards.
bool Tfm_YiZhu::code(OrderGrid *grid, int row, TEmr_Yz::Table table, int column, QString *result)
{
    TEmr_Yz::Outcome outcome;
    const QString text = grid->cell(column, row);
    *result = Dictionaries->CodeOfName(table, text, &outcome);
    // A usage the list lacks (the entry fills in "qd") is kept as it stands, so that the line reads
    // back as it was written.
    if (outcome == TEmr_Yz::Outcome::NotFound && table == TEmr_Yz::Table::YF)
        *result = text.trimmed();
    return outcome != TEmr_Yz::Outcome::Failed;
}

// Empty text counts as 0 and passes; "2.5" gives 2.5, while "2片" is refused. Callers that need an
// amount must check for an empty cell first.
bool Tfm_YiZhu::number(OrderGrid *grid, int row, int column, double *result)
{
    const QString text = grid->cell(column, row).trimmed();
    bool ok = true;
    *result = text.isEmpty() ? 0 : text.toDouble(&ok);
    return ok || fail(grid, row, column, QStringLiteral("请输入数字"));
}

// Finds the drug by its trade name and hands back code, dose and dose unit. A failed query returns
// false without a message. kcdw may be null, as it is for the long-term sheet.
bool Tfm_YiZhu::drugRow(OrderGrid *grid, int row, const QString &name, QString *yp, double *jl, QString *jldw,
                        QString *kcdw)
{
    const QString statement = QStringLiteral("select YPBH, JL, JLDW, KCDW from MZ_XDCFYP where SPMC = :spmc");
    TQuery &query = Dictionaries->Statement(statement);
    m_his.ExecSql(query, statement, {{QStringLiteral(":spmc"), name}});
    if (query.Failed())
        return false;
    *yp = query.AsString(QStringLiteral("YPBH"));
    *jl = query.AsFloat(QStringLiteral("JL"));
    *jldw = query.AsString(QStringLiteral("JLDW"));
    if (kcdw)
        *kcdw = query.AsString(QStringLiteral("KCDW"));
    return true;
}

bool Tfm_YiZhu::collectLongTerm(int row)
{
    using T = TEmr_Yz::Table;
    OrderGrid *g = AdvStringGrid1;
    const TEmr_Yz &d = *Dictionaries;
    // With three loaded lines, row 3 reads entry 2 and row 4 gives null. A null here marks a new
    // line, which keeps HH 0 and takes the default states further down.
    const TCzDate *loaded = row <= d.LongTermLoaded.size() ? &d.LongTermLoaded[row - 1] : nullptr;
    TCzDate r;
    r.ZYH = InpatientNo;
    r.LOGNO = QString::number(AdmissionCount);
    r.HH = loaded ? loaded->HH : 0;
    // The text has to match TimeFormat exactly, otherwise the date is invalid and the row is
    // refused.
    r.KSSJ = QDateTime::fromString(g->cell(13, row).trimmed(), QLatin1String(TimeFormat));
    if (!r.KSSJ.isValid())
        return fail(g, row, 13, QStringLiteral("开始医嘱时间有误"));
    r.KSYS = g->cell(11, row);
    // From here on the branches compare the stored key KindText returns, not the label shown in
    // the cell.
    r.YZXM = TEmr_Yz::KindText(true, false, g->cell(1, row));
    if (r.YZXM.isEmpty())
        return fail(g, row, 1, QStringLiteral("医嘱项目不能为空!"));
    const QString &k = r.YZXM;
    if (k == QLatin1String("1")) {
        if (!code(g, row, T::HLMC, 2, &r.HLJB))
            return false;
        if (r.HLJB.isEmpty())
            return fail(g, row, 2, QStringLiteral("护理级别不能不空"));
        // For this kind YP carries the unit text of column 6, not a drug code; kind 4 does the
        // same.
        r.YP = g->cell(6, row);
    } else if (k == QLatin1String("2")) {
        if (!code(g, row, T::YSMC, 2, &r.YS))
            return false;
        if (r.YS.isEmpty())
            return fail(g, row, 2, QStringLiteral("饮食不能不空"));
    } else if (k == QLatin1String("3")) {
        // Only the two texts selectCell offers are accepted: "病危" becomes 2, "病重" becomes 1, and
        // anything else is refused.
        const QString state = g->cell(2, row);
        r.BQ = state == QStringLiteral("病危") ? QStringLiteral("2")
                                              : (state == QStringLiteral("病重") ? QStringLiteral("1") : QString());
        if (r.BQ.isEmpty())
            return fail(g, row, 2, QStringLiteral("病情状况"));
    } else if (k == QLatin1String("4")) {
        if (!code(g, row, T::ZLMC, 2, &r.ZL))
            return false;
        if (r.ZL.isEmpty())
            return fail(g, row, 2, QStringLiteral("治疗不能为空"));
        r.YP = g->cell(6, row);
    } else if (k == QLatin1String("9")) {
        // The treatment is required, but a department or usage that is not found does not stop the
        // line.
        if (!code(g, row, T::ZKZLMC, 2, &r.ZKZL) || !code(g, row, T::KB, 3, &r.ZXKS))
            return false;
        if (r.ZKZL.isEmpty())
            return fail(g, row, 2, QStringLiteral("专科治疗不能为空"));
        if (!code(g, row, T::YF, 4, &r.YF) || !number(g, row, 5, &r.YL))
            return false;
    } else if (k == QLatin1String("E")) {
        if (!code(g, row, T::CQYZ_YZPDH, 2, &r.YP))
            return false;
    } else if (k == QLatin1String("Z")) {
        // This kind reads its coded usage from column 5, which holds a usage list instead of an
        // amount, and keeps column 4 as plain text in QT.
        if (!code(g, row, T::CYCFMBH, 2, &r.YP) || !code(g, row, T::YF, 5, &r.YF))
            return false;
        r.QT = g->cell(4, row);
    }
    if (LongTermDrugKinds().contains(k)) {
        if (g->cell(2, row).isEmpty())
            return fail(g, row, 2, QStringLiteral("药品不能为空"));
        if (g->cell(4, row).isEmpty())
            return fail(g, row, 4, QStringLiteral("用法不能为空"));
        // Without this test number() would accept the empty amount as 0.
        if (g->cell(5, row).isEmpty())
            return fail(g, row, 5, QStringLiteral("用量不能为空"));
        if (!drugRow(g, row, g->cell(2, row), &r.YP, &r.JL, &r.JLDW, nullptr) || !code(g, row, T::YF, 4, &r.YF)
            || !number(g, row, 5, &r.YL))
            return false;
    } else if (k == QLatin1String("C")) {
        // The fee item must resolve to a code. Its unit is the text of column 6, whereas a drug's
        // JLDW comes from the drug table.
        if (!code(g, row, T::SFXMBZB, 2, &r.YP))
            return false;
        if (r.YP.isEmpty())
            return fail(g, row, 2, QStringLiteral("药品不能为空"));
        if (!number(g, row, 5, &r.YL))
            return false;
        r.JLDW = g->cell(6, row);
    }
    // Kinds 1 and 4 share these two columns, so they are read once here after their own checks.
    if ((k == QLatin1String("1") || k == QLatin1String("4")) && (!code(g, row, T::YF, 4, &r.YF) || !number(g, row, 5, &r.YL)))
        return false;
    r.BZ = g->cell(7, row);
    r.ZBBZ = tick(g, 8, row);
    r.JJBZ = tick(g, 9, row);
    // Values not read from this grid are carried over from the loaded record, so that editing a
    // line does not reset them. A new line starts with "N" and "1".
    r.ZT = loaded ? loaded->ZT : QStringLiteral("N");
    r.YXBZ = loaded ? loaded->YXBZ : QStringLiteral("1");
    r.XGSFXMBH = loaded ? loaded->XGSFXMBH : QString();
    r.SYDS = loaded ? loaded->SYDS : QString();
    // A new kind 5 line is tied to the line above it: a kind 6 line gives its own HH, another line
    // passes on the DSYHH it has. With three loaded lines, row 4 takes its link from entry 2. Row
    // 5 gets none here, since the new line above it still has HH 0.
    if (!loaded && k == QLatin1String("5") && row > 1 && row - 1 <= d.LongTermLoaded.size()) {
        const TCzDate &above = d.LongTermLoaded[row - 2];
        r.DSYHH = above.YZXM == QLatin1String("6") ? above.HH : above.DSYHH;
    }
    Dictionaries->LongTermToSave.append(r);
    return true;
}

bool Tfm_YiZhu::collectTemporary(int row)
{
    using T = TEmr_Yz::Table;
    OrderGrid *g = AdvStringGrid2;
    const TEmr_Yz &d = *Dictionaries;
    const LzDate *loaded = row <= d.TemporaryLoaded.size() ? &d.TemporaryLoaded[row - 1] : nullptr;
    LzDate r;
    r.ZYH = InpatientNo;
    r.LOGNO = QString::number(AdmissionCount);
    r.HH = loaded ? loaded->HH : 0;
    r.KYZSJ = QDateTime::fromString(g->cell(17, row).trimmed(), QLatin1String(TimeFormat));
    if (!r.KYZSJ.isValid())
        return fail(g, row, 17, QStringLiteral("开始医嘱时间有误"));
    r.KYZYS = g->cell(12, row);
    r.YZXM = TEmr_Yz::KindText(false, false, g->cell(1, row));
    if (r.YZXM.isEmpty())
        return fail(g, row, 1, QStringLiteral("医嘱项目不能为空!"));
    const QString &k = r.YZXM;
    double value = 0;
    // The three kinds share one dictionary and differ in the field that receives the code.
    if (k == QLatin1String("1") || k == QLatin1String("2") || k == QLatin1String("8")) {
        QString *target = k == QLatin1String("1") ? &r.HYXM : (k == QLatin1String("2") ? &r.TSJC : &r.YLZL);
        if (!code(g, row, T::YJDX, 2, target))
            return false;
        if (target->isEmpty())
            return fail(g, row, 2, k == QLatin1String("1") ? QStringLiteral("化验项目数据有误")
                                                           : (k == QLatin1String("2") ? QStringLiteral("特殊检查数据有误")
                                                                                      : QStringLiteral("数据有误")));
        // Unlike number(), this refuses an empty cell, because converting empty text leaves ok
        // false.
        bool ok = false;
        value = g->cell(4, row).trimmed().toDouble(&ok);
        if (!ok)
            return fail(g, row, 4, QStringLiteral("数量不能为空"));
        r.JL = float(value);
        r.YP = g->cell(7, row);
    } else if (k == QLatin1String("6")) {
        if (!code(g, row, T::ZLMC, 2, &r.ZL))
            return false;
        if (r.ZL.isEmpty())
            return fail(g, row, 2, QStringLiteral("治疗不能为空"));
        r.YP = g->cell(7, row);
    } else if (k == QLatin1String("9")) {
        if (!code(g, row, T::ZKZLMC, 2, &r.ZKZL))
            return false;
        if (r.ZKZL.isEmpty())
            return fail(g, row, 2, QStringLiteral("治疗不能为空"));
        r.YP = g->cell(7, row);
    } else if (k == QLatin1String("E")) {
        if (!code(g, row, T::CQYZ_YZPDH, 2, &r.YP))
            return false;
    }
    // The department is read for every kind, after the kind's own checks, so their messages come
    // first.
    if (!code(g, row, T::KB, 9, &r.ZXKS))
        return false;
    // The skin test is stored as the text itself, without a code. On the long-term sheet the key C
    // stands for the fee item instead.
    if (k == QLatin1String("C")) {
        r.PS = g->cell(2, row);
        if (r.PS.isEmpty())
            return fail(g, row, 2, QStringLiteral("皮试不能为空"));
    } else if (TemporaryDrugKinds().contains(k)) {
        double jl = 0;
        if (!number(g, row, 4, &value))
            return false;
        r.YL = float(value);
        // Column 4 is the amount per dose and column 7 the total requested: 0.5 and 6 give YL 0.5
        // and YPZL 6. JL is the dose from the drug table.
        if (!number(g, row, 7, &value))
            return false;
        r.YPZL = float(value);
        if (!drugRow(g, row, g->cell(2, row), &r.YP, &jl, &r.JLDW, &r.KCDW) || !code(g, row, T::YF, 3, &r.YF))
            return false;
        r.JL = float(jl);
        const QString days = g->cell(6, row).trimmed();
        bool ok = true;
        // The days must be a whole number: empty gives 0, "3" gives 3 and "1.5" is refused.
        r.JRL = days.isEmpty() ? 0 : days.toInt(&ok);
        if (!ok)
            return fail(g, row, 6, QStringLiteral("请输入数字"));
    }
    r.BZ = g->cell(10, row);
    r.ZBBZ = tick(g, 13, row);
    r.JJBZ = tick(g, 14, row);
    r.ZT = loaded ? loaded->ZT : QStringLiteral("N");
    r.YXBZ = loaded ? loaded->YXBZ : QStringLiteral("1");
    r.XGSFXMBH = loaded ? loaded->XGSFXMBH : QString();
    r.SYDS = g->cell(11, row);
    if (k == QLatin1String("H")) {
        if (!code(g, row, T::SFXMBZB, 2, &r.YP))
            return false;
        if (r.YP.isEmpty())
            return fail(g, row, 2, QStringLiteral("药品不能为空"));
        if (!number(g, row, 4, &value))
            return false;
        r.YL = float(value);
        r.JLDW = g->cell(7, row);
    }
    // These kinds read column 4 again into YL. For 1, 2 and 8 a quantity of 2 thus ends up in both
    // JL and YL.
    if ((k == QLatin1String("1") || k == QLatin1String("2") || k == QLatin1String("8") || k == QLatin1String("6")
         || k == QLatin1String("9"))) {
        if (!code(g, row, T::YF, 3, &r.YF) || !number(g, row, 4, &value))
            return false;
        r.YL = float(value);
    }
    // Same link as on the long-term sheet, but here the keys are 3 for the dependent line and 4
    // for the one it hangs on.
    if (!loaded && k == QLatin1String("3") && row > 1 && row - 1 <= d.TemporaryLoaded.size()) {
        const LzDate &above = d.TemporaryLoaded[row - 2];
        r.DSYHH = above.YZXM == QLatin1String("4") ? above.HH : above.DSYHH;
    }
    Dictionaries->TemporaryToSave.append(r);
    return true;
}

// Removes the current row from the grid and from the loaded list; no delete statement is issued
// here. A loaded line goes only if the order table does not hold its HH, while a new line goes
// without a query.
void Tfm_YiZhu::btn_delClick()
{
    if (!Dictionaries)
        return;
    const bool longTerm = CurrentPage == 0;
    OrderGrid *grid = longTerm ? AdvStringGrid1 : AdvStringGrid2;
    const int row = grid->currentRowNo();
    if (row < 1)
        return;
    const int loadedCount = longTerm ? Dictionaries->LongTermLoaded.size() : Dictionaries->TemporaryLoaded.size();
    if (row - 1 < loadedCount) {
        const int hh = longTerm ? Dictionaries->LongTermLoaded[row - 1].HH : Dictionaries->TemporaryLoaded[row - 1].HH;
        bool failed = false;
        // A failed check and a missing line are told apart by the flag, and after a failure
        // nothing is removed.
        const bool exists = Dictionaries->OrderLineExists(longTerm ? TEmr_Yz::Table::CQYZD : TEmr_Yz::Table::LSYZD, hh,
                                                          &failed);
        if (failed)
            return;
        if (exists) {
            MessageService::inform(QString(), QStringLiteral("该医嘱已生效，不能删除"));
            return;
        }
        // If the entry stayed, the rows below would move up and be collected with the HH of their
        // neighbour.
        if (longTerm)
            Dictionaries->LongTermLoaded.removeAt(row - 1);
        else
            Dictionaries->TemporaryLoaded.removeAt(row - 1);
    }
    // The count includes the caption row, so 2 means a single data row. That one is emptied
    // instead of removed, which keeps a row to type in, and it gets its check boxes back.
    if (grid->rowCountAll() > 2) {
        grid->cells()->removeDataRow(row);
    } else {
        grid->cells()->clearRow(row);
        giveCheckBoxes(grid, row);
    }
    grid->renumber();
}
