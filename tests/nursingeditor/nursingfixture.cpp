#include "tests/nursingeditor/nursingfixture.h"

#include "editor/nursing/Frm_edt_bl.h"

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

NursingWorld::NursingWorld(const QString &program) : m_fixture(std::make_unique<ProgramFixture>(program))
{
    if (!m_fixture->isValid()) {
        m_error = m_fixture->error();
        return;
    }
    const QString codec = qEnvironmentVariable("EMR_PROGRAM_DIR") + QStringLiteral("/libtplcodec.so");
    QFile::copy(codec, ProgramFolder::file(QStringLiteral("libtplcodec.so")));
    m_log = std::make_unique<TEmrRz>(&m_fixture->moduleDb());
    m_log->SetWorkStation(QStringLiteral("护士工作站"));
    DMod->Person->GZKH = Nurse;
    DMod->Person->Name = NurseName;
    DMod->Person->DeptNo = QStringLiteral("01");
    DMod->Person->DeptName = QStringLiteral("内科");
    const bool rows = m_fixture->addUser(ProgramFixture::User(Nurse, QStringLiteral("pw")))
                      && exec(QStringLiteral("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) "
                                             "values ('EMR0602', '护理文书', 1, 1)"))
                      && addItem(Item, ItemName) && addPatient(Patient, 1);
    if (!rows)
        m_error = QStringLiteral("fixture rows: ") + m_fixture->database().error();
    choose(Patient, 1);
}

NursingWorld::~NursingWorld()
{
    m_log.reset();
}

bool NursingWorld::isValid() const
{
    return m_error.isEmpty();
}

QString NursingWorld::error() const
{
    return m_error;
}

bool NursingWorld::addPatient(const QString &zyh, int count, const QString &state)
{
    return exec(QStringLiteral("insert into EMR_DOC_EMR_INFO (ZhuYuanNo, RuYuanCount, PeopleName, BingAnHao, "
                               "PeopleEmrState, ZhuZhiYiShengUid, TagReciveUnitID) "
                               "values (:zyh, :count, :name, :case, :state, :doctor, '01')"),
                {{QStringLiteral(":zyh"), zyh},
                 {QStringLiteral(":count"), count},
                 {QStringLiteral(":name"), QStringLiteral("张三")},
                 {QStringLiteral(":case"), QStringLiteral("B") + zyh},
                 {QStringLiteral(":state"), state},
                 {QStringLiteral(":doctor"), QStringLiteral("1001")}});
}

void NursingWorld::choose(const QString &zyh, int count, bool archived)
{
    DMod->ZhuYuanNo = zyh;
    DMod->RuYuanCount = QString::number(count);
    DMod->GuiDang = archived;
}

bool NursingWorld::addItem(int id, const QString &name)
{
    return exec(QStringLiteral("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (:id, :bh, :mc, 1, :id)"),
                {{QStringLiteral(":id"), id},
                 {QStringLiteral(":bh"), QStringLiteral("EMR0602") + QString::number(id)},
                 {QStringLiteral(":mc"), name}});
}

bool NursingWorld::addTemplate(int gsbh, int item, bool copies, int sort, const QByteArray &body,
                               const QByteArray &xml, bool showPageNo)
{
    return exec(QStringLiteral("insert into Emr_BlGSNew (gsbh, GsMc, YWHDNO, issingle, Sort, showPageNo, GsRl, XML) "
                               "values (:no, :name, :item, :copies, :sort, :show, :body, :xml)"),
                {{QStringLiteral(":no"), gsbh},
                 {QStringLiteral(":name"), QStringLiteral("模板") + QString::number(gsbh)},
                 {QStringLiteral(":item"), item},
                 {QStringLiteral(":copies"), copies ? 1 : 0},
                 {QStringLiteral(":sort"), sort},
                 {QStringLiteral(":show"), showPageNo ? 1 : 0},
                 {QStringLiteral(":body"), body.isEmpty() ? stream(QStringLiteral("模板正文")) : body},
                 {QStringLiteral(":xml"), xml.isEmpty() ? elementXml({}) : xml}});
}

int NursingWorld::addRecord(const QString &table, int item, const QString &name, int bh, const QString &zyh, int count,
                            int gkbz)
{
    SqlParams params{{QStringLiteral(":item"), item},
                     {QStringLiteral(":name"), name},
                     {QStringLiteral(":zyh"), zyh},
                     {QStringLiteral(":count"), count},
                     {QStringLiteral(":gkbz"), gkbz},
                     {QStringLiteral(":body"), stream(name)},
                     {QStringLiteral(":xml"), elementXml({})}};
    QString columns = QStringLiteral("ywyno, BLMC, zyh, ruyuancount, GKBZ, BLNR, ZSK");
    QString values = QStringLiteral(":item, :name, :zyh, :count, :gkbz, :body, :xml");
    if (bh != 0) {
        columns += QStringLiteral(", BH");
        values += QStringLiteral(", :bh");
        params << SqlParam{QStringLiteral(":bh"), bh};
    }
    TQuery query;
    if (m_fixture->db().ExecSql(
            query, QStringLiteral("insert into %1 (%2) values (%3) returning BH").arg(table, columns, values), params)
        == 0)
        return 0;
    const int number = query.AsInteger(QStringLiteral("BH"));
    // Rows the program adds later take their numbers after these, as they would on a live server.
    if (bh != 0 && !m_fixture->database().isSqlite())
        exec(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'bh'), (select max(bh) from %1))")
                 .arg(table.toLower()));
    return number;
}

bool NursingWorld::exec(const QString &statement, const SqlParams &params)
{
    return m_fixture->database().exec(statement, params);
}

QVariant NursingWorld::value(const QString &statement, const SqlParams &params)
{
    TQuery query;
    if (m_fixture->db().ExecSql(query, statement, params) == 0)
        return QVariant();
    return query.Value(0);
}

int NursingWorld::count(const QString &statement, const SqlParams &params)
{
    return value(statement, params).toInt();
}

QByteArray NursingWorld::stream(const QString &text, const QStringList &tags)
{
    PageDocument doc;
    QTextCursor c(doc.area(EditorArea::Body));
    c.movePosition(QTextCursor::End);
    doc.insertText(c, text, 0);
    for (const QString &tag : tags)
        doc.insertText(c, tag + QStringLiteral("-text"), 1, tag);
    return DocumentStream::save(doc);
}

QByteArray NursingWorld::elementXml(const QStringList &guids, const QString &kind, const QStringList &values,
                                    bool multi, const QString &split)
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

QString NursingWorld::shown(const PageEditor &editor)
{
    return editor.document()->area(EditorArea::Body)->toPlainText();
}

SignalLog::SignalLog(Tfm_Edt_Bl &editor)
{
    QObject::connect(&editor, &Tfm_Edt_Bl::recordsChanged, &editor,
                     [this] { signalNames << QStringLiteral("recordsChanged"); }, Qt::DirectConnection);
    QObject::connect(&editor, &Tfm_Edt_Bl::showPatientList, &editor,
                     [this] { signalNames << QStringLiteral("showPatientList"); }, Qt::DirectConnection);
}
