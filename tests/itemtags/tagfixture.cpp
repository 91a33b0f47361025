/*
 * Seeds the database and the documents that the item-tag tests work on. Order matters: the
 * character codes have to be in MP_SRFDZB before a tag bound to a column is built, because the tag
 * carries the code that is looked up at that moment. The tags then go into a document as runs with
 * the placeholder text "old", so a test can tell a filled item from an untouched one.
 */
#include "tests/itemtags/tagfixture.h"

#include "document/services/itemtag.h"

#include "core/access/inputcodes.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/model/pagedocument.h"
#include "tests/support/programfixture.h"

#include <QDateTime>
#include <QSet>
#include <QTextCursor>

namespace TagFixture {

bool addInputCodes(TDataBase &db, QString *error)
{
    TQuery query;
    db.ExecSql(query, QStringLiteral("select * from view_EMR_DOC_EMR_INFO where 1 = 0"));
    if (query.Failed()) {
        *error = db.LastError();
        return false;
    }
    QSet<QString> seen;
    int n = 0;
    // The select returns no rows, yet its result still names the view's columns. ASCII characters
    // get no row. The n-th new character gets n as two base-26 letters: 0 gives AA, 27 gives BB.
    // Codes stay distinct up to 676 characters.
    for (const QString &name : query.FieldNames()) {
        for (const QChar c : name) {
            if (c.unicode() < 0x80 || seen.contains(c))
                continue;
            seen.insert(c);
            const QString code = QString(QChar('A' + n / 26)) + QChar('A' + n % 26);
            ++n;
            TQuery insert;
            db.ExecSql(insert, QStringLiteral("insert into MP_SRFDZB (HZNM, Pyjm, WBJM) values (:h, 'X', :w)"),
                       {{QStringLiteral(":h"), QString(c)}, {QStringLiteral(":w"), code}}, false);
            if (insert.Failed()) {
                *error = db.LastError();
                return false;
            }
        }
    }
    return true;
}

QString codeOf(TDataBase &db, const QString &text)
{
    QString code;
    InputCodes::wubiCode(db, text, &code);
    return code;
}

bool addAdmission(ProgramFixture &fixture, const QString &zyh, int count, const QString &name,
                  const QString &admitted, const QString &discharged)
{
    TDataBase &db = fixture.db();
    return fixture.database().exec(
        QStringLiteral("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, RuYuanDate, ChuYuanDate) "
                       "values (:zyh, :count, :name, :admitted, :discharged)"),
        {{QStringLiteral(":zyh"), zyh},
         {QStringLiteral(":count"), count},
         {QStringLiteral(":name"), name},
         {QStringLiteral(":admitted"), db.DateTimeValue(QDateTime::fromString(admitted, Qt::ISODate))},
         {QStringLiteral(":discharged"), db.DateTimeValue(QDateTime::fromString(discharged, Qt::ISODate))}});
}

QString keyword(TDataBase &db, const QString &keyNo, const QString &column, int kind, const QString &timeFormat)
{
    // The result is dereferenced unchecked, so the arguments must hold no bar and the kind must
    // lie between 0 and 6.
    return *ItemTag::Keyword(keyNo, column.isEmpty() ? QString() : codeOf(db, column), QString(), kind, timeFormat);
}

void writeTagged(PageDocument &doc, QTextCursor &cursor, const QStringList &tags)
{
    for (const QString &tag : tags) {
        doc.insertText(cursor, QStringLiteral("old"), 1, tag);
        doc.insertText(cursor, QStringLiteral(" "), 0);
    }
}

}
