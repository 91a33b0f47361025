#pragma once

#include <QWidget>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Tfm_Edit;

// The record page of doctordesk's main window until its own frame lands: the current patient's
// documents and the local templates beside the record editor, which it hosts as the main window
// does (patient list, document tree, record node).
class RecordHostPage : public QWidget {
    Q_OBJECT
public:
    explicit RecordHostPage(QWidget *window);

    void RefreshLists();

    QTreeWidget *tv_documents;
    QTreeWidget *tv_templates;
    QPushButton *btn_newrecord;  // "新建病历"
    QPushButton *btn_openrecord; // "打开病历"
    Tfm_Edit *Frame;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPatientList();
    void selectRecordNode(const QString &recordNo);
    void openDocument(QTreeWidgetItem *node);
    void newFromTemplate(QTreeWidgetItem *node);

    QString m_shownPatient;
};

QWidget *MakeRecordPage(QWidget *window);
