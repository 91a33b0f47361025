/*
 * Writes an order sheet to CQYZD or LSYZD in one transaction and repeats the whole of it when a
 * line number clashes. Write runs the attempts and writeOnce does one: it reads what all lines
 * need, then inserts new lines, updates edited ones and passes over the others. An edited line
 * whose row no longer matches sheet.loaded is refused instead of overwritten. The lines' order
 * matters, because numbers and groups are handed on from one line to the next.
 */
#include "orders/ordersheetstore.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

namespace {

// The name serves both as the column's name and, after a colon, as the placeholder of its value.
struct Column {
    QString name;
    QVariant value;
};
using Columns = QList<Column>;

// HH and DSYHH are left out because writeOnce adds them for inserts alone, so an update keeps a
// line's number and group. FLRQ, FLHS, TZSJ and TZYS are not written either, and EMR is set to 1
// whatever the line holds. start is KSSJ already turned into a database value.
Columns longTermColumns(const TCzDate &r, const QVariant &start)
{
    return {{"ZYH", r.ZYH}, {"LOGNO", r.LOGNO}, {"XSEBZ", r.XSEBZ}, {"KSSJ", start}, {"KSYS", r.KSYS},
            {"FLCS", r.FLCS}, {"YZXM", r.YZXM}, {"HLJB", r.HLJB}, {"YS", r.YS}, {"BQ", r.BQ}, {"ZL", r.ZL},
            {"ZKZL", r.ZKZL}, {"ZXKS", r.ZXKS}, {"YP", r.YP}, {"YF", r.YF}, {"YL", r.YL}, {"JL", r.JL},
            {"JLDW", r.JLDW}, {"QT", r.QT}, {"BZ", r.BZ}, {"JJBZ", r.JJBZ}, {"ZBBZ", r.ZBBZ}, {"XJBZ", r.XJBZ},
            {"ZT", r.ZT}, {"YXBZ", r.YXBZ}, {"XGSFXMBH", r.XGSFXMBH}, {"SYDS", r.SYDS}, {"EMR", 1}};
}

// As for long-term lines, number, group, FLRQ, FLHS, TZSJ and TZYS are left out, and here CLSJ and
// CLYS too.
Columns temporaryColumns(const LzDate &r, const QVariant &start)
{
    return {{"ZYH", r.ZYH}, {"LOGNO", r.LOGNO}, {"XSEBZ", r.XSEBZ}, {"KYZSJ", start}, {"KYZYS", r.KYZYS},
            {"FLCS", r.FLCS}, {"YZXM", r.YZXM}, {"HYXM", r.HYXM}, {"TSJC", r.TSJC}, {"YLZL", r.YLZL}, {"ZL", r.ZL},
            {"ZKZL", r.ZKZL}, {"ZXKS", r.ZXKS}, {"QT", r.QT}, {"PS", r.PS}, {"YP", r.YP}, {"YF", r.YF},
            {"YL", double(r.YL)}, {"JL", double(r.JL)}, {"YPZL", double(r.YPZL)}, {"JLDW", r.JLDW}, {"KCDW", r.KCDW},
            {"JRL", r.JRL}, {"BZ", r.BZ}, {"JJBZ", r.JJBZ}, {"ZBBZ", r.ZBBZ}, {"XJBZ", r.XJBZ}, {"ZT", r.ZT},
            {"YXBZ", r.YXBZ}, {"XGSFXMBH", r.XGSFXMBH}, {"SYDS", r.SYDS}, {"EMR", 1}};
}

// One statement of the save; false with *error set when it failed.
bool run(SqlSession &his, TQuery &query, const QString &statement, const SqlParams &params, bool open,
         QString *error, bool *keyConflict = nullptr)
{
    his.ExecSqlQuiet(query, statement, params, open);
    if (!query.Failed())
        return true;
    *error = query.ErrorText();
    // The flag is only ever set, so the caller clears it beforehand, as Write does for each
    // attempt.
    if (keyConflict && query.UniqueViolation())
        *keyConflict = true;
    return false;
}

} // namespace

