#pragma once

#include <QDate>
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
class TDataBase;
struct DocumentContext;

// "打印记录查询": the print counts by doctor name and print day.
class Tfm_PrintHistory : public QDialog {
    Q_OBJECT
public:
    // The history stored in the context's database.
    Tfm_PrintHistory(QWidget *owner, const DocumentContext &context);

    void btnqueryClick();

    QLineEdit *edtname;
    // Dates as "yyyy-MM-dd"; empty for no bound. Each has a calendar with "今天" and "清除".
    QLineEdit *RzDateTimeEdit1;
    QLineEdit *RzDateTimeEdit2;
    QPushButton *btnquery;
    QTableWidget *dbgrdh;

private:
    TDataBase *const m_db;
    QLineEdit *dateBox(const char *name);
};
