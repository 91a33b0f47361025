/*
 * Reads and writes the three catalogue tables behind the score sheets: grade bands, items and the
 * deduction rules under each item. The Store and Delete functions first check the row in memory or
 * by a query, then run the statement and answer with an Outcome, so a caller sees both refusals
 * and database failures through one value. Nothing is cached here; each call goes to the database
 * it is given. Steps that depend on an earlier query, such as numbering a new rule or deleting an
 * item, run inside a transaction with that query.
 */
#include "recorddesk/scoring/scoringcatalogue.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <cmath>

namespace ScoringCatalogue {

namespace {

// The two digits of the rule numbers that begin with the item number, of the rules and of the lines
// scored under them (a deleted rule's number stays taken while lines hold it).
const QString kRuleDigits = QStringLiteral(
    "select substr(XMMXBH, 3, 2) as n from ZYEmr_ZKPFXMMX where substr(XMMXBH, 1, 2) = :item and length(XMMXBH) = 4"
    " union all select substr(XMMXBH, 3, 2) as n from ZYEmr_ZKPFMX where substr(XMMXBH, 1, 2) = :item"
    " and length(XMMXBH) = 4");
// The largest number that fits the two digits after the item number.
constexpr int kLastRule = 99;

// Goes by the text of the value, so a typed "2.5" in a grid cell counts as well as a stored
// double. Null and blank values are not numbers.
bool isNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    // Qt also parses "nan" and "inf", which isfinite turns away before they reach a column.
    return ok && std::isfinite(number);
}

// Anything that is not a number becomes a null typed as double rather than an error. Callers that
// must refuse bad text have to check it before calling this.
QVariant numberOrNull(const QVariant &value)
{
    return isNumber(value) ? QVariant(value.toString().trimmed().toDouble()) : QVariant(QMetaType(QMetaType::Double));
}

// Pads to two digits, so item "03" with 7 gives "0307". The fixed width keeps text order equal to
// number order within an item.
QString ruleNumber(const QString &item, int number)
{
    return item + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// For statements that must touch a row: success with no row affected also counts as failure, for
// example when another seat has deleted the row meanwhile.
bool executed(TDataBase &db, const QString &statement, const SqlParams &params)
{
    TQuery query;
    db.ExecSql(query, statement, params, false);
    return !query.Failed() && query.RowsAffected() != 0;
}

// Stored here means only that the check passed; nothing has been written yet. Each kind checks the
// one field its deduction depends on: the standard for 0 and 2, the points for 1. An unknown kind
// is refused as BadStandard.
Outcome checkRule(const Rule &rule, const QStringList &gradeNames)
{
    switch (rule.kind) {
    case 0:
        return isNumber(rule.standard) ? Outcome::Stored : Outcome::BadStandard;
    case 1:
        return isNumber(rule.points) ? Outcome::Stored : Outcome::BadPoints;
    case 2:
        return gradeNames.contains(rule.standard) ? Outcome::Stored : Outcome::BadGrade;
    default:
        return Outcome::BadStandard;
    }
}

} // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new Outcome without a text. Stored and Failed share the general text at the end.
QString OutcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::BadItemNumber:
        return QStringLiteral("项目编号必须是两个字符！");
    case Outcome::ItemNumberTaken:
        return QStringLiteral("项目编号已存在！");
    case Outcome::ItemHasRules:
        return QStringLiteral("该项目下还有扣分明细，不能删除！");
    case Outcome::BadStandard:
        return QStringLiteral("一次性扣分的扣分标准必须是数字！");
    case Outcome::BadPoints:
        return QStringLiteral("计算型扣分的扣分分数必须是数字！");
    case Outcome::BadGrade:
        return QStringLiteral("评级型扣分的扣分标准必须是等级名称！");
    case Outcome::RulesFull:
        return QStringLiteral("该项目的扣分明细编号已用完（最多99条）！");
    case Outcome::BadGradeRow:
        return QStringLiteral("等级名称不能为空，最大值、最小值和扣分值必须是数字！");
    case Outcome::Stored:
    case Outcome::Failed:
        break;
    }
    return QStringLiteral("保存失败");
}

QList<Grade> Grades(TDataBase &db)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select seq, DJMC, MAXVALUE, MINVALUE, KF from ZYEmr_ZKPFDJ order by seq"));
    QList<Grade> grades;
    for (query.First(); !query.Eof(); query.Next())
        grades.append({query.AsInteger(QStringLiteral("seq")), query.AsString(QStringLiteral("DJMC")),
                       query.Value(QStringLiteral("MAXVALUE")), query.Value(QStringLiteral("MINVALUE")),
                       query.Value(QStringLiteral("KF"))});
    return grades;
}

