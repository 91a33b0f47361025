/*
 * Converts text to and from GBK, looks up five-stroke codes in MP_SRFDZB, and fills that table
 * from an SQLite file. For the lookups, the GBK length of a character decides its path: one byte
 * stands for itself, anything longer is searched in the table. For the filling, readSource gathers
 * readings and codes per character in a hash, and insertRows writes them in sorted order, taking
 * the initial from the GBK code where it can.
 */
#include "core/access/inputcodes.h"

#include "core/db/outsidedatabase.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <iconv.h>

namespace {

// Tried in this order; the first path is also the one named in the error when neither file exists.
const QStringList kSourceFiles{
    QStringLiteral("/usr/share/ibus-table/tables/wubi-jidian86.db"),
    QStringLiteral("/usr/share/ibus-table/tables/wubi-haifeng86.db"),
};

// One conversion of a single character; false when iconv cannot convert it.
bool convert(iconv_t cd, QByteArray in, QByteArray *out)
{
    // Ample for one character either way: GBK needs at most two bytes, UTF-8 at most four.
    char buffer[16];
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0;
    // Returns the descriptor to its initial state, so a failed character cannot affect the next
    // one converted with it.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (ok)
        *out = QByteArray(buffer, int(sizeof buffer - outLeft));
    return ok;
}

class Iconv {
public:
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(m_cd);
    }
    // A copy would close the same descriptor a second time.
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    // iconv_open reports failure as -1 cast to the handle type, not as null.
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

// GB2312's first level (lead bytes 0xB0 to 0xD7) is ordered by the standard reading of each
// character, so the code alone gives the initial; these are the first codes of each letter.
struct InitialStart {
    int code;
    char initial;
};
// Must stay in ascending order, because gb2312Initial keeps the last start that is not above the
// code. I, U and V are absent since no pinyin syllable begins with them.
const InitialStart kGb2312Initials[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};
constexpr int kGb2312Level1Last = 0xD7F9;

char gb2312Initial(const QByteArray &gbk)
{
    if (gbk.size() != 2)
        return 0;
    const int lead = uchar(gbk[0]);
    const int trail = uchar(gbk[1]);
    const int code = lead * 256 + trail;
    // The trail byte needs its own test: 0xB140 lies numerically between the first and last code,
    // yet it is a GBK extension outside the ordered GB2312 area. A result of 0 means the order
    // tells nothing.
    if (trail < 0xA1 || trail > 0xFE || code < kGb2312Initials[0].code || code > kGb2312Level1Last)
        return 0;
    char initial = 0;
    // For example 0xB0C4 is below the start of B and gives A, while 0xB0C5 gives B.
    for (const InitialStart &start : kGb2312Initials) {
        if (code >= start.code)
            initial = start.initial;
    }
    return initial;
}

struct CharacterCodes {
    QString reading;
    // Below every real frequency, so that a row with frequency 0 is still taken.
    qint64 readingFreq = -1;
    QString wubi;
    qint64 wubiFreq = -1;
};

bool readSource(const QString &sourceFile, QHash<QString, CharacterCodes> *codes, QString *error)
{
    // A unique name keeps this connection from replacing another one registered in the program.
    const QString name = QStringLiteral("emr-inputcodes-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The handle and the queries live in this inner block because removeDatabase needs them
        // gone before it drops the connection.
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        source.setDatabaseName(sourceFile);
        source.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!source.open()) {
            *error = source.lastError().text();
        } else {
            OutsideDatabase tables(source);
            // Rows in table order, so that of equally frequent readings the first one listed wins.
            TQuery readings;
            readings.SetRowReader([codes](const TQuery::Row &row) {
                // The subscript creates the entry, so the pinyin table decides which characters
                // exist. The second query only adds codes to them, and a character without a code
                // keeps an empty one.
                CharacterCodes &c = (*codes)[row.value(0).toString()];
                const qint64 freq = row.value(2).toLongLong();
                if (freq > c.readingFreq) {
                    c.reading = row.value(1).toString();
                    c.readingFreq = freq;
                }
            });
            tables.ExecSqlQuiet(readings, QStringLiteral("select zi, pinyin, freq from pinyin order by rowid"));
            ok = !readings.Failed();
            if (!ok)
                *error = readings.ErrorText();
            // Of a character's codes the longest is its full code; short codes are typing aids.
            TQuery wubi;
            wubi.SetRowReader([codes](const TQuery::Row &row) {
                const auto it = codes->find(row.value(0).toString());
                if (it == codes->end())
                    return;
                const QString keys = row.value(1).toString();
                const qint64 freq = row.value(2).toLongLong();
                // Length goes before frequency: a four-key code with frequency 10 replaces a
                // one-key code with frequency 900. Frequency decides only between codes of equal
                // length.
                if (keys.size() > it->wubi.size() || (keys.size() == it->wubi.size() && freq > it->wubiFreq)) {
                    it->wubi = keys;
                    it->wubiFreq = freq;
                }
            });
            if (ok) {
                tables.ExecSqlQuiet(
                    wubi, QStringLiteral("select phrase, tabkeys, freq from phrases where length(phrase) = 1 order by id"));
                ok = !wubi.Failed();
                if (!ok)
                    *error = wubi.ErrorText();
            }
        }
        source.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (ok && codes->isEmpty()) {
        *error = QStringLiteral("no characters in ") + sourceFile;
        ok = false;
    }
    return ok;
}

QString initialOf(const QString &character, const CharacterCodes &codes)
{
    // The code order comes first; the most frequent reading serves only characters outside the
    // first level. With neither, the initial is empty.
    const char fromOrder = gb2312Initial(InputCodes::toGbk(character));
    if (fromOrder)
        return QString(QLatin1Char(fromOrder));
    return codes.reading.left(1).toUpper();
}

bool insertRows(QSqlDatabase &connection, const QStringList &characters, const QHash<QString, CharacterCodes> &codes,
                QString *error)
{
    constexpr int kRowsPerStatement = 200;
    OutsideDatabase db(connection);
    TQuery insert;
    for (int first = 0; first < characters.size(); first += kRowsPerStatement) {
        // The last statement takes the remainder: 450 characters go out as 200, 200 and 50 rows.
        const int count = std::min(kRowsPerStatement, int(characters.size()) - first);
        QStringList rows;
        SqlParams params;
        params.reserve(count * 3);
        for (int i = 0; i < count; ++i) {
            // The numbering restarts with each statement, so the placeholders in the text and the
            // parameter names must both come from this n.
            const QString n = QString::number(i);
            rows << QStringLiteral("(:h%1, :p%1, :w%1)").arg(n);
            const QString &character = characters[first + i];
            const CharacterCodes &c = codes[character];
            params.append({QStringLiteral(":h") + n, character});
            params.append({QStringLiteral(":p") + n, initialOf(character, c)});
            params.append({QStringLiteral(":w") + n, c.wubi.toUpper()});
        }
        db.ExecSqlQuiet(insert,
                        QStringLiteral("insert into MP_SRFDZB (HZNM, Pyjm, WBJM) values ") + rows.join(QStringLiteral(", ")),
                        params, false);
        if (insert.Failed()) {
            *error = insert.ErrorText();
            return false;
        }
    }
    return true;
}

}

