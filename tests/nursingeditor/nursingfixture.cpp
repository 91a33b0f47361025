/*
 * Builds the database rows the nursing editor tests share and offers helpers for adding more. The
 * constructor puts in the user, the category, the item and the patient and then makes that patient
 * the current one; a failed insert is kept as the fixture's error, so tests check isValid() first.
 * SignalLog notes the names of two editor signals as they are emitted.
 */
#include "tests/nursingeditor/nursingfixture.h"

#include "editor/nursing/Frm_edt_bl.h"

#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

NursingWorld::NursingWorld(const QString &program) : EditorWorld(program, QStringLiteral("护士工作站"))
{
    // Without a working base there is no database to fill, and the error already set must not be
    // replaced.
    if (!isValid())
        return;
    const bool rows = signInUser(Nurse, NurseName)
                      && exec(QStringLiteral("insert into Emr_Ywhd (ywhdflbh, ywhdfl, enable, sort) "
                                             "values ('EMR0602', '护理文书', 1, 1)"))
                      && addItem(Item, ItemName) && addPatient(Patient, 1);
    if (!rows)
        setError(QStringLiteral("fixture rows: ") + fixture().database().error());
    // Admission 1 of Z200 is current from here on; a test that needs another patient, or none,
    // calls choose again.
    choose(Patient, 1);
}

bool NursingWorld::addPatient(const QString &zyh, int count, const QString &state)
{
    return addAdmission(zyh, count, QStringLiteral("张三"), QStringLiteral("1001"), QStringLiteral("01"), state);
}

bool NursingWorld::addItem(int id, const QString &name)
{
    // The item's code is the category code followed by its number, so 601 becomes EMR0602601. The
    // number also serves as the sort key.
    return exec(QStringLiteral("insert into Emr_ywhdMx (id, bh, mc, enable, sort) values (:id, :bh, :mc, 1, :id)"),
                {{QStringLiteral(":id"), id},
                 {QStringLiteral(":bh"), QStringLiteral("EMR0602") + QString::number(id)},
                 {QStringLiteral(":mc"), name}});
}

bool NursingWorld::addTemplate(int gsbh, int item, bool copies, int sort, const QByteArray &body,
                               const QByteArray &xml, bool showPageNo)
{
    // An empty body stands for the default text, so a template without any text cannot be made
    // this way. The name carries the number, 模板70 for 70.
    return addTemplateRow(gsbh, QStringLiteral("模板") + QString::number(gsbh), item, copies, sort,
                          body.isEmpty() ? stream(QStringLiteral("模板正文")) : body, xml, showPageNo);
}

int NursingWorld::addRecord(const QString &table, int item, const QString &name, int bh, const QString &zyh, int count,
                            int gkbz)
{
    // The record's name is also its body text, which lets a test recognise the opened record by
    // what the editor shows.
    SqlParams params{{QStringLiteral(":item"), item},
                     {QStringLiteral(":name"), name},
                     {QStringLiteral(":zyh"), zyh},
                     {QStringLiteral(":count"), count},
                     {QStringLiteral(":gkbz"), gkbz},
                     {QStringLiteral(":body"), stream(name)},
                     {QStringLiteral(":xml"), elementXml({})}};
    QString columns = QStringLiteral("ywyno, BLMC, zyh, ruyuancount, GKBZ, BLNR, ZSK");
    QString values = QStringLiteral(":item, :name, :zyh, :count, :gkbz, :body, :xml");
    // With bh 0 the column is left out of the statement altogether, so the database gives the
    // number. Either way "returning BH" reports the one in use.
    if (bh != 0) {
        columns += QStringLiteral(", BH");
        values += QStringLiteral(", :bh");
        params << SqlParam{QStringLiteral(":bh"), bh};
    }
    TQuery query;
    // A count of 0 means that no row went in, and 0 is then returned, which callers must treat as
    // failure and not as a record number.
    if (fixture().db().ExecSql(
            query, QStringLiteral("insert into %1 (%2) values (%3) returning BH").arg(table, columns, values), params)
        == 0)
        return 0;
    const int number = query.AsInteger(QStringLiteral("BH"));
    // Needed only for a number set by hand, which the database's own numbering has not given out.
    if (bh != 0)
        followNumbers(table);
    return number;
}

SignalLog::SignalLog(Tfm_Edt_Bl &editor)
{
    // A direct connection runs the lambda inside the emit, so the list has the true order. The
    // connection ends with the editor and not with the log, so the log must stay in place for as
    // long as the editor can emit.
    QObject::connect(&editor, &Tfm_Edt_Bl::recordsChanged, &editor,
                     [this] { signalNames << QStringLiteral("recordsChanged"); }, Qt::DirectConnection);
    QObject::connect(&editor, &Tfm_Edt_Bl::showPatientList, &editor,
                     [this] { signalNames << QStringLiteral("showPatientList"); }, Qt::DirectConnection);
}
