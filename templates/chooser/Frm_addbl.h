#pragma once

#include "core/datamodule/documentcontext.h"
#include "templates/lists/templatelists.h"

#include <QDialog>
#include <QString>
#include <memory>

struct ProgramProfile;
class CEmr;
class PageEditor;
class QCheckBox;
class TDataBase;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// "添加病历": the template a new record of the current patient starts from, chosen from the local
// templates by tree, department set, use or name, or from the on-line templates copied in.
class Tfm_AddBl : public QDialog {
    Q_OBJECT
public:
    // The context's admission is the patient the record is for.
    Tfm_AddBl(QWidget *owner, const DocumentContext &context);
    ~Tfm_AddBl() override;

    // Valid after OK: the template, its business item and whether it is an on-line one (1) or local (0).
    QString GSBH;
    QString YWHDNO;
    int RadioGroup1Index() const;

    void bu_okClick();

signals:
    // During OK, after the checks and before the use is counted.
    void templateChosen(const QString &ywhdno);

protected:
    void done(int result) override;

private:
    void buildForm();
    void FormCreate();
    void buildLocalTree(bool withPlan);
    void buildOnlineTree();
    void TreeView1Change();
    void searchChanged();
    void suiButton7Click();
    void RadioGroup1Click();
    void AdvComboBox1Click();
    void titleClicked(int column);
    void currentRowChanged();
    void openList(const SqlStatement &statement);
    QString rowValue(const QString &column) const;
    bool choiceAllowed();
    TemplateLists::SexFilter sexFilter() const;
    TemplateLists::User user() const;
    bool online() const;

    TDataBase &database() const;

    const DocumentContext m_context;
    const ProgramProfile &m_profile;
    std::unique_ptr<CEmr> m_emr;
    bool m_ready = false;
    bool m_byUse = false;
    bool m_preview = false;
    int m_sortTag = 0;

    QTreeWidget *TreeView1;
    QComboBox *AdvComboBox1;
    QRadioButton *RadioGroup1Local;
    QRadioButton *RadioGroup1Online;
    QLineEdit *Edit1;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QPushButton *suiButton7;
    QTableView *DBGridEh1;
    QStandardItemModel *ADOQuery1;
    QCheckBox *chk;
    PageEditor *SRichViewEdit1;
    QPushButton *suiButton1;
    QPushButton *suiButton2;
};
