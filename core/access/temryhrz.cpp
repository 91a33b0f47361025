/*
 * Applies the login policy stored in Emr_Gconfig and in the policy columns of EMR_YHB. The
 * constructor loads switch and threshold and registers the object as the current policy; the other
 * methods read or update one user's row by card. The methods do not test the switch themselves, so
 * callers ask IsPolicyOn first, as CheckGrantor does. Times come from the database server, and a
 * check or update that needs the time has its own answer when it cannot be read.
 */
#include "core/access/temryhrz.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QByteArray>
#include <iconv.h>

namespace {

constexpr int kDefaultThreshold = 5;

TEmrYHRZ *&currentPolicy()
{
    static TEmrYHRZ *policy = nullptr;
    return policy;
}

// The text's bytes in the GBK code page; a character GBK cannot hold counts as two other bytes,
// like any double-byte character.
QByteArray gbkBytes(const QString &text)
{
    QByteArray out;
    iconv_t cd = iconv_open("GBK", "UTF-8");
    // Without a GBK converter the UTF-8 bytes are used, where a Chinese character usually takes
    // three bytes instead of two.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text.toUtf8();
    // Characters are converted one at a time, so one that GBK lacks is replaced alone and the rest
    // of the text is still converted.
    for (const uint code : text.toUcs4()) {
        QByteArray in = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1).toUtf8();
        char buffer[8];
        char *inPtr = in.data();
        size_t inLeft = size_t(in.size());
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            // This call puts the converter back into its initial state after the error, ready for
            // the next character.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out.append("\x80\x80", 2);
            continue;
        }
        out.append(buffer, int(sizeof buffer - outLeft));
    }
    iconv_close(cd);
    return out;
}

const QString kUserRow = QStringLiteral(" from EMR_YHB where GZKH = :gzkh");

}

TEmrYHRZ::TEmrYHRZ(TDataBase &db)
    : m_db(db)
{
    TQuery query;
    if (m_db.ExecSql(query, QStringLiteral("select YHRZKG, DLCWCSYZ from Emr_Gconfig where ID = 1")) > 0) {
        m_on = query.AsInteger(QStringLiteral("YHRZKG")) != 0;
        const int threshold = query.AsInteger(QStringLiteral("DLCWCSYZ"));
        // A stored 3 gives 3, while 0 or a negative number gives the default 5.
        m_threshold = threshold > 0 ? threshold : kDefaultThreshold;
    }
    // The newest object takes the place, unlike TEmrRz, where the first one keeps it. An earlier
    // policy is not put back when the newest is destroyed.
    currentPolicy() = this;
}

TEmrYHRZ::~TEmrYHRZ()
{
    if (currentPolicy() == this)
        currentPolicy() = nullptr;
}

TEmrYHRZ *TEmrYHRZ::current()
{
    return currentPolicy();
}

bool TEmrYHRZ::IsPolicyOn()
{
    TQuery query;
    // Only the switch is read again; the threshold stays as the constructor found it. A missing
    // row counts as off.
    m_on = m_db.ExecSql(query, QStringLiteral("select YHRZKG from Emr_Gconfig where ID = 1")) > 0
        && query.AsInteger(QStringLiteral("YHRZKG")) != 0;
    return m_on;
}

bool TEmrYHRZ::IsAccountLocked(const QString &card)
{
    TQuery query;
    if (m_db.ExecSql(query, QStringLiteral("select DLCWJS, SCDLRQ") + kUserRow, {{QStringLiteral(":gzkh"), card}}) == 0)
        return false;
    // A user with no recorded count or no recorded time is not locked.
    if (query.IsNull(QStringLiteral("DLCWJS")) || query.IsNull(QStringLiteral("SCDLRQ")))
        return false;
    if (query.AsInteger(QStringLiteral("DLCWJS")) < m_threshold)
        return false;
    const QDateTime now = m_db.GetServerTime();
    // With a threshold of 5, a count of 5 locks the card if SCDLRQ is today; a count of 4 does
    // not, nor does 5 with yesterday's date. If the server time cannot be read, the answer is not
    // locked.
    return now.isValid() && query.AsDateTime(QStringLiteral("SCDLRQ")).date() == now.date();
}

