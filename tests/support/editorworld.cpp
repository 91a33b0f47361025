/*
 * Builds the surroundings for editor cases on top of a ProgramFixture, which supplies the program
 * and its database. The constructor adds the codec library and the operation log, and isValid
 * should be asked before anything else is used. Sign-in and patient choice are written into the
 * global DMod, while rows and queries go to the fixture's database. The static helpers need no
 * instance and only make or read document content.
 */
#include "tests/support/editorworld.h"

#include "core/access/cperson.h"
#include "core/access/temrrz.h"
#include "core/datamodule/tdmod.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QTextCursor>

EditorWorld::EditorWorld(const QString &program, const QString &workstation)
    : m_fixture(std::make_unique<ProgramFixture>(program))
{
    // On failure the log stays null and only the error text is kept; isValid judges by that text.
    if (!m_fixture->isValid()) {
        m_error = m_fixture->error();
        return;
    }
    const QString codec = qEnvironmentVariable("EMR_PROGRAM_DIR") + QStringLiteral("/libtplcodec.so");
    // QFile::copy does not overwrite, so a library already in the program folder stays as it is.
    QFile::copy(codec, ProgramFolder::file(QStringLiteral("libtplcodec.so")));
    m_log = std::make_unique<TEmrRz>(&m_fixture->moduleDb());
    m_log->SetWorkStation(workstation);
}

// Defined here because the header only declares TEmrRz, and unique_ptr needs the complete type to
// delete it. The log was given the address of the fixture's module database, so it has to go
// before the fixture.
EditorWorld::~EditorWorld()
{
    m_log.reset();
}

bool EditorWorld::isValid() const
{
    return m_error.isEmpty();
}

QString EditorWorld::error() const
{
    return m_error;
}

void EditorWorld::signIn(const QString &card, const QString &name, const QString &dept)
{
    DMod->Person->GZKH = card;
    DMod->Person->Name = name;
    DMod->Person->DeptNo = dept;
    // The department name is fixed: a case that passes another dept changes the number only.
    DMod->Person->DeptName = QStringLiteral("内科");
}

bool EditorWorld::signInUser(const QString &card, const QString &name)
{
    // The user is signed in even when adding the row fails; the result speaks for the row alone.
    signIn(card, name);
    return m_fixture->addUser(ProgramFixture::User(card, QStringLiteral("pw")));
}

bool EditorWorld::addAdmission(const QString &zyh, int count, const QString &name, const QString &doctorCard,
                               const QString &dept, const QVariant &state)
{
    // The case number is derived, so "Z001" is stored with "BZ001". A null state is bound as a
    // null of string type, which gives the driver a type to bind.
    return exec(QStringLiteral("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, BingAnHao, "
                               "PeopleEmrState, ZhuZhiYiShengUid, TagReciveUnitID) "
                               "values (:zyh, :count, :name, :case, :state, :doctor, :dept)"),
                {{QStringLiteral(":zyh"), zyh},
                 {QStringLiteral(":count"), count},
                 {QStringLiteral(":name"), name},
                 {QStringLiteral(":case"), QStringLiteral("B") + zyh},
                 {QStringLiteral(":state"), state.isNull() ? QVariant(QMetaType::fromType<QString>()) : state},
                 {QStringLiteral(":doctor"), doctorCard},
                 {QStringLiteral(":dept"), dept}});
}

bool EditorWorld::addTemplateRow(int gsbh, const QString &name, int item, bool copies, int sort,
                                 const QByteArray &body, const QByteArray &xml, bool showPageNo)
{
    // Empty xml is replaced by a document whose group holds no elements, so the XML column still
    // gets well-formed content.
    return exec(QStringLiteral("insert into Emr_BlGSNew (gsbh, GsMc, YWHDNO, issingle, Sort, showPageNo, GsRl, XML) "
                               "values (:no, :name, :item, :copies, :sort, :show, :body, :xml)"),
                {{QStringLiteral(":no"), gsbh},
                 {QStringLiteral(":name"), name},
                 {QStringLiteral(":item"), item},
                 {QStringLiteral(":copies"), copies ? 1 : 0},
                 {QStringLiteral(":sort"), sort},
                 {QStringLiteral(":show"), showPageNo ? 1 : 0},
                 {QStringLiteral(":body"), body},
                 {QStringLiteral(":xml"), xml.isEmpty() ? elementXml({}) : xml}});
}

bool EditorWorld::followNumbers(const QString &table)
{
    // On PostgreSQL, numbers given by hand do not advance the sequence, and a later insert could
    // collide with them. Setting it to the highest bh, say 12, makes the next row 13.
    if (m_fixture->database().isSqlite())
        return true;
    return exec(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'bh'), (select max(bh) from %1))")
                    .arg(table.toLower()));
}

void EditorWorld::choose(const QString &zyh, int count, bool archived)
{
    DMod->ZhuYuanNo = zyh;
    DMod->RuYuanCount = QString::number(count);
    DMod->GuiDang = archived;
}

bool EditorWorld::exec(const QString &statement, const SqlParams &params)
{
    return m_fixture->database().exec(statement, params);
}

QVariant EditorWorld::value(const QString &statement, const SqlParams &params)
{
    return m_fixture->database().value(statement, params);
}

int EditorWorld::count(const QString &statement, const SqlParams &params)
{
    return m_fixture->database().count(statement, params);
}

QByteArray EditorWorld::stream(const QString &text, const QStringList &tags)
{
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    c.movePosition(QTextCursor::End);
    // The text goes in with style 0 and no tag; a tag "T1" then adds "T1-text" with style 1, in
    // list order.
    doc.insertText(c, text, 0);
    for (const QString &tag : tags)
        doc.insertText(c, tag + QStringLiteral("-text"), 1, tag);
    return DocumentStream::save(doc);
}

QByteArray EditorWorld::elementXml(const QStringList &guids, const QString &kind, const QStringList &values, bool multi,
                                   const QString &split)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><doc GUID="D1"><dategroup GUID="G1">)";
    // Each guid gets the same kind, flags and values: two guids with three values make two date
    // elements of three datevalue entries each. The strings are inserted unescaped, so callers
    // must pass none with quotes, "<" or "&".
    for (const QString &guid : guids) {
        xml += "<date GUID=\"" + guid.toUtf8() + "\" DateGroupNo=\"\" IsMutile=\"" + (multi ? "true" : "false")
               + "\" kind=\"" + kind.toUtf8() + "\" Must=\"false\" DefineStr=\"默认\" DateFiled=\"\" "
               + "TimeFormate=\"\" DateFiledTimeFormate=\"\" SplitStr=\"" + split.toUtf8() + "\">";
        for (const QString &v : values)
            xml += "<datevalue values=\"" + v.toUtf8() + "\"/>";
        xml += "</date>";
    }
    xml += "</dategroup></doc>";
    return xml;
}

QString EditorWorld::shown(const PageEditor &editor)
{
    return editor.document()->area(EditorArea::Body)->toPlainText();
}
