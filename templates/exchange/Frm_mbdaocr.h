#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

struct ProgramProfile;
class CEmr;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVariant;
class QWidget;
class TQuery;

// "模板导出导入": chosen templates or sub-templates into exchange files, and rows of such files back
// into the database, through one CEmr that lives as long as the dialog (so "全部" at the replace
// question holds for every later row).
class Tfm_MbDaoCR : public QDialog {
    Q_OBJECT
public:
    // Templates; in export mode a non-empty number lists that template.
    Tfm_MbDaoCR(QWidget *owner, const DocumentContext &context, const QString &templateNumber, bool importMode);
    // Sub-template import (the filter text is not used).
    Tfm_MbDaoCR(QWidget *owner, const DocumentContext &context, int templateKind, const QString &filter,
                bool importMode);
    // Sub-template export of the designer's checked keys; a non-empty first key lists them.
    Tfm_MbDaoCR(QWidget *owner, const DocumentContext &context, const QStringList &keys, int templateKind,
                const QString &firstKey, bool importMode);
    ~Tfm_MbDaoCR() override;

    void suiButton1Click();
    void suiButton2Click();
    void suiButton3Click();
    void suiButton5Click();
    void suiButton7Click();
    void TreeView1Click(QTreeWidgetItem *node);

    const QStringList &exportKeys() const { return m_exportKeys; }

private:
    Tfm_MbDaoCR(QWidget *owner, const DocumentContext &context, int templateKind, bool importMode);
    void buildForm();
    void FormCreate();
    void finishCreate();
    void listKeys(const QStringList &keys);
    void nameQuery(const QString &name);
    void fillList(TQuery &rows, bool checked);
    void setAllChecked(bool checked);
    QList<QTreeWidgetItem *> checkedRows() const;
    void runExport(const QList<QTreeWidgetItem *> &rows);
    void runImport(const QList<QTreeWidgetItem *> &rows);
    void writeLog(const QString &operation, const QString &content);

    // The signed-in user's own personal template (sub-template) of that key.
    bool ownPersonal(int kind, const QVariant &key) const;

    const DocumentContext m_context;
    const ProgramProfile &m_profile;
    bool m_importMode;
    int m_templateKind;
    bool m_listReady = false;
    QString m_logOperation;
    QStringList m_givenKeys;
    QStringList m_exportKeys;
    std::unique_ptr<CEmr> m_emr;

    QTreeWidget *TreeView1;
    QWidget *Panel7;
    QLineEdit *Edit1;
    QPushButton *suiButton7;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QTreeWidget *ListView1;
    QProgressBar *ProgressBar1;
    QPushButton *suiButton1;
    QPushButton *suiButton2;
    QPushButton *suiButton5;
    QCheckBox *check;
    QPushButton *suiButton3;
    QPushButton *suiButton4;
};
