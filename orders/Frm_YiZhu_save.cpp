/*
 * Saves the order sheets and the history text. A sheet save runs in a fixed order: collect the
 * rows into Dictionaries, write them in one transaction, report refused lines, then drop the
 * loaded copy and load the sheet again. Inside the transaction a collected line is skipped,
 * refused, updated or inserted, and a failed statement rolls the whole batch back. writeList puts
 * one retry around that transaction for key conflicts, and m_refusedLines carries the refused line
 * numbers from writeOrders to saveSheet.
 */
#include "orders/Frm_YiZhu.h"

#include "platform/messageservice.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QLineEdit>
#include <QSqlError>

namespace {

// Name and value travel together so that the column list, the SET list and the bound parameters
// are all built from one sequence and cannot drift apart.
struct Column {
    QString name;
    QVariant value;
};
using Columns = QList<Column>;

// An invalid date becomes a null variant typed as a string, so an unset time is bound as null and
// not as some made-up date.
QVariant time(const QSqlDatabase &his, const QDateTime &value)
{
    return value.isValid() ? TDataBase::DateTimeValue(his, value) : QVariant(QMetaType(QMetaType::QString));
}

Columns longTermColumns(const QSqlDatabase &his, const TCzDate &r)
{
    return {{"ZYH", r.ZYH}, {"LOGNO", r.LOGNO}, {"XSEBZ", r.XSEBZ}, {"KSSJ", time(his, r.KSSJ)}, {"KSYS", r.KSYS},
            {"FLCS", r.FLCS}, {"YZXM", r.YZXM}, {"HLJB", r.HLJB}, {"YS", r.YS}, {"BQ", r.BQ}, {"ZL", r.ZL},
            {"ZKZL", r.ZKZL}, {"ZXKS", r.ZXKS}, {"YP", r.YP}, {"YF", r.YF}, {"YL", r.YL}, {"JL", r.JL},
            {"JLDW", r.JLDW}, {"QT", r.QT}, {"BZ", r.BZ}, {"JJBZ", r.JJBZ}, {"ZBBZ", r.ZBBZ}, {"XJBZ", r.XJBZ},
            {"ZT", r.ZT}, {"YXBZ", r.YXBZ}, {"XGSFXMBH", r.XGSFXMBH}, {"SYDS", r.SYDS}, {"EMR", 1}};
}

Columns temporaryColumns(const QSqlDatabase &his, const LzDate &r)
{
    return {{"ZYH", r.ZYH}, {"LOGNO", r.LOGNO}, {"XSEBZ", r.XSEBZ}, {"KYZSJ", time(his, r.KYZSJ)}, {"KYZYS", r.KYZYS},
            {"FLCS", r.FLCS}, {"YZXM", r.YZXM}, {"HYXM", r.HYXM}, {"TSJC", r.TSJC}, {"YLZL", r.YLZL}, {"ZL", r.ZL},
            {"ZKZL", r.ZKZL}, {"ZXKS", r.ZXKS}, {"QT", r.QT}, {"PS", r.PS}, {"YP", r.YP}, {"YF", r.YF},
            {"YL", double(r.YL)}, {"JL", double(r.JL)}, {"YPZL", double(r.YPZL)}, {"JLDW", r.JLDW}, {"KCDW", r.KCDW},
            {"JRL", r.JRL}, {"BZ", r.BZ}, {"JJBZ", r.JJBZ}, {"ZBBZ", r.ZBBZ}, {"XJBZ", r.XJBZ}, {"ZT", r.ZT},
            {"YXBZ", r.YXBZ}, {"XGSFXMBH", r.XGSFXMBH}, {"SYDS", r.SYDS}, {"EMR", 1}};
}

// One statement of the save; false with *error set when it failed.
bool run(const QSqlDatabase &his, TQuery &query, const QString &statement, const SqlParams &params, bool open,
         QString *error, bool *keyConflict = nullptr)
{
    query.Run(his, statement, params, open);
    if (!query.Failed())
        return true;
    *error = query.ErrorText();
    // The flag is only ever raised here, never lowered, so the caller must start each attempt with
    // it false.
    if (keyConflict && query.UniqueViolation())
        *keyConflict = true;
    return false;
}

} // namespace

