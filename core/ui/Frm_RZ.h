#pragma once

#include <QDate>
#include <QDialog>
#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QTableWidget;
class TDataBase;

// "日志": search and print the operation log EMR_RZ. The lists offer the values found in the log;
// the date range runs from the start date to the end of the end date.
class TFRM_RZ : public QDialog {
    Q_OBJECT
public:
    explicit TFRM_RZ(TDataBase &db, QWidget *owner = nullptr);

    // "查询": the rows meeting the filters, unsorted until a title is clicked.
    void Search();
    // The grid as shown (columns, order, footer), one header row per page.
    void PrintGrid(QPrinter *printer) const;
    // Paints the grid into page; newPage starts the next page and the painting goes on at its top.
    void RenderGrid(QPainter &painter, const QRect &page, const std::function<void()> &newPage) const;

    QComboBox *cb_gzz;
    QComboBox *cb_mk;
    QComboBox *cb_lx;
    QComboBox *cb_czr;
    QLineEdit *ed_rznr;
    QDateEdit *dtp_ksrq;
    QDateEdit *dtp_jzrq;
    QPushButton *bu_cx;
    QPushButton *bu_dy;
    QTableWidget *DBGridEh1;
    QTableWidget *DBGridEh1Footer;  // "小计:" and the number of rows shown

private:
    void fillList(QComboBox *list, const QString &column);
    void titleClick(int column);
    void printClick();
    void updateFooter();

    TDataBase &m_db;
    int m_sortFlag = 0;
};
