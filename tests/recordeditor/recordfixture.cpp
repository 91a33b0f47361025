#include "tests/recordeditor/recordfixture.h"

#include "core/access/temrrz.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/pageeditor.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QTextCursor>
#include <zlib.h>

RecordWorld::RecordWorld() : m_fixture(std::make_unique<ProgramFixture>())
{
    if (!m_fixture->isValid()) {
        m_error = m_fixture->error();
        return;
    }
    const QString codec = qEnvironmentVariable("EMR_PROGRAM_DIR") + QStringLiteral("/libtplcodec.so");
    QFile::copy(codec, ProgramFolder::file(QStringLiteral("libtplcodec.so")));
    m_log = std::make_unique<TEmrRz>(&m_fixture->moduleDb());
    m_log->SetWorkStation(QStringLiteral("医生工作站"));
    signIn(Doctor, DoctorName);
    if (!m_fixture->addUser(ProgramFixture::User(Doctor, QStringLiteral("pw"))) || !addPatient(Patient, 1, Doctor))
        m_error = QStringLiteral("fixture rows");
    choose(Patient, 1);
}

RecordWorld::~RecordWorld()
{
    m_log.reset();
}

bool RecordWorld::isValid() const
{
    return m_error.isEmpty();
}

QString RecordWorld::error() const
{
    return m_error;
}

void RecordWorld::signIn(const QString &card, const QString &name, const QString &dept)
{
    DMod->Person->GZKH = card;
    DMod->Person->Name = name;
    DMod->Person->DeptNo = dept;
    DMod->Person->DeptName = QStringLiteral("内科");
}

bool RecordWorld::addPatient(const QString &zyh, int count, const QString &doctorCard, const QString &dept,
                             const QString &name)
{
    return exec(
        QStringLiteral("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, BingAnHao, "
                       "ZhuZhiYiShengUid, TagReciveUnitID) values (:zyh, :count, :name, :case, :doctor, :dept)"),
        {{QStringLiteral(":zyh"), zyh},
         {QStringLiteral(":count"), count},
         {QStringLiteral(":name"), name},
         {QStringLiteral(":case"), QStringLiteral("B") + zyh},
         {QStringLiteral(":doctor"), doctorCard},
         {QStringLiteral(":dept"), dept}});
}

void RecordWorld::choose(const QString &zyh, int count, bool archived)
{
    DMod->ZhuYuanNo = zyh;
    DMod->RuYuanCount = QString::number(count);
    DMod->GuiDang = archived;
}

bool RecordWorld::addTemplate(int gsbh, const QString &name, int item, bool copies, int sort, const QByteArray &body,
                              const QByteArray &xml)
{
    return exec(QStringLiteral("insert into Emr_BlGSNew (gsbh, GsMc, YWHDNO, issingle, Sort, GsRl, XML) "
                               "values (:no, :name, :item, :copies, :sort, :body, :xml)"),
                {{QStringLiteral(":no"), gsbh},
                 {QStringLiteral(":name"), name},
                 {QStringLiteral(":item"), item},
                 {QStringLiteral(":copies"), copies ? 1 : 0},
                 {QStringLiteral(":sort"), sort},
                 {QStringLiteral(":body"), body.isEmpty() ? stream(name) : body},
                 {QStringLiteral(":xml"), xml.isEmpty() ? elementXml({}) : xml}});
}

bool RecordWorld::addRecord(const QString &table, int bh, int item, const QString &name, const QByteArray &body,
                            const QByteArray &xml, const QString &zyh, int count)
{
    const bool added = exec(QStringLiteral("insert into %1 (BH, ywyno, BLMC, zyh, ruyuancount, BLNR, ZSK) "
                                           "values (:bh, :item, :name, :zyh, :count, :body, :xml)")
                                .arg(table),
                            {{QStringLiteral(":bh"), bh},
                             {QStringLiteral(":item"), item},
                             {QStringLiteral(":name"), name},
                             {QStringLiteral(":zyh"), zyh},
                             {QStringLiteral(":count"), count},
                             {QStringLiteral(":body"), body},
                             {QStringLiteral(":xml"), xml.isEmpty() ? elementXml({}) : xml}});
    // Rows the program adds later take their numbers after these, as they would on a live server.
    if (added && !m_fixture->database().isSqlite())
        return exec(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'bh'), (select max(bh) from %1))")
                        .arg(table.toLower()));
    return added;
}

bool RecordWorld::exec(const QString &statement, const SqlParams &params)
{
    return m_fixture->database().exec(statement, params);
}

QVariant RecordWorld::value(const QString &statement, const SqlParams &params)
{
    TQuery query;
    if (m_fixture->db().ExecSql(query, statement, params) == 0)
        return QVariant();
    return query.Value(0);
}

int RecordWorld::count(const QString &statement, const SqlParams &params)
{
    return value(statement, params).toInt();
}

bool RecordWorld::setAutoSave(bool on, int minutes)
{
    return exec(QStringLiteral("update Emr_Gconfig set BlZDBC = :on, BLZDBCSJ = :minutes"),
                {{QStringLiteral(":on"), on ? 1 : 0}, {QStringLiteral(":minutes"), minutes}});
}

QByteArray RecordWorld::stream(const QString &text, const QStringList &tags)
{
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    c.movePosition(QTextCursor::End);
    doc.insertText(c, text, 0);
    for (const QString &tag : tags)
        doc.insertText(c, tag + QStringLiteral("-text"), 1, tag);
    return DocumentStream::save(doc);
}

QByteArray RecordWorld::zlib(const QByteArray &bytes)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
              uLong(bytes.size()), 6);
    out.resize(qsizetype(size));
    return out;
}

QByteArray RecordWorld::elementXml(const QStringList &guids, const QString &kind, const QStringList &values, bool multi,
                                   const QString &split)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><doc GUID="D1"><dategroup GUID="G1">)";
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

QString RecordWorld::shown(const PageEditor &editor)
{
    return editor.document()->area(EditorArea::Body)->toPlainText();
}