bool TEmrYHRZ::AddFailedLogin(const QString &card)
{
    const QDateTime now = m_db.GetServerTime();
    if (!now.isValid())
        return false;
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("update EMR_YHB set DLCWJS = coalesce(DLCWJS, 0) + 1, SCDLRQ = :now where GZKH = :gzkh"),
                 {{QStringLiteral(":now"), m_db.DateTimeValue(now)}, {QStringLiteral(":gzkh"), card}}, false);
    return !query.Failed();
}

bool TEmrYHRZ::ResetFailedLogins(const QString &card)
{
    const QDateTime now = m_db.GetServerTime();
    if (!now.isValid())
        return false;
    TQuery query;
    // The reset stamps SCDLRQ just as AddFailedLogin does, so that column alone does not show
    // whether a login failed.
    m_db.ExecSql(query, QStringLiteral("update EMR_YHB set DLCWJS = 0, SCDLRQ = :now where GZKH = :gzkh"),
                 {{QStringLiteral(":now"), m_db.DateTimeValue(now)}, {QStringLiteral(":gzkh"), card}}, false);
    return !query.Failed();
}

bool TEmrYHRZ::IsAccountValid(const QString &card)
{
    TQuery query;
    if (m_db.ExecSql(query, QStringLiteral("select ZHYXQ") + kUserRow, {{QStringLiteral(":gzkh"), card}}) == 0)
        return false;
    // A blank expiry date means no expiry and is answered without asking for the server time.
    if (query.IsNull(QStringLiteral("ZHYXQ")) || query.AsString(QStringLiteral("ZHYXQ")).trimmed().isEmpty())
        return true;
    const QDateTime now = m_db.GetServerTime();
    const QDate lastDay = query.AsDate(QStringLiteral("ZHYXQ"));
    // The last day itself still counts as valid. A value that does not read as a date makes the
    // account invalid, as does an unreadable server time.
    return now.isValid() && lastDay.isValid() && lastDay >= now.date();
}

bool TEmrYHRZ::IsPasswordChanged(const QString &card)
{
    TQuery query;
    // Only "1" counts as changed; null, blank and the '0' written by PasswordChange::Reset all
    // mean the password still has to be replaced.
    return m_db.ExecSql(query, QStringLiteral("select MMXGBJ") + kUserRow, {{QStringLiteral(":gzkh"), card}}) > 0
        && query.AsString(QStringLiteral("MMXGBJ")).trimmed() == QLatin1String("1");
}

bool TEmrYHRZ::SetPasswordChanged(const QString &card, bool changed)
{
    TQuery query;
    m_db.ExecSql(query, QStringLiteral("update EMR_YHB set MMXGBJ = :mmxgbj where GZKH = :gzkh"),
                 {{QStringLiteral(":mmxgbj"), changed ? QStringLiteral("1") : QStringLiteral("0")},
                  {QStringLiteral(":gzkh"), card}}, false);
    return !query.Failed();
}

int TEmrYHRZ::CheckPasswordStrength(const QString &text)
{
    const QByteArray bytes = gbkBytes(text);
    // The length is counted in GBK bytes, so three Chinese characters make 6 and get 4, while four
    // make 8 and go on to the class check.
    if (bytes.size() <= 6)
        return 4;
    bool digit = false, upper = false, lower = false, other = false;
    for (const char c : bytes) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else if (c >= 'a' && c <= 'z')
            lower = true;
        else
            other = true;
    }
    // Lower is stronger: "abcdefg" lacks three classes and gives 3, "abc1234" gives 2, and a text
    // with all four gives 0. Any text that gets this far has at least one class, so 4 comes only
    // from the length check.
    return int(!digit) + int(!upper) + int(!lower) + int(!other);
}
