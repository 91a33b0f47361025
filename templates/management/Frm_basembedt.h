#pragma once

#include "core/datamodule/documentcontext.h"
#include "templates/lists/templatelists.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

struct ProgramProfile;
class CEmr;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QTreeWidget;
class TDataBase;

// "基本模板管理": the templates by kind, category and item or by name, with their attributes,
// deletion, design, the department's template set, the default template of an item and the
// setting whether default templates become records of every admission.
class Tfm_BaseMbEdt : public QDialog {
    Q_OBJECT
public:
    // What "医生方案模板设置" opens (admindesk's template set form); the button is there only with it.
    static std::function<void(QWidget *owner)> &planSetHook();

    Tfm_BaseMbEdt(QWidget *owner, const DocumentContext &context);
    ~Tfm_BaseMbEdt() override;

    void suiButton1Click();
    void suiButton2Click();
    void suiButton3Click();
    void suiButton4Click();
    void suiButton5Click();
    void suiButton6Click();
    void N2Click();
    void N1Click();
    void N4Click();
    void N5Click();
    void suiButton9Click();

private:
    void buildForm();
    void FormCreate();
    void buildRoots(const QStringList &roots);
    void TreeView1Change();
    void nameSearch();
    void reopen();
    QString rowValue(const QString &column) const;
    // The check of 修改, 删除 and 编辑: a chosen template, and (where owned) one's own personal one.
    bool templateAllowed(const QString &refusal);
    void addToSet(const QString &kbno);
    void setDefault(bool makeDefault);
    void writeLog(const QString &operation, const QString &content);
    void afterAttributes();

    TDataBase &database() const;

    const DocumentContext m_context;
    const ProgramProfile &m_profile;
    std::unique_ptr<CEmr> m_emr;
    bool m_ready = false;
    bool m_listOpen = false;
    std::function<void()> m_lastList;

    QTreeWidget *TreeView1;
    QComboBox *AdvComboBox1;
    QTableView *DBGridEh1;
    QStandardItemModel *ADOQuery1;
    QLineEdit *Edit1;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QPushButton *suiButton7;
    QPushButton *suiButton1;
    QPushButton *suiButton2;
    QPushButton *suiButton3;
    QPushButton *suiButton4;
    QPushButton *suiButton5;
    QPushButton *suiButton6;
    QPushButton *suiButton8;
    QPushButton *btn_webmb;
    QPushButton *btn_plan;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton4;
    QPushButton *suiButton9;
    QMenu *suiPopupMenu1;
};
