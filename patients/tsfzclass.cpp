/*
 * Checks a resident identity number and splits it into region, birth date, sequence, check
 * character and sex. Check converts a 15-digit number with To18, verifies it and only then fills
 * the fields, so a refused number leaves them as they were. The region name alone comes from the
 * database.
 */
#include "patients/tsfzclass.h"

#include "platform/messageservice.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QDate>

namespace {
const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
// Indexed by the weighted sum modulo 11: remainder 0 gives 1, remainder 2 gives X, remainder 10
// gives 2.
const char checkTable[] = "10X98765432";

// Takes only ASCII 0 to 9, since checkCharacter subtracts '0' from each code. Empty text passes,
// so callers test the length too.
bool digitsOnly(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

// Reads just the first 17 characters, so a full 18-character number may be passed; those 17 must
// be digits.
QChar TSfzClass::checkCharacter(const QString &first17)
{
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17.at(i).unicode() - '0') * weights[i];
    return QLatin1Char(checkTable[sum % 11]);
}

bool TSfzClass::VerifyCheckDigit(const QString &number)
{
    if (number.size() != 18 || !digitsOnly(number.left(17)))
        return false;
    return number.at(17) == checkCharacter(number);
}

QString TSfzClass::To18(const QString &number15)
{
    // 6 + 2 + 9 = 17 characters: the short form has a two-digit year, so 800101 becomes 19800101.
    const QString first17 = number15.left(6) + QStringLiteral("19") + number15.mid(6, 9);
    if (first17.size() != 17 || !digitsOnly(first17))
        return first17;
    return first17 + checkCharacter(first17);
}

bool TSfzClass::lookUp(TDataBase &db, int code)
{
    TQuery q;
    if (db.ExecSql(q, QStringLiteral("select DQ from sfz where BM = :bm"), {{QStringLiteral(":bm"), code}}) == 0)
        return false;
    Region = q.AsString(QStringLiteral("DQ"));
    return true;
}

bool TSfzClass::Check(const QString &input, TDataBase &db)
{
    QString number = input;
    if (number.size() == 15)
        number = To18(number);
    // A birth date that is no calendar day is refused like a wrong check character.
    if (number.size() != 18 || !VerifyCheckDigit(number) ||
        !QDate::fromString(number.mid(6, 8), QStringLiteral("yyyyMMdd")).isValid()) {
        MessageService::inform(QString(), QStringLiteral("不是有效证件"));
        return false;
    }
    BirthDate = number.mid(6, 4) + QLatin1Char('-') + number.mid(10, 2) + QLatin1Char('-') + number.mid(12, 2);
    Sequence = number.mid(14, 3);
    CheckChar = number.mid(17, 1);
    // A region the table lacks (a new database's table is empty, regions are renamed) leaves the
    // birth place empty: the number itself is valid.
    Region.clear();
    // Tries the full code first, then the one made of its first two digits: 110105 falls back to
    // 110000.
    if (!lookUp(db, number.left(6).toInt()))
        lookUp(db, number.left(2).toInt() * 10000);
    Sex = (number.at(16).unicode() - '0') % 2 == 1 ? QStringLiteral("男") : QStringLiteral("女");
    return true;
}
