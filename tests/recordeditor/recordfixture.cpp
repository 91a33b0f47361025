/*
 * Fills the base world with what the record tests share: a signed-in doctor and one admitted
 * patient, whose first stay is then chosen. A failed step ends up in the fixture's error, so a
 * test can look at isValid before anything else. The row helpers return false when the database
 * refuses.
 */
#include "tests/recordeditor/recordfixture.h"

#include <zlib.h>

RecordWorld::RecordWorld() : EditorWorld(QStringLiteral("doctordesk"), QStringLiteral("医生工作站"))
{
    // A base that failed to set up keeps its own error, and no row is written.
    if (!isValid())
        return;
    if (!signInUser(Doctor, DoctorName) || !addPatient(Patient, 1, Doctor))
        setError(QStringLiteral("fixture rows"));
    choose(Patient, 1);
}

bool RecordWorld::addPatient(const QString &zyh, int count, const QString &doctorCard, const QString &dept,
                             const QString &name)
{
    return addAdmission(zyh, count, name, doctorCard, dept);
}

bool RecordWorld::addTemplate(int gsbh, const QString &name, int item, bool copies, int sort, const QByteArray &body,
                              const QByteArray &xml)
{
    // Without a body the template gets a stream made from its own name.
    return addTemplateRow(gsbh, name, item, copies, sort, body.isEmpty() ? stream(name) : body, xml);
}

bool RecordWorld::addRecord(const QString &table, int bh, int item, const QString &name, const QByteArray &body,
                            const QByteArray &xml, const QString &zyh, int count)
{
    // A table name cannot be bound as a parameter, so it goes into the text with arg.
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
    return added && followNumbers(table);
}

bool RecordWorld::setAutoSave(bool on, int minutes)
{
    return exec(QStringLiteral("update Emr_Gconfig set BlZDBC = :on, BLZDBCSJ = :minutes"),
                {{QStringLiteral(":on"), on ? 1 : 0}, {QStringLiteral(":minutes"), minutes}});
}

QByteArray RecordWorld::zlib(const QByteArray &bytes)
{
    // compressBound gives the largest size the result can take; compress2 then sets size to the
    // bytes written, and the buffer is cut to that.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(bytes.constData()),
              uLong(bytes.size()), 6);
    out.resize(qsizetype(size));
    return out;
}