// True for a YBXMLB that is filled and is neither 3 nor 7: "1" gives true, while "3" and an empty
// value give false. A caller that must tell a plain no from a failed lookup has to pass failed.
bool Tfm_YiZhu::IsMarkedDrug(const QString &code, bool *failed)
{
    const QString statement = QStringLiteral("select YBXMLB from YP where YPBH = :ypbh");
    TQuery &query = Dictionaries->Statement(statement);
    TDataBase::ExecOn(m_his, query, statement, {{QStringLiteral(":ypbh"), code}});
    if (failed)
        *failed = query.Failed();
    const QString kind = query.AsString(QStringLiteral("YBXMLB"));
    return !kind.isEmpty() && kind != QLatin1String("3") && kind != QLatin1String("7");
}

bool Tfm_YiZhu::WriteLongTermOrders()
{
    return writeList(true);
}

bool Tfm_YiZhu::WriteTemporaryOrders()
{
    return writeList(false);
}

bool Tfm_YiZhu::writeList(bool longTerm)
{
    if (longTerm ? Dictionaries->LongTermToSave.isEmpty() : Dictionaries->TemporaryToSave.isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("请增加医嘱"));
        return false;
    }
    QString error;
    // The retry runs the whole transaction again, so the largest HH is read afresh and the numbers
    // are handed out anew. Any failure other than a key conflict ends the loop at once, since
    // repeating it would not help. The message shows the error of the last attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool conflict = false;
        if (writeOrders(longTerm, &error, &conflict))
            return true;
        if (!conflict)
            break;
    }
    MessageService::inform(QString(), error);
    return false;
}

