#pragma once

#include "core/db/connectionsettings.h"
#include "core/db/outsidedatabase.h"
#include "editor/reports/reportinterface.h"
#include "core/db/sqlstatement.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <memory>

class PageEditor;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPrinter;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TQuery;

// "查看电子报告单": one patient's laboratory and examination reports, read straight from the
// hospital's LIS and PACS databases as the interface configuration database describes them, and
// printed. Nothing is written anywhere. The outside rows of EMR_InterfaceConfig are read on the
// data module's database object.
class TBG_Fmain : public QDialog {
    Q_OBJECT
public:
    TBG_Fmain(QWidget *owner, const QString &zhuYuanNo);
    ~TBG_Fmain() override;

    // The printer chosen by "打印设置", used by both prints.
    QPrinter *Printer() const { return m_printer.get(); }

    void JYDCXExecute();
    void JCDCXExecute();
    void tv_jylsClick();
    void tv_jclsClick();
    void PrintJYDExecute();
    void PrintExecute();
    void PrintSetExecute();

signals:
    // Before each laboratory print job, one per checked report.
    void labReportPrinting(const QString &jyh);

private:
    enum class Link { Pacs, Lis, Jk };
    struct Outside {
        bool enabled = false;
        ConnectionSettings settings;
        OutsideDatabase db;
        QString caption; // what users call the link: "检验", "检查", "接口"
    };

    QWidget *buildLabPage();
    QWidget *buildExamPage();
    QWidget *searchPanel(bool lab);
    void readLink(Outside &link, const QString &where);
    bool openLink(Outside &link);
    bool searchReady(Outside &link, const QString &disabledText);
    ReportInterface::Search search(bool lab) const;
    bool showLabReport(const QString &jyh, TQuery &rows);

    QString m_driver;
    Outside m_pacs;
    Outside m_lis;
    Outside m_jk;
    ReportInterface m_labInterface;
    ReportInterface m_examInterface;
    SqlStatement LisSql;
    QString LisOrderField;
    SqlStatement PacsSql;
    std::unique_ptr<QPrinter> m_printer;

    QLineEdit *ed_jyblh = nullptr;
    QLineEdit *ed_jyxm = nullptr;
    QLineEdit *ed_jcblh = nullptr;
    QLineEdit *ed_jcxm = nullptr;
    QDateEdit *m_from[2] = {nullptr, nullptr};
    QDateEdit *m_to[2] = {nullptr, nullptr};
    QCheckBox *m_anyDate[2] = {nullptr, nullptr};
    QTreeWidget *tv_jyls = nullptr;
    QTreeWidget *tv_jcls = nullptr;
    QTableWidget *m_results = nullptr;
    QHash<QString, QLabel *> m_header;
    PageEditor *rve = nullptr;
    QLabel *m_formatHint = nullptr;
};