OrderSheetStore::OrderSheetStore(const QSqlDatabase &his)
    : m_his(his)
{
}

OrderSheetStore::~OrderSheetStore() = default;

// Keeps one TQuery for each statement text. The lines of one sheet need at most three writing
// texts: an insert with DSYHH, an insert without it and an update.
TQuery &OrderSheetStore::statement(const QString &text)
{
    std::shared_ptr<TQuery> &query = m_statements[text];
    if (!query)
        query = std::make_shared<TQuery>();
    return *query;
}

QVariantMap OrderSheetStore::LineValues(const TQuery &query)
{
    QVariantMap values;
    const QStringList names = query.FieldNames();
    for (int i = 0; i < names.size(); ++i) {
        // Names are lowered so that two readings compare equal whatever case the driver reports.
        // Columns beginning with n_ or u_ take no part in the comparison.
        const QString name = names[i].toLower();
        if (!name.startsWith(QLatin1String("n_")) && !name.startsWith(QLatin1String("u_")))
            values.insert(name, query.Value(i));
    }
    return values;
}

bool OrderSheetStore::markedDrugs(const QStringList &codes, QSet<QString> *marked, QString *error)
{
    marked->clear();
    // Each code is bound once: A, B, A gives ":ypbh0, :ypbh1". The statement text thus depends
    // only on how many different codes there are.
    const QStringList distinct(QSet<QString>(codes.cbegin(), codes.cend()).values());
    // An empty list would make "in ()", which is not valid SQL.
    if (distinct.isEmpty())
        return true;
    QStringList placeholders;
    SqlParams params;
    for (int i = 0; i < distinct.size(); ++i) {
        placeholders << QStringLiteral(":ypbh%1").arg(i);
        params.append({placeholders.last(), distinct[i]});
    }
    const QString text =
        QStringLiteral("select YPBH, YBXMLB from YP where YPBH in (%1)").arg(placeholders.join(QStringLiteral(", ")));
    TQuery &query = statement(text);
    if (!run(m_his, query, text, params, true, error))
        return false;
    // A drug's first row decides, as a look-up of the one code would read it.
    QSet<QString> seen;
    for (query.First(); !query.Eof(); query.Next()) {
        const QString code = query.AsString(QStringLiteral("YPBH"));
        if (seen.contains(code))
            continue;
        seen.insert(code);
        const QString kind = query.AsString(QStringLiteral("YBXMLB"));
        // A drug is marked unless its YBXMLB is empty, 3 or 7. If its rows give 3 and then 1, the
        // 3 decides and it is not marked.
        if (!kind.isEmpty() && kind != QLatin1String("3") && kind != QLatin1String("7"))
            marked->insert(code);
    }
    return true;
}

// Reads the line again and compares it with what the sheet was loaded with. False can mean
// changed, gone or not readable; only in the last case is *error set, and the caller tells them
// apart by that.
bool OrderSheetStore::storedAsLoaded(const Sheet &sheet, int hh, QString *error)
{
    TQuery query;
    const int rows = m_his.ExecSql(
        query,
        QStringLiteral("select * from %1 where ZYH = :zyh and LOGNO = :logno and HH = :hh")
            .arg(sheet.longTerm ? QStringLiteral("CQYZD") : QStringLiteral("LSYZD")),
        {{QStringLiteral(":zyh"), sheet.inpatientNo}, {QStringLiteral(":logno"), QString::number(sheet.admissionCount)},
         {QStringLiteral(":hh"), hh}});
    if (query.Failed())
        *error = query.ErrorText();
    return rows > 0 && LineValues(query) == sheet.loaded.value(hh);
}