// Blank bounds and a blank deduction are accepted and stored as null; text that is no number is
// refused. Only the name is compulsory.
Outcome StoreGrade(TDataBase &db, Grade &grade)
{
    const QString name = grade.name.trimmed();
    const bool deductionOk = !grade.deduction.isValid() || grade.deduction.isNull()
                             || grade.deduction.toString().trimmed().isEmpty() || isNumber(grade.deduction);
    const auto boundOk = [](const QVariant &v) {
        return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty() || isNumber(v);
    };
    if (name.isEmpty() || !deductionOk || !boundOk(grade.maximum) || !boundOk(grade.minimum))
        return Outcome::BadGradeRow;
    // The deduction is stored as a whole number, halves rounded away from zero: "2.5" becomes 3. A
    // blank one becomes a null typed as int.
    const QVariant deduction = isNumber(grade.deduction)
                                   ? QVariant(int(std::lround(grade.deduction.toString().trimmed().toDouble())))
                                   : QVariant(QMetaType(QMetaType::Int));
    SqlParams params{{QStringLiteral(":name"), name},
                     {QStringLiteral(":max"), numberOrNull(grade.maximum)},
                     {QStringLiteral(":min"), numberOrNull(grade.minimum)},
                     {QStringLiteral(":kf"), deduction}};
    // A seq above 0 marks a stored band. If its row is gone, the update touches nothing and the
    // outcome is Failed.
    if (grade.seq > 0) {
        params.append({QStringLiteral(":seq"), grade.seq});
        return executed(db,
                        QStringLiteral("update ZYEmr_ZKPFDJ set DJMC = :name, MAXVALUE = :max, MINVALUE = :min,"
                                       " KF = :kf where seq = :seq"),
                        params)
                   ? Outcome::Stored
                   : Outcome::Failed;
    }
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("insert into ZYEmr_ZKPFDJ (DJMC, MAXVALUE, MINVALUE, KF) values (:name, :max, :min, :kf)"
                              " returning seq"),
               params);
    if (query.Failed() || query.RecordCount() == 0)
        return Outcome::Failed;
    // Set only after a successful insert, so a failed grade keeps seq 0 and the next try inserts
    // again instead of updating.
    grade.seq = query.AsInteger(QStringLiteral("seq"));
    return Outcome::Stored;
}

QList<Item> Items(TDataBase &db)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select XMBH, XMMC, XMZF, ZT from ZYEmr_ZKPFXM order by XMBH"));
    QList<Item> items;
    for (query.First(); !query.Eof(); query.Next())
        items.append({query.AsString(QStringLiteral("XMBH")), query.AsString(QStringLiteral("XMMC")),
                      query.Value(QStringLiteral("XMZF")), query.AsInteger(QStringLiteral("ZT")) != 0});
    return items;
}

// The number is fixed once the item is stored, which matters because rule numbers begin with it.
// Surrounding blanks are trimmed before the two characters are counted.
Outcome StoreItem(TDataBase &db, const Item &item, const QString &originalNumber)
{
    const QString number = item.number.trimmed();
    if (number.size() != 2)
        return Outcome::BadItemNumber;
    SqlParams params{{QStringLiteral(":number"), number},
                     {QStringLiteral(":name"), item.name.trimmed()},
                     {QStringLiteral(":total"), numberOrNull(item.total)},
                     {QStringLiteral(":zt"), item.inUse ? 1 : 0}};
    // The row must match both the original and the entered number. Editing "03" into "04"
    // therefore matches no row and gives Failed instead of renumbering the item.
    if (!originalNumber.isEmpty()) {
        params.append({QStringLiteral(":original"), originalNumber});
        return executed(db,
                        QStringLiteral("update ZYEmr_ZKPFXM set XMMC = :name, XMZF = :total, ZT = :zt"
                                       " where XMBH = :original and XMBH = :number"),
                        params)
                   ? Outcome::Stored
                   : Outcome::Failed;
    }
    // Asking first gives the precise message in the ordinary case, before an insert is tried.
    TQuery taken;
    if (db.ExecSql(taken, QStringLiteral("select XMBH from ZYEmr_ZKPFXM where XMBH = :number"),
                   {{QStringLiteral(":number"), number}})
        > 0)
        return Outcome::ItemNumberTaken;
    if (taken.Failed())
        return Outcome::Failed;
    TQuery insert;
    db.ExecSql(insert,
               QStringLiteral("insert into ZYEmr_ZKPFXM (XMBH, XMMC, XMZF, ZT) values (:number, :name, :total, :zt)"),
               params, false);
    // Another seat can insert the same number between the query and this insert; the unique
    // violation is then reported like a number found taken.
    if (insert.Failed())
        return insert.UniqueViolation() ? Outcome::ItemNumberTaken : Outcome::Failed;
    return Outcome::Stored;
}

// Refuses while rules still belong to the item. The query and the delete share one transaction,
// and only the last line commits it.
Outcome DeleteItem(TDataBase &db, const QString &number)
{
    TDataBase::Transaction transaction(db);
    if (!transaction.Active())
        return Outcome::Failed;
    TQuery rules;
    if (db.ExecSql(rules, QStringLiteral("select XMMXBH from ZYEmr_ZKPFXMMX where XMBH = :item"),
                   {{QStringLiteral(":item"), number}})
        > 0)
        return Outcome::ItemHasRules;
    if (rules.Failed() || !executed(db, QStringLiteral("delete from ZYEmr_ZKPFXM where XMBH = :item"),
                                    {{QStringLiteral(":item"), number}}))
        return Outcome::Failed;
    return transaction.Commit() ? Outcome::Stored : Outcome::Failed;
}