// One transaction: the line numbers come from the largest HH read inside it, and a line number
// taken by another seat meanwhile fails on the key, which the caller retries once.
bool Tfm_YiZhu::writeOrders(bool longTerm, QString *error, bool *keyConflict)
{
    // Copies of a QSqlDatabase refer to the same connection, so the transaction opened on this one
    // covers what is run through it below.
    QSqlDatabase his = m_his;
    if (!his.transaction()) {
        *error = his.lastError().text();
        return false;
    }
    const QString table = longTerm ? QStringLiteral("CQYZD") : QStringLiteral("LSYZD");
    const SqlParams admission{{QStringLiteral(":zyh"), InpatientNo}, {QStringLiteral(":logno"), QString::number(AdmissionCount)}};
    // Returns false so that each failure path can undo the batch and leave in one statement. The
    // error text has to be stored before this is called.
    const auto rollBack = [&his]() {
        his.rollback();
        return false;
    };
    TQuery query;
    if (!run(his, query, QStringLiteral("select XSEBZ from ZYDJB_JX where ZYH = :zyh and LOGNO = :logno"), admission,
             true, error))
        return rollBack();
    const QString xsebz = query.AsString(QStringLiteral("XSEBZ"));
    if (!run(his, query, QStringLiteral("select max(HH) as m from %1 where ZYH = :zyh and LOGNO = :logno").arg(table),
             admission, true, error))
        return rollBack();
    // On a sheet without lines max(HH) is null, so the first number depends on AsInteger turning
    // that into 0.
    int next = query.AsInteger(QStringLiteral("m")) + 1;
    int group = 0;
    // Lines that were loaded are written only when the user changed them, and only while they still
    // hold what was loaded: another seat's change since then is kept and the line is refused.
    const QSet<int> edited = editedLines(longTerm);
    // Cleared on each attempt, otherwise a retry would list the same refused line twice.
    m_refusedLines.clear();
    const int count = longTerm ? Dictionaries->LongTermToSave.size() : Dictionaries->TemporaryToSave.size();
    // The two YZXM codes that drive grouping differ per sheet. A liquid line heads a group and
    // added lines join it through DSYHH.
    const QString liquid = longTerm ? QStringLiteral("6") : QStringLiteral("4");
    const QString added = longTerm ? QStringLiteral("5") : QStringLiteral("3");
    for (int i = 0; i < count; ++i) {
        int hh = longTerm ? Dictionaries->LongTermToSave[i].HH : Dictionaries->TemporaryToSave[i].HH;
        QString kind = longTerm ? Dictionaries->LongTermToSave[i].YZXM : Dictionaries->TemporaryToSave[i].YZXM;
        int collectedGroup = longTerm ? Dictionaries->LongTermToSave[i].DSYHH : Dictionaries->TemporaryToSave[i].DSYHH;
        const QString yp = longTerm ? Dictionaries->LongTermToSave[i].YP : Dictionaries->TemporaryToSave[i].YP;
        // Stays true for a line with HH 0 and also for one whose HH is no longer in the table; the
        // latter is inserted again under a fresh number.
        bool isNew = true;
        if (hh != 0) {
            SqlParams key = admission;
            key.append({QStringLiteral(":hh"), hh});
            if (!run(his, query,
                     QStringLiteral("select FLRQ from %1 where ZYH = :zyh and LOGNO = :logno and HH = :hh").arg(table),
                     key, true, error))
                return rollBack();
            if (query.RecordCount() > 0) {
                // A stored line with FLRQ filled is passed over before the edit check, so changes
                // to it are not written.
                if (!query.IsNull(QStringLiteral("FLRQ")))
                    continue;
                isNew = false;
                // A line left as stored still takes its turn in the long-term sheet's numbering.
                if (!edited.contains(hh)) {
                    // An untouched liquid line must still become the current group, because a new
                    // added line after it may have no DSYHH of its own.
                    if (kind == liquid)
                        group = hh;
                    if (longTerm)
                        ++next;
                    continue;
                }
                QString readError;
                // False has two meanings, told apart by readError: with text the read failed and
                // the batch is rolled back, without text the line differs from what was loaded and
                // is only refused.
                if (!storedAsLoaded(longTerm, hh, &readError)) {
                    if (!readError.isEmpty()) {
                        *error = readError;
                        return rollBack();
                    }
                    m_refusedLines.append(hh);
                    if (longTerm)
                        ++next;
                    continue;
                }
            }
        }
        Columns columns;
        if (longTerm) {
            // Works on a copy, so the collected record keeps its own values and a second attempt
            // starts from the same data.
            TCzDate r = Dictionaries->LongTermToSave[i];
            r.XSEBZ = xsebz;
            r.XJBZ = XjbzValue;
            columns = longTermColumns(his, r);
        } else {
            LzDate r = Dictionaries->TemporaryToSave[i];
            r.XSEBZ = xsebz;
            r.XJBZ = XjbzValue;
            columns = temporaryColumns(his, r);
        }
        bool markFailed = false;
        const bool marked = IsMarkedDrug(yp, &markFailed);
        if (markFailed) {
            *error = Dictionaries->Statement(QStringLiteral("select YBXMLB from YP where YPBH = :ypbh")).ErrorText();
            return rollBack();
        }
        // Overrides whatever QT was collected, and must come before the parameters are built from
        // columns.
        if (marked)
            for (Column &column : columns)
                if (column.name == QLatin1String("QT"))
                    column.value = QStringLiteral("Y");
        // Only new lines receive HH and DSYHH; an update leaves both as stored. Example on the
        // temporary sheet with a largest HH of 7: a new liquid line gets HH 8 and DSYHH 8, and an
        // added line after it with no collected group gets HH 9 and DSYHH 8. Had that line carried
        // DSYHH 5, it would join group 5, and so would later added lines without a group.
        if (isNew) {
            hh = next;
            columns.append({QStringLiteral("HH"), hh});
            if (kind == liquid)
                group = hh;
            else if (kind == added && collectedGroup != 0)
                group = collectedGroup;
            if (kind == liquid || kind == added)
                columns.append({QStringLiteral("DSYHH"), group});
            ++next;
        } else if (kind == liquid) {
            group = hh;
        }
        QStringList names;
        QStringList setters;
        SqlParams params;
        for (const Column &column : columns) {
            names << column.name;
            setters << column.name + QStringLiteral(" = :") + column.name;
            params.append({QLatin1Char(':') + column.name, column.value});
        }
        QString statement;
        if (isNew) {
            // The leading colon in the template serves the first name and the separator supplies
            // the rest: ZYH and LOGNO give "(ZYH, LOGNO) values (:ZYH, :LOGNO)".
            statement = QStringLiteral("insert into %1 (%2) values (:%3)")
                            .arg(table, names.join(QStringLiteral(", ")), names.join(QStringLiteral(", :")));
        } else {
            statement = QStringLiteral("update %1 set %2 where ZYH = :k_zyh and LOGNO = :k_logno and HH = :k_hh")
                            .arg(table, setters.join(QStringLiteral(", ")));
            // The k_ prefix keeps the key parameters apart from the ZYH and LOGNO values already
            // bound in the SET list.
            params.append({QStringLiteral(":k_zyh"), InpatientNo});
            params.append({QStringLiteral(":k_logno"), QString::number(AdmissionCount)});
            params.append({QStringLiteral(":k_hh"), hh});
        }
        if (!run(his, Dictionaries->Statement(statement), statement, params, false, error, keyConflict))
            return rollBack();
        if (longTerm)
            ++next;
    }
    if (his.commit())
        return true;
    *error = his.lastError().text();
    // The commit error is copied first, because the rollback can replace the connection's last
    // error.
    return rollBack();
}