OrderSheetStore::Outcome OrderSheetStore::Write(const Sheet &sheet)
{
    Outcome outcome;
    // Only a key conflict leads to another attempt; any other failure returns at once with its own
    // text. Success on the third attempt leaves retries at 2. When stored is true, refused may
    // still name lines that were not written.
    for (int attempt = 1; attempt <= TDataBase::NumberAttempts; ++attempt) {
        if (attempt > 1) {
            ++outcome.retries;
            TDataBase::PauseAfterNumberClash(attempt);
        }
        bool conflict = false;
        outcome.error.clear();
        if (writeOnce(sheet, &outcome, &conflict)) {
            outcome.stored = true;
            return outcome;
        }
        if (!conflict)
            return outcome;
    }
    // Reached when every attempt clashed; this text replaces the database's message.
    outcome.error = TDataBase::NumberTakenText();
    return outcome;
}

// One transaction: the line numbers come from the largest HH read inside it, and a line number
// taken by another seat meanwhile fails on the key, which Write answers by writing the sheet again.
bool OrderSheetStore::writeOnce(const Sheet &sheet, Outcome *outcome, bool *keyConflict)
{
    QString *error = &outcome->error;
    // Each attempt starts afresh, since the numbers noted by a rolled back one do not exist in the
    // table.
    outcome->refused.clear();
    outcome->written.clear();
    SqlSession::Transaction transaction(m_his);
    if (!transaction.Active()) {
        *error = m_his.LastError();
        return false;
    }
    const bool longTerm = sheet.longTerm;
    const QString table = longTerm ? QStringLiteral("CQYZD") : QStringLiteral("LSYZD");
    const SqlParams admission{{QStringLiteral(":zyh"), sheet.inpatientNo},
                              {QStringLiteral(":logno"), QString::number(sheet.admissionCount)}};
    const auto rollBack = [&transaction]() {
        transaction.Rollback();
        return false;
    };
    TQuery query;
    if (!run(m_his, query, QStringLiteral("select XSEBZ from ZYDJB_JX where ZYH = :zyh and LOGNO = :logno"), admission,
             true, error))
        return rollBack();
    // Taken out now, because the next statement reuses query.
    const QString xsebz = query.AsString(QStringLiteral("XSEBZ"));
    if (!run(m_his, query, QStringLiteral("select max(HH) as m from %1 where ZYH = :zyh and LOGNO = :logno").arg(table),
             admission, true, error))
        return rollBack();
    // With 7 as the largest HH, new temporary lines get 8, 9 and so on. In a long-term sheet
    // existing lines advance the number too and a new line advances it twice: after two unedited
    // lines the first new one gets 10 and the next 12.
    int next = query.AsInteger(QStringLiteral("m")) + 1;
    // The HH that added lines get as their DSYHH, carried from line to line.
    int group = 0;
    const int count = longTerm ? sheet.longTermLines.size() : sheet.temporaryLines.size();
    // The insurance class's mark of every drug of the sheet, in one statement.
    QStringList drugs;
    for (int i = 0; i < count; ++i)
        drugs << (longTerm ? sheet.longTermLines[i].YP : sheet.temporaryLines[i].YP);
    QSet<QString> marked;
    if (!markedDrugs(drugs, &marked, error))
        return rollBack();
    // These are the YZXM codes of a line that opens a group and of one that joins it; the two
    // tables use different codes.
    const QString liquid = longTerm ? QStringLiteral("6") : QStringLiteral("4");
    const QString added = longTerm ? QStringLiteral("5") : QStringLiteral("3");
    const auto time = [this](const QDateTime &value) {
        // A time that is not set is bound as null.
        return value.isValid() ? TDataBase::DateTimeValue(m_his.connection(), value) : QVariant(QMetaType(QMetaType::QString));
    };
    for (int i = 0; i < count; ++i) {
        const OrderLine &line = longTerm ? static_cast<const OrderLine &>(sheet.longTermLines[i])
                                         : static_cast<const OrderLine &>(sheet.temporaryLines[i]);
        int hh = line.HH;
        const QString &kind = line.YZXM;
        // This stays true for a line with an HH whose row is no longer in the table, so it is
        // inserted again under a new number.
        bool isNew = true;
        if (hh != 0) {
            SqlParams key = admission;
            key.append({QStringLiteral(":hh"), hh});
            if (!run(m_his, query,
                     QStringLiteral("select FLRQ from %1 where ZYH = :zyh and LOGNO = :logno and HH = :hh").arg(table),
                     key, true, error))
                return rollBack();
            if (query.RecordCount() > 0) {
                // A line with FLRQ set is left untouched, even if edited. It is not listed as
                // refused and advances neither number nor group.
                if (!query.IsNull(QStringLiteral("FLRQ")))
                    continue;
                isNew = false;
                // A line left as stored still takes its turn in the long-term sheet's numbering.
                if (!sheet.edited.contains(hh)) {
                    // A stored opening line still leads its group, so a new added line below it
                    // can join.
                    if (kind == liquid)
                        group = hh;
                    if (longTerm)
                        ++next;
                    continue;
                }
                QString readError;
                if (!storedAsLoaded(sheet, hh, &readError)) {
                    // A failed read ends the whole save, while a line that was changed or removed
                    // meanwhile is only refused and the others go on.
                    if (!readError.isEmpty()) {
                        *error = readError;
                        return rollBack();
                    }
                    outcome->refused.append(hh);
                    if (longTerm)
                        ++next;
                    continue;
                }
            }
        }
        Columns columns;
        if (longTerm) {
            // A copy is changed, as the sheet must stay the same for a further attempt. XSEBZ and
            // XJBZ are the same for all lines written.
            TCzDate r = sheet.longTermLines[i];
            r.XSEBZ = xsebz;
            r.XJBZ = sheet.xjbz;
            columns = longTermColumns(r, time(r.KSSJ));
        } else {
            LzDate r = sheet.temporaryLines[i];
            r.XSEBZ = xsebz;
            r.XJBZ = sheet.xjbz;
            columns = temporaryColumns(r, time(r.KYZSJ));
        }
        // For a marked drug the line's own QT gives way to Y.
        if (marked.contains(line.YP))
            for (Column &column : columns)
                if (column.name == QLatin1String("QT"))
                    column.value = QStringLiteral("Y");
        if (isNew) {
            hh = next;
            columns.append({QStringLiteral("HH"), hh});
            // An opening line is its own group. An added line with a DSYHH keeps it and makes it
            // the group for those after it; with 0 it takes the current one. In a temporary sheet
            // with 7 as the largest HH, a new opening line gets HH 8 and DSYHH 8, and two added
            // lines after it get HH 9 and 10, both with DSYHH 8.
            if (kind == liquid)
                group = hh;
            else if (kind == added && line.DSYHH != 0)
                group = line.DSYHH;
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
        QString text;
        if (isNew) {
            // The separator carries the colon for all names but the first, whose colon is in the
            // template: A and B give "(A, B) values (:A, :B)".
            text = QStringLiteral("insert into %1 (%2) values (:%3)")
                       .arg(table, names.join(QStringLiteral(", ")), names.join(QStringLiteral(", :")));
        } else {
            text = QStringLiteral("update %1 set %2 where ZYH = :k_zyh and LOGNO = :k_logno and HH = :k_hh")
                       .arg(table, setters.join(QStringLiteral(", ")));
            // The key's placeholders have a prefix because ZYH and LOGNO also stand among the
            // columns being set.
            params.append({QStringLiteral(":k_zyh"), sheet.inpatientNo});
            params.append({QStringLiteral(":k_logno"), QString::number(sheet.admissionCount)});
            params.append({QStringLiteral(":k_hh"), hh});
        }
        // Only the writing statement reports a key conflict. The rollback undoes the lines already
        // written, so that Write can begin again from a new largest HH.
        if (!run(m_his, statement(text), text, params, false, error, keyConflict))
            return rollBack();
        outcome->written.append(hh);
        if (longTerm)
            ++next;
    }
    if (transaction.Commit())
        return true;
    *error = m_his.LastError();
    // A failed commit sets no key conflict, so Write does not repeat it.
    return false;
}
