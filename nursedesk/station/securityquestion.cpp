/*
 * Keeps a card's security question and answer in EMR_YHB and checks a typed answer under the login
 * policy. Store writes the pair, Read fetches the question to show, Check judges the answer and
 * SetPassword writes a new work password. SetPassword checks no answer itself, so a recovery has
 * to get Right from Check first.
 */
#include "nursedesk/station/securityquestion.h"

#include "core/access/temryhrz.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/password/workpassword.h"

namespace SecurityQuestion {

bool Read(TDataBase &db, const QString &card, Card *result)
{
    *result = Card();
    TQuery query;
    const int rows = db.ExecSql(query, QStringLiteral("select MM, MMquestion from EMR_YHB where GZKH = :gzkh"),
                                {{QStringLiteral(":gzkh"), card}});
    if (query.Failed())
        return false;
    // An unknown card is no failure: the caller gets true with the cleared result, that is no
    // password and no question.
    if (rows == 0)
        return true;
    // The stored value is matched against the empty password, and only a mismatch means that a
    // real password is set.
    result->hasPassword = MatchWorkPassword(query.AsString(QStringLiteral("MM")), QString()) == PasswordMatch::NoMatch;
    result->question = query.AsString(QStringLiteral("MMquestion"));
    return true;
}

Stored Store(TDataBase &db, const QString &card, const QString &question, const QString &answer)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("update EMR_YHB set MMquestion = :question, MManswer = :answer where GZKH = :gzkh"),
               {{QStringLiteral(":question"), question},
                {QStringLiteral(":answer"), MakeStoredPassword(answer)},
                {QStringLiteral(":gzkh"), card}},
               false);
    if (query.Failed())
        return Stored::Failed;
    // The update is keyed by the card, so no affected row means that no user holds it.
    return query.RowsAffected() == 0 ? Stored::NoUser : Stored::Stored;
}

bool IsLocked(TDataBase &db, const QString &card)
{
    TEmrYHRZ policy(db);
    return policy.IsPolicyOn() && policy.IsAccountLocked(card);
}

Answer Check(TDataBase &db, const QString &card, const QString &answer)
{
    TEmrYHRZ policy(db);
    const bool policyOn = policy.IsPolicyOn();
    // The lock is tested before the answer is looked up, so a locked card learns nothing about
    // whether the answer was right.
    if (policyOn && policy.IsAccountLocked(card))
        return Answer::Locked;
    TQuery query;
    const int rows = db.ExecSql(query, QStringLiteral("select MManswer from EMR_YHB where GZKH = :gzkh"),
                                {{QStringLiteral(":gzkh"), card}});
    if (query.Failed())
        return Answer::Failed;
    // No stored answer is never matched, not even by an empty one.
    const QString stored = rows > 0 ? query.AsString(QStringLiteral("MManswer")) : QString();
    // Either form of match counts, one-way or plain; only NoMatch goes on to the failure count.
    if (!stored.isEmpty() && MatchWorkPassword(stored, answer) != PasswordMatch::NoMatch)
        return Answer::Right;
    if (!policyOn)
        return Answer::Wrong;
    // If the failed attempt cannot be recorded the result is Failed, not Wrong, so an uncounted
    // try is not reported as an ordinary one.
    if (!policy.AddFailedLogin(card))
        return Answer::Failed;
    // The lock is asked for again because the failure just counted may be the one that locks the
    // card.
    return policy.IsAccountLocked(card) ? Answer::Locked : Answer::Wrong;
}

bool SetPassword(TDataBase &db, const QString &card, const QString &password)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("update EMR_YHB set MM = :mm where GZKH = :gzkh"),
               {{QStringLiteral(":mm"), MakeStoredPassword(password)}, {QStringLiteral(":gzkh"), card}}, false);
    return !query.Failed() && query.RowsAffected() > 0;
}

} // namespace SecurityQuestion
