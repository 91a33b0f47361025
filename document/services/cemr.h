#pragma once

#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// The document services every editor and template form owns one of: it fills their trees and
// runs their document operations on the main connection or the exchange file, never holding a
// connection of its own.
class CEmr {
public:
    // One column of the current patient, as the patient view names it.
    struct TMyFiledDate {
        QString Spare;
        QString FieldName;
        QString WubiCode;
        QString Value;
    };
    // A text style's back colour, kept while preview hides it.
    struct TFontInfoS {
        int StyleNo = 0;
        QString BackColor;
    };

    CEmr();

    const QList<TMyFiledDate> &PatientFields() const { return m_patientFields; }
    bool AskBeforeReplace() const { return m_askBeforeReplace != 0; }

private:
    QList<TMyFiledDate> m_patientFields;
    // Any value but 0 asks before an import replaces a template; "全部" sets it to 0 for good.
    int m_askBeforeReplace = -1;
    QList<TFontInfoS> m_savedColours;
};