// Lists rules out of use too, since the catalogue has to show them for editing.
QList<Rule> Rules(TDataBase &db, const QString &item)
{
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("select XMMXBH, XMBH, XMMXMC, KFBZ, KFKIND, KFFS, ZT from ZYEmr_ZKPFXMMX"
                              " where XMBH = :item order by XMMXBH"),
               {{QStringLiteral(":item"), item}});
    QList<Rule> rules;
    for (query.First(); !query.Eof(); query.Next())
        rules.append({query.AsString(QStringLiteral("XMMXBH")), query.AsString(QStringLiteral("XMBH")),
                      query.AsString(QStringLiteral("XMMXMC")), query.AsString(QStringLiteral("KFBZ")),
                      query.AsInteger(QStringLiteral("KFKIND")), query.Value(QStringLiteral("KFFS")),
                      query.AsInteger(QStringLiteral("ZT")) != 0});
    return rules;
}

// With rule "0307" and a score line still under "0309", item "03" gets "0310". The empty result
// covers both a failed query and a used-up range, so callers have to ask the database which it
// was.
QString NextDetailCode(TDataBase &db, const QString &item)
{
    TQuery query;
    const int next = db.NextNumber(query, kRuleDigits, QStringLiteral("n"), {{QStringLiteral(":item"), item}});
    if (query.Failed() || next > kLastRule)
        return {};
    return ruleNumber(item, next);
}

// The given rule is changed only by receiving its number after a successful insert.
Outcome StoreRule(TDataBase &db, Rule &rule, const QStringList &gradeNames)
{
    const Outcome check = checkRule(rule, gradeNames);
    if (check != Outcome::Stored)
        return check;
    // Points are checked for kind 1 only; for the other kinds, text that is no number is stored as
    // null.
    const QVariant points = numberOrNull(rule.points);
    SqlParams params{{QStringLiteral(":item"), rule.item},
                     {QStringLiteral(":content"), rule.content},
                     {QStringLiteral(":standard"), rule.standard.trimmed()},
                     {QStringLiteral(":kind"), rule.kind},
                     {QStringLiteral(":points"), points},
                     {QStringLiteral(":zt"), rule.inUse ? 1 : 0}};
    // An edited rule keeps its number, which is the key here, even when rule.item differs from the
    // item it was stored under.
    if (!rule.number.isEmpty()) {
        params.append({QStringLiteral(":number"), rule.number});
        return executed(db,
                        QStringLiteral("update ZYEmr_ZKPFXMMX set XMBH = :item, XMMXMC = :content, KFBZ = :standard,"
                                       " KFKIND = :kind, KFFS = :points, ZT = :zt where XMMXBH = :number"),
                        params)
                   ? Outcome::Stored
                   : Outcome::Failed;
    }
    TDataBase::Transaction transaction(db);
    if (!transaction.Active())
        return Outcome::Failed;
    // Asked only to tell a full item from a failed statement; the number itself is dropped,
    // because the insert below works out its own.
    if (NextDetailCode(db, rule.item).isEmpty())
        return db.LastFailed() ? Outcome::Failed : Outcome::RulesFull;
    // The statement names :number, but the params below do not hold it: that value comes from the
    // numbering, through format.
    TDataBase::NumberedInsert insert;
    insert.numberStatement = kRuleDigits;
    insert.numberField = QStringLiteral("n");
    insert.numberParams = {{QStringLiteral(":item"), rule.item}};
    insert.insertStatement = QStringLiteral(
        "insert into ZYEmr_ZKPFXMMX (XMMXBH, XMBH, XMMXMC, KFBZ, KFKIND, KFFS, ZT)"
        " values (:number, :item, :content, :standard, :kind, :points, :zt)");
    insert.params = params;
    // Past 99 (another seat took the last number meanwhile) the number is null and the insert refused.
    const QString item = rule.item;
    insert.format = [item](int number) {
        return number > kLastRule ? QVariant(QMetaType(QMetaType::QString)) : QVariant(ruleNumber(item, number));
    };
    TQuery query;
    const int number = db.InsertWithNextNumber(query, insert);
    // A number of 0 means that no row was inserted. The commit has to succeed as well before the
    // rule may carry its number.
    if (number == 0 || !transaction.Commit())
        return Outcome::Failed;
    rule.number = ruleNumber(item, number);
    return Outcome::Stored;
}

// Score lines under the number are left as they are, and while they exist NextDetailCode still
// counts that number as taken.
Outcome DeleteRule(TDataBase &db, const QString &number)
{
    return executed(db, QStringLiteral("delete from ZYEmr_ZKPFXMMX where XMMXBH = :number"),
                    {{QStringLiteral(":number"), number}})
               ? Outcome::Stored
               : Outcome::Failed;
}

} // namespace ScoringCatalogue
