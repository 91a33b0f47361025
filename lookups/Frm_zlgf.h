#pragma once

#include "core/datamodule/documentcontext.h"
#include "core/db/sqlstatement.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QTreeWidget;
class TDataBase;

// "常见疾病诊疗规范": the read-only reference of treatment guidelines, by kind (西医, 中医), unit
// and disease, with a disease-name search and a copy of the selected text to the clipboard.
class Tfm_zlgf : public QDialog {
    Q_OBJECT
public:
    // The program's form on the database and tree icons of the context its opener gives.
    Tfm_zlgf(QWidget *owner, const DocumentContext &context);
    Tfm_zlgf(QWidget *owner, TDataBase &db, const QList<QIcon> &icons);

    struct TzlgfDate {
        QString id;
        QString unitid;
        QString JiBingMingCheng;
    };
    QList<TzlgfDate> Guidelines; // as read at construction, in id order

    void BuildUnitTree();
    void SearchGuidelines();

private:
    struct Guideline {
        QString name;
        QString content;
    };

    void TreeView1Change();
    void listGuidelines(const QString &statement, const SqlParams &params);
    void showCurrentContent();
    void copyClick();

    TDataBase &m_db;
    const QList<QIcon> m_icons;
    QVector<Guideline> m_listed;
    QComboBox *suiComboBox1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    QLineEdit *suiEdit1 = nullptr;
};
