/*
 * Walks GBK bytes and swaps double-byte characters for their stored codes, with one query per
 * decodable character; the QString overload only converts around it.
 */
#include "core/access/tpyjm.h"

#include "core/access/accesshooks.h"
#include "core/access/inputcodes.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

TPyjm::TPyjm()
    : m_db(ProgramDatabase())
{
}

TPyjm::TPyjm(TDataBase &db)
    : m_db(&db)
{
}

QByteArray TPyjm::GetPyjm(const QByteArray &text)
{
    QByteArray out;
    int pos = 0;
    while (pos < text.size()) {
        // A byte from 0x80 up opens a pair: "A" and one Chinese character make three bytes, taken
        // in steps of 1 and 2.
        if (uchar(text[pos]) >= 0x80 && pos + 1 < text.size()) {
            out += GetCharPyjm(text.mid(pos, 2));
            pos += 2;
        } else {
            out += text[pos];
            ++pos;
        }
    }
    return out;
}

QByteArray TPyjm::GetCharPyjm(const QByteArray &character)
{
    const QString unicode = InputCodes::fromGbk(character);
    // Bytes that do not decode are returned as they came, without a query.
    if (unicode.contains(QChar(QChar::ReplacementCharacter)))
        return character;
    TQuery query;
    if (m_db->ExecSql(query, QStringLiteral("select Pyjm from MP_SRFDZB where HZNM = :hznm"),
                      {{QStringLiteral(":hznm"), unicode}}) <= 0)
        return character;
    query.First();
    return InputCodes::toGbk(query.AsString(QStringLiteral("Pyjm")));
}

QString TPyjm::GetPyjm(const QString &text)
{
    return InputCodes::fromGbk(GetPyjm(InputCodes::toGbk(text)));
}