bool Tfm_YiZhu::saveSheet(bool longTerm)
{
    // Returns true when lines were refused. It must run after a successful write, since that is
    // what fills m_refusedLines.
    const auto reportRefused = [this]() {
        if (m_refusedLines.isEmpty())
            return false;
        QStringList lines;
        for (const int hh : std::as_const(m_refusedLines))
            lines << QString::number(hh);
        MessageService::inform(QString(), QStringLiteral("保存失败：第 %1 条医嘱已被他人修改，未保存（其余已保存），请在重新打开的医嘱单上再修改")
                                              .arg(lines.join(QStringLiteral("、"))));
        return true;
    };
    if (longTerm) {
        if (!CollectLongTermRows() || !WriteLongTermOrders())
            return false;
        // Refused lines do not undo the save: the others are committed and the sheet is reloaded
        // either way, but the result is false so the caller knows that edits were left out.
        const bool refused = reportRefused();
        if (!refused)
            MessageService::inform(QString(), QStringLiteral("长嘱保存成功"));
        Dictionaries->LongTermLoaded.clear();
        LoadLongTermOrders();
        return !refused;
    } else {
        if (!CollectTemporaryRows() || !WriteTemporaryOrders())
            return false;
        const bool refused = reportRefused();
        if (!refused)
            MessageService::inform(QString(), QStringLiteral("临嘱保存成功"));
        Dictionaries->TemporaryLoaded.clear();
        LoadTemporaryOrders();
        return !refused;
    }
    return true;
}

void Tfm_YiZhu::btn_SaveClick()
{
    if (!Dictionaries)
        return;
    // The result is not used here, so the history text is stored even when the sheet was not
    // saved.
    saveSheet(CurrentPage == 0);
    storeHistory();
}

void Tfm_YiZhu::storeHistory()
{
    // The edit's text must be copied into BS before Store, and Load then overwrites BS with what
    // is stored, which goes back into the edit.
    qry1_bs.BS = DBAdvEdit1->text();
    QString error;
    if (!qry1_bs.Store(m_his, &error))
        MessageService::inform(QString(), error);
    if (qry1_bs.Load(m_his, InpatientNo, AdmissionCount))
        DBAdvEdit1->setText(qry1_bs.BS);
}
