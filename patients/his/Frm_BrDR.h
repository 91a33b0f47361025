#pragma once

#include "core/datamodule/documentcontext.h"
#include "core/db/sqlstatement.h"

#include <QDialog>
#include <memory>

class HisPatientInterface;
class QComboBox;
class OptionalDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TDataBase;
class TQuery;

// "患者导入": lists the HIS admissions of the signed-in user's department that the EMR database does
// not hold yet, over the configurable patient interface "BRXX", and writes the checked ones as new
// admissions from the interface's mapped fields. Accepted only when a row was written.
class Tfm_BrDR : public QDialog {
    Q_OBJECT
public:
    // The context's database and user: the admissions are listed for the user's department.
    Tfm_BrDR(QWidget *owner, const DocumentContext &context);
    ~Tfm_BrDR() override;

    QLineEdit *edt_BinAnno;
    QLineEdit *Edit1;
    QLineEdit *suiEdit1;
    QComboBox *ComboBox1;
    QLineEdit *Edit2;
    OptionalDateEdit *RzDateTimeEdit1;
    OptionalDateEdit *RzDateTimeEdit2;
    OptionalDateEdit *RzDateTimeEdit3;
    OptionalDateEdit *RzDateTimeEdit4;
    QComboBox *cbbgzkh;
    QPushButton *btnquery;
    QTreeWidget *ListView1;
    QPushButton *suiButton1;
    QPushButton *suiButton2;
    QPushButton *suiButton3;
    QPushButton *suiButton4;

private:
    void btnqueryClick();
    void suiButton3Click();
    void checkAll(bool checked);
    void fillCards();
    bool expression(const QString &zdmc, QString *text);
    // The row's values for the columns, each of its EMR column's type; false (shown) when the
    // repeated query lacks a field or a value does not fit its column.
    bool rowValues(const QStringList &columns, TQuery &his, SqlParams *params);
    void showError(const QString &text);

    const DocumentContext m_context;
    TDataBase &m_db;
    std::unique_ptr<HisPatientInterface> m_link;
    bool m_interfaceOpen = false;
    SqlStatement m_lastQuery;
    QString m_numberExpression;
    QString m_countExpression;
};
