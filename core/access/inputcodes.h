#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSqlDatabase;
class TDataBase;

// Pinyin initials and five-stroke codes of Chinese text, from table MP_SRFDZB (HZNM, Pyjm, WBJM).
namespace InputCodes {

// The ibus-table-wubi table file the character table is filled from; "" when not installed.
QString defaultSourceFile();

// The text in the GBK code page; a character GBK cannot hold becomes the one byte "?", as the
// Windows code page does.
QByteArray toGbk(const QString &text);
// GBK bytes as Unicode; a byte that starts no valid character becomes U+FFFD.
QString fromGbk(const QByteArray &bytes);

// TDMod::GetWubiCode: the five-stroke codes of the text's characters, one query per double-byte
// character on the main connection. False (error already reported by the runner) when a lookup
// failed; *code is then empty.
bool wubiCode(TDataBase &db, const QString &text, QString *code);
// The codes of several texts, as wubiCode gives each, with one lookup of all their double-byte
// characters; false (reported by the runner) when it failed, *codes then empty.
bool wubiCodes(TDataBase &db, const QStringList &texts, QStringList *codes);

}

// Fills the empty MP_SRFDZB of a new database with every character of the ibus-table-wubi file:
// Pyjm is the upper-case initial of its most frequent reading, WBJM its full five-stroke code in
// upper case. Runs in the caller's transaction (database creation); false with *error set when the
// file is missing or a statement fails.
bool FillInputCodes(QSqlDatabase &db, QString *error);
bool FillInputCodes(QSqlDatabase &db, const QString &sourceFile, QString *error);
