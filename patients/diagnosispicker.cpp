/*
 * Runs the ICD-10 picker modally and hands back its text on acceptance; otherwise *name is
 * untouched.
 */
#include "patients/diagnosispicker.h"

#include "editor/dialogs/Frm_ICD10.h"

bool PickDiagnosis(QWidget *owner, const DocumentContext &context, QString *name)
{
    Tfm_ICD10 picker(owner, context, QStringLiteral("子模板设计"));
    if (picker.exec() != QDialog::Accepted)
        return false;
    *name = picker.ResultText;
    return true;
}
