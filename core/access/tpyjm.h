#pragma once

#include <QByteArray>
#include <QString>

class TDataBase;

// Pinyin initials of a name, character by character from MP_SRFDZB. Works on GBK bytes, as the
// name fields' rule is defined on the 8-bit code page.
class TPyjm {
public:
    // On the program's database object (ProgramDatabase()).
    TPyjm();
    explicit TPyjm(TDataBase &db);

    // GBK text in, initials out in GBK: each double-byte character becomes its Pyjm (itself when it
    // has no row); single bytes, and a lone lead byte at the end, are kept.
    QByteArray GetPyjm(const QByteArray &text);
    // One double-byte GBK character: its Pyjm as stored, or the character itself without a row or
    // when the lookup failed (reported by the statement runner).
    QByteArray GetCharPyjm(const QByteArray &character);

    // The same for Unicode text, converted to GBK and back around GetPyjm.
    QString GetPyjm(const QString &text);

private:
    TDataBase *m_db;
};
