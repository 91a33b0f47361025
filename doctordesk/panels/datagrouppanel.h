#pragma once

#include "doctordesk/panels/activerecordpage.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TDoc;

// "调用数据组": the data groups of the active page's patient that hold text; shows and changes a
// group's text, pours a group into the record and stores the patient's groups as a typical case.
// The host hands tv_datagroup to its record editor once (Tfm_Edit::DataGroupTree).
class DataGroupPanel : public QWidget {
    Q_OBJECT
public:
    DataGroupPanel(QWidget *parent, ActiveRecordPage activePage);

    // The record editor's report of changed data-group texts: empty for all groups, else one id.
    void DataGroupTextChanged(const QString &groupId);
    void FillPatientGroupTree();
    void AddPatientGroupNode(const QString &groupId);
    void tv_datagroupClick();
    void tv_datagroupDblClick();
    void agb_saveClick();
    void agb_clearClick();
    void agb_saveasClick();
    // Stores text as the selected group's text of the patient; an empty text removes the node.
    void SavePatientGroupText(const QString &text);

    QTreeWidget *tv_datagroup;
    QLabel *Label2;
    QPlainTextEdit *Memo;
    QPushButton *agb_save;   // "保存"
    QPushButton *agb_clear;  // "重填"
    QPushButton *agb_saveas; // "存为典型病例"

signals:
    // A typical case was stored: the typical-case panel reloads its tree.
    void typicalCaseStored();

private:
    Tfm_EditSub *page() const;
    void handTree(Tfm_EditSub *page);
    ActiveRecordPage m_activePage;
};

