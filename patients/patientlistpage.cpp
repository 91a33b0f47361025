/*
 * Builds the patient list widget and ties the window's patient label to it: the list's two signals
 * refresh or empty the label, whose text is composed from DMod, since the signals' arguments are
 * not used.
 */
#include "patients/patientlistpage.h"

#include "patients/Frm_BrList.h"
#include "core/datamodule/tdmod.h"

#include <QLabel>

namespace {

QString patientText()
{
    if (!DMod || DMod->ZhuYuanNo.isEmpty())
        return {};
    QString text = DMod->PeopleName + QStringLiteral("  住院号 ") + DMod->ZhuYuanNo;
    if (!DMod->RuYuanCount.isEmpty())
        text += QLatin1Char('(') + DMod->RuYuanCount + QLatin1Char(')');
    if (!DMod->Sex.isEmpty())
        text += QStringLiteral("  ") + DMod->Sex;
    if (DMod->GuiDang)
        text += QStringLiteral("  已归档");
    return text;
}

} // namespace

QWidget *MakePatientListPage(QWidget *window)
{
    auto *list = new Tfm_BrList(window);
    QLabel *band = window->findChild<QLabel *>(QStringLiteral("lbl_patient"));
    if (band) {
        // The direct connection runs inside the emit, so DMod must already hold the new patient
        // when patientChanged is sent.
        QObject::connect(list, &Tfm_BrList::patientChanged, band, [band] { band->setText(patientText()); },
                         Qt::DirectConnection);
        QObject::connect(list, &Tfm_BrList::patientCleared, band, [band] { band->clear(); }, Qt::DirectConnection);
    }
    return list;
}
