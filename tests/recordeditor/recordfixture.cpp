#include "tests/recordeditor/recordfixture.h"

#include <zlib.h>

RecordWorld::RecordWorld() : EditorWorld(QStringLiteral("doctordesk"), QStringLiteral("医生工作站"))
{
    if (!isValid())
        return;
    signIn(Doctor, DoctorName);
    if (!fixture().addUser(ProgramFixture::User(Doctor, QStringLiteral("pw"))) || !addPatient(Patient, 1, Doctor))
        setError(QStringLiteral("fixture rows"));
    choose(Patient, 1);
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
    if (added && !fixture().database().isSqlite())
        return exec(QStringLiteral("select setval(pg_get_serial_sequence('%1', 'bh'), (select max(bh) from %1))")
                        .arg(table.toLower()));
    return added;
}

bool RecordWorld::setAutoSave(bool on, int minutes)
{
    return exec(QStringLiteral("update Emr_Gconfig set BlZDBC = :on, BLZDBCSJ = :minutes"),
                {{QStringLiteral(":on"), on ? 1 : 0}, {QStringLiteral(":minutes"), minutes}});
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