QString InputCodes::defaultSourceFile()
{
    for (const QString &file : kSourceFiles) {
        if (QFile::exists(file))
            return file;
    }
    return {};
}

QByteArray InputCodes::toGbk(const QString &text)
{
    Iconv cd("GBK", "UTF-8");
    QByteArray out;
    // Walking by code points keeps a surrogate pair together, so a character beyond the basic
    // plane becomes one "?" and not two.
    for (const char32_t code : text.toUcs4()) {
        QByteArray bytes;
        if (cd.valid() && convert(cd.handle(), QString::fromUcs4(&code, 1).toUtf8(), &bytes))
            out += bytes;
        else
            out += '?';
    }
    return out;
}

QString InputCodes::fromGbk(const QByteArray &bytes)
{
    Iconv cd("UTF-8", "GBK");
    QString out;
    int pos = 0;
    while (pos < bytes.size()) {
        const uchar lead = uchar(bytes[pos]);
        if (lead < 0x80) {
            out += QLatin1Char(char(lead));
            ++pos;
            continue;
        }
        QByteArray utf8;
        if (pos + 1 < bytes.size() && cd.valid() && convert(cd.handle(), bytes.mid(pos, 2), &utf8)) {
            out += QString::fromUtf8(utf8);
            pos += 2;
        } else {
            out += QChar(QChar::ReplacementCharacter);
            // Skips only the lead byte, so the next byte is judged by itself: 0x81 0x31 gives
            // U+FFFD and then "1". A lead byte at the very end also lands here.
            ++pos;
        }
    }
    return out;
}

