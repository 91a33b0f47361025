#pragma once

#include <QString>
#include <QStringList>

class PageDocument;
class ProgramFixture;
class TDataBase;
class QTextCursor;

// Rows and documents for the item-tag tests.
namespace TagFixture {
// Gives every character of the patient view's column names a five-stroke code of its own (two
// letters each), so that the codes of two column names differ.
bool addInputCodes(TDataBase &db, QString *error);
// The five-stroke code of a text, as the fillers compute it.
QString codeOf(TDataBase &db, const QString &text);
// One row of EMR_DOC_EMR_INFO.
bool addAdmission(ProgramFixture &fixture, const QString &zyh, int count, const QString &name,
                  const QString &admitted, const QString &discharged);
// A keyword tag bound to a column (its code from the database), or to none when column is empty.
QString keyword(TDataBase &db, const QString &keyNo, const QString &column, int kind,
                const QString &timeFormat = QString());
// Appends "old" tagged runs, separated by plain text, at the cursor.
void writeTagged(PageDocument &doc, QTextCursor &cursor, const QStringList &tags);
}
