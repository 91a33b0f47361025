#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDoc;
class TEmrRz;

// "典型病例导入导出": lists the typical cases of the user's department by kind, exports marked
// cases to exchange files, imports such files and deletes marked cases.
class Tfm_datagroupdaocr : public QDialog {
    Q_OBJECT
public:
    Tfm_datagroupdaocr(QWidget *owner, const DocumentContext &context);
    ~Tfm_datagroupdaocr() override;

    void FillList(int kind, const QString &filter);
    // True when a row is marked; otherwise says so.
    bool HasChecked();
    int Kind() const;  // the item chosen in rglx

    QGroupBox *rglx;
    QRadioButton *rglx0;
    QRadioButton *rglx1;
    QRadioButton *rglx2;
    QLineEdit *edt_name;
    QTreeWidget *lv;
    QPushButton *btn_dc;
    QPushButton *btn_del;
    QPushButton *btn_allsel;
    QPushButton *btn_allnosel;
    QPushButton *btn_dr;
    QPushButton *btn_close;

signals:
    // The cases changed (message 4013 of the main window).
    void DataGroupsChanged();

private:
    void rglxClick();
    void lvClick(QTreeWidgetItem *item);
    void btn_allselClick();
    void btn_allnoselClick();
    void btn_dcClick();
    void btn_drClick();
    void btn_delClick();
    void addRow(const QString &name, const QString &sex, const QString &department, int kind);
    void writeLog(const QString &operation, const QString &content);
    QString caseFolder() const;

    DocumentContext m_context;
    bool m_ready = false;
    std::unique_ptr<TDoc> m_doc;
    std::unique_ptr<TEmrRz> m_ownLog;
};
