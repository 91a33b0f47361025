#pragma once

#include <QWidget>
#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Tfm_Edt_Bl;

// warddesk's record page until its main window lands: the current admission's records under
// "护理记录" and "住院病历" beside the nursing record editor, which it hosts as the main window
// does (new nursing record, record node, patient list page, list rebuilt when records change).
class NursingHostPage : public QWidget {
    Q_OBJECT
public:
    // The template chooser of a new record, which lives above this library: false when cancelled,
    // else the template's number and its business item.
    using TemplateChooser = std::function<bool(QWidget *owner, QString *gsbh, QString *ywhdno)>;

    NursingHostPage(QWidget *window, TemplateChooser chooser);

    void RefreshList();
    // "添加护理记录".
    void NewNursingRecord();
    void OpenNode(QTreeWidgetItem *node);

    QTreeWidget *tv_documents;
    QPushButton *btn_addrecord; // "添加护理记录"
    Tfm_Edt_Bl *Editor;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPage(int index);
    void addRoot(const QString &kindText);

    QWidget *m_window;
    TemplateChooser m_chooser;
    QString m_shownPatient;
};

QWidget *MakeNursingRecordPage(QWidget *window, NursingHostPage::TemplateChooser chooser);
// The command "添加护理记录" of a main window that holds the page.
void AddNursingRecord(QWidget *window);