bool InputCodes::wubiCode(TDataBase &db, const QString &text, QString *code)
{
    code->clear();
    QString result;
    TQuery query;
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        const QByteArray gbk = toGbk(character);
        // ASCII characters, and the "?" that replaces a character GBK cannot hold, go into the
        // result without a query.
        if (gbk.size() == 1) {
            result += QLatin1Char(gbk[0]);
            continue;
        }
        const int rows = db.ExecSql(query, QStringLiteral("select WBJM from MP_SRFDZB where HZNM = :hznm"),
                                    {{QStringLiteral(":hznm"), character}});
        if (query.Failed())
            return false;
        // A double-byte character missing from the table adds nothing, so the result may be
        // shorter than one code per character.
        if (rows > 0) {
            query.First();
            result += query.AsString(QStringLiteral("WBJM"));
        }
    }
    *code = result;
    return true;
}

bool InputCodes::wubiCodes(TDataBase &db, const QStringList &texts, QStringList *codes)
{
    codes->clear();
    // A character standing for itself (one GBK byte), or looked up.
    QHash<QString, QString> single;
    QStringList lookups;
    for (const QString &text : texts) {
        for (const char32_t c : text.toUcs4()) {
            const QString character = QString::fromUcs4(&c, 1);
            // Each distinct character is classified once, however many texts contain it.
            if (single.contains(character) || lookups.contains(character))
                continue;
            const QByteArray gbk = toGbk(character);
            if (gbk.size() == 1)
                single.insert(character, QString(QLatin1Char(gbk[0])));
            else
                lookups << character;
        }
    }
    QHash<QString, QString> found;
    const int chunk = 200;
    for (int from = 0; from < lookups.size(); from += chunk) {
        SqlParams params;
        QStringList names;
        for (int i = from; i < qMin(from + chunk, int(lookups.size())); ++i) {
            // Placeholder numbers restart at 0 in every chunk, matching the parameters built
            // beside them.
            names << QStringLiteral(":c%1").arg(i - from);
            params.append({names.last(), lookups.at(i)});
        }
        TQuery query;
        db.ExecSql(query,
                   QStringLiteral("select HZNM, WBJM from MP_SRFDZB where HZNM in (%1)").arg(names.join(QLatin1String(", "))),
                   params);
        // Nothing has been appended to *codes yet, so a failure in a later chunk still leaves it
        // empty.
        if (query.Failed())
            return false;
        for (query.First(); !query.Eof(); query.Next())
            found.insert(query.AsString(QStringLiteral("HZNM")), query.AsString(QStringLiteral("WBJM")));
    }
    // Builds the results in the order of texts, one entry for each, even when it is empty. A
    // character not found yields an empty string, as in wubiCode.
    for (const QString &text : texts) {
        QString code;
        for (const char32_t c : text.toUcs4()) {
            const QString character = QString::fromUcs4(&c, 1);
            code += single.contains(character) ? single.value(character) : found.value(character);
        }
        codes->append(code);
    }
    return true;
}

bool FillInputCodes(QSqlDatabase &db, QString *error)
{
    const QString source = InputCodes::defaultSourceFile();
    if (source.isEmpty()) {
        *error = QStringLiteral("the character table of ibus-table-wubi is not installed (")
                + kSourceFiles.first() + QLatin1Char(')');
        return false;
    }
    return FillInputCodes(db, source, error);
}

bool FillInputCodes(QSqlDatabase &db, const QString &sourceFile, QString *error)
{
    error->clear();
    if (!QFile::exists(sourceFile)) {
        *error = QStringLiteral("character table not found: ") + sourceFile;
        return false;
    }
    QHash<QString, CharacterCodes> codes;
    if (!readSource(sourceFile, &codes, error))
        return false;
    QStringList characters = codes.keys();
    // QHash gives its keys in no dependable order; sorting makes the rows go in the same way each
    // time.
    std::sort(characters.begin(), characters.end());
    return insertRows(db, characters, codes, error);
}
