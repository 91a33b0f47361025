/*
 * Shows laboratory and examination reports from two outside databases in a dialog with a tab for
 * each. A third connection, the report interface, supplies the column configuration from which the
 * search statements are built, so no search runs without it. A search keeps its statement in
 * LisSql or PacsSql and fills a list; a click narrows that statement to the key stored in the node
 * and shows the report. Laboratory printing gathers the checked nodes into one job, while
 * examination printing lays out a copy of the report on view. Both print through the same printer
 * object, so settings made once carry over.
 */
#include "editor/reports/Frm_BGmain.h"

#include "core/config/outsidedrivers.h"
#include "core/db/emrcolumnvalue.h"
#include "core/db/databaseerrortext.h"
#include "core/ui/namedwidget.h"
#include "editor/reports/labreportlayout.h"
#include "platform/messageservice.h"
#include "pageeditor/model/pagedocument.h"
#include "pageeditor/model/documentstream.h"
#include "pageeditor/pageeditor.h"
#include "pageeditor/pageprinter.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "core/db/tquery.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace {

constexpr int KeyRole = Qt::UserRole;          // JYH or BGBH of a report node
constexpr int InstrumentRole = Qt::UserRole + 1; // SBMC of a laboratory node

const QString lisFailed = QStringLiteral("对不起，您的系统参数不正确或者尚未开通查看LIS报告单的功能！");
const QString pacsFailed = QStringLiteral("对不起，您的系统参数不正确或者尚未开通查看PACS报告单的功能！");

// The order is the screen order, four to a row. The field is at once the column read from the
// report's rows, the key in m_header and part of the label's object name, so a changed entry
// affects both the view and the print. buildLabPage counts on 12 entries.
const struct {
    const char *label;
    const char *field;
} headerFields[] = {
    {"姓名", "BRXM"}, {"送检科室", "SJKS"}, {"样本类型", "YBLX"}, {"检验仪器", "SBMC"},
    {"性别", "XB"},   {"病历号", "BLH"},    {"申请时间", "SJSJ"}, {"申请医生", "SJYS"},
    {"年龄", "NL"},   {"病床号", "BCH"},    {"检验时间", "JYSJ"}, {"临床诊断", "ZD"},
};

// In the order of the column titles set in buildLabPage; showLabReport uses the index as the table
// column, and the print takes its cells in the same order.
const char *const resultFields[] = {"MC", "JG", "DW", "CKZ", "TSXX"};

QString field(const TQuery &query, const char *name)
{
    return OutsideValueText(query.Value(QLatin1String(name))).trimmed();
}

// Returns a narrowed copy, so the stored search statement can serve the next click. The base text
// has to end where a further AND condition may follow, and the parameter name must not occur in it
// already; any ORDER BY is added afterwards.
SqlStatement withKey(const SqlStatement &base, const QString &column, const QString &param, const QString &key)
{
    SqlStatement s = base;
    s.text += QStringLiteral(" AND ") + column + QStringLiteral(" = ") + param;
    s.params.append({param, key});
    return s;
}

}

TBG_Fmain::TBG_Fmain(QWidget *owner, const QString &zhuYuanNo)
    : QDialog(owner), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("BG_Fmain"));
    setWindowTitle(QStringLiteral("查看电子报告单"));
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pc_bg"));
    // The pages have to be built before the fields are filled below, because searchPanel creates
    // the edits and date fields the constructor then writes to.
    tabs->addTab(buildLabPage(), QStringLiteral("检验报告单"));
    tabs->addTab(buildExamPage(), QStringLiteral("检查报告单"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    setWindowState(Qt::WindowMaximized);
    resize(1024, 720);
    auto *close = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(close, &QShortcut::activated, this, &QDialog::reject);

    ed_jyblh->setText(zhuYuanNo);
    ed_jcblh->setText(zhuYuanNo);
    const QDate today = QDate::currentDate();
    for (int tab = 0; tab < 2; ++tab) {
        // Opened on the 15th, the dates run from the 8th to the 15th.
        m_from[tab]->setDate(today.addDays(-7));
        m_to[tab]->setDate(today);
    }

    m_pacs.caption = QStringLiteral("检查");
    m_lis.caption = QStringLiteral("检验");
    m_jk.caption = QStringLiteral("报告接口");
    // openLink needs the driver name, so it is set before the first link is opened.
    m_driver = InterfaceDriverName();
    readLink(m_pacs, QStringLiteral("BH = '01' and ZT <> 0"));
    readLink(m_lis, QStringLiteral("BH = '02' and ZT <> 0"));
    readLink(m_jk, QStringLiteral("InterfaceName = 'JK' and ZT <> 0"));
    // The interface link is opened at once, while the two report links wait for their first
    // search. When it is configured but does not open, openLink reports the error first and this
    // notice follows; the dialog stays usable as a window either way.
    if (!m_jk.enabled || !openLink(m_jk))
        MessageService::inform(QString(), QStringLiteral("接口未启用"));
}

TBG_Fmain::~TBG_Fmain() = default;

// Builds the same panel for both tabs; index 0 of the date and check box arrays is the laboratory,
// 1 the examinations. The box has no parent yet and gets one when the page's layout takes it in.
// The object names differ by tab so that each widget can be found by name.
QWidget *TBG_Fmain::searchPanel(bool lab)
{
    const int tab = lab ? 0 : 1;
    auto *box = new QGroupBox(lab ? QStringLiteral("查询检验报告单") : QStringLiteral("查询检查报告单"));
    auto *number = new QLineEdit(box);
    number->setObjectName(lab ? QStringLiteral("ed_jyblh") : QStringLiteral("ed_jcblh"));
    auto *name = new QLineEdit(box);
    name->setObjectName(lab ? QStringLiteral("ed_jyxm") : QStringLiteral("ed_jcxm"));
    m_from[tab] = new QDateEdit(box);
    m_from[tab]->setObjectName(lab ? QStringLiteral("dt_jyks") : QStringLiteral("dt_jcks"));
    m_to[tab] = new QDateEdit(box);
    m_to[tab]->setObjectName(lab ? QStringLiteral("dt_jyjz") : QStringLiteral("dt_jcjz"));
    for (QDateEdit *d : {m_from[tab], m_to[tab]}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_anyDate[tab] = new QCheckBox(QStringLiteral("不限日期"), box);
    m_anyDate[tab]->setObjectName(lab ? QStringLiteral("cb_jybxrq") : QStringLiteral("cb_jcbxrq"));
    QPushButton *query = makeNamed<QPushButton>(box, lab ? "JYDCX" : "JCDCX", QStringLiteral("查询"));
    QPushButton *reset = makeNamed<QPushButton>(box, lab ? "RzButton3" : "RzButton6", QStringLiteral("重置"));
    auto *list = new QTreeWidget(box);
    list->setObjectName(lab ? QStringLiteral("tv_jyls") : QStringLiteral("tv_jcls"));
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    QPushButton *printSet = makeNamed<QPushButton>(box, lab ? "PrintSet" : "PrintSet_jc", QStringLiteral("打印设置"));
    QPushButton *print = makeNamed<QPushButton>(box, lab ? "PrintJYD" : "Print", QStringLiteral("打印"));
    QPushButton *back = makeNamed<QPushButton>(box, lab ? "suiButton4" : "suiButton5", QStringLiteral("返回[F6]"));

    auto *grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("病历号:"), box), 0, 0);
    grid->addWidget(number, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("病人姓名:"), box), 1, 0);
    grid->addWidget(name, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("开始日期:"), box), 2, 0);
    grid->addWidget(m_from[tab], 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("截止日期:"), box), 3, 0);
    grid->addWidget(m_to[tab], 3, 1);
    grid->addWidget(m_anyDate[tab], 4, 0, 1, 2);
    auto *row = new QHBoxLayout;
    row->addWidget(query);
    row->addWidget(reset);
    grid->addLayout(row, 5, 0, 1, 2);
    grid->addWidget(list, 6, 0, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(printSet);
    bottom->addWidget(print);
    bottom->addWidget(back);
    grid->addLayout(bottom, 7, 0, 1, 2);
    box->setMinimumWidth(280);

    // The members are set here because the search and click handlers read the widgets through
    // them. Only the laboratory number field starts a search on Return.
    if (lab) {
        ed_jyblh = number;
        ed_jyxm = name;
        tv_jyls = list;
        connect(query, &QPushButton::clicked, this, &TBG_Fmain::JYDCXExecute);
        connect(number, &QLineEdit::returnPressed, this, &TBG_Fmain::JYDCXExecute);
        connect(list, &QTreeWidget::itemClicked, this, &TBG_Fmain::tv_jylsClick);
        connect(print, &QPushButton::clicked, this, &TBG_Fmain::PrintJYDExecute);
    } else {
        ed_jcblh = number;
        ed_jcxm = name;
        tv_jcls = list;
        connect(query, &QPushButton::clicked, this, &TBG_Fmain::JCDCXExecute);
        connect(list, &QTreeWidget::itemClicked, this, &TBG_Fmain::tv_jclsClick);
        connect(print, &QPushButton::clicked, this, &TBG_Fmain::PrintExecute);
    }
    // Clears number and name but leaves the dates and the no-limit box as they are.
    connect(reset, &QPushButton::clicked, this, [number, name]() {
        number->clear();
        name->clear();
    });
    connect(printSet, &QPushButton::clicked, this, &TBG_Fmain::PrintSetExecute);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    return box;
}

QWidget *TBG_Fmain::buildLabPage()
{
    auto *page = new QWidget;
    auto *header = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        auto *label = new QLabel(QString::fromUtf8(headerFields[i].label) + QStringLiteral(":"), page);
        auto *value = new QLabel(page);
        value->setObjectName(QStringLiteral("lb_") + QLatin1String(headerFields[i].field));
        value->setMinimumWidth(90);
        // Each field takes two grid columns, label and value: entry 5 lands in row 1, columns 2
        // and 3.
        header->addWidget(label, i / 4, (i % 4) * 2);
        header->addWidget(value, i / 4, (i % 4) * 2 + 1);
        m_header.insert(QLatin1String(headerFields[i].field), value);
    }
    m_results = new QTableWidget(0, 5, page);
    m_results->setObjectName(QStringLiteral("grid_jy"));
    m_results->setHorizontalHeaderLabels({QStringLiteral("检验项目"), QStringLiteral("测定值"), QStringLiteral("单位"),
                                          QStringLiteral("参考值"), QStringLiteral("提示信息")});
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_results->horizontalHeader()->setStretchLastSection(true);
    m_results->verticalHeader()->hide();
    auto *main = new QVBoxLayout;
    main->addLayout(header);
    main->addWidget(m_results, 1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(main, 1);
    layout->addWidget(searchPanel(true));
    return page;
}

QWidget *TBG_Fmain::buildExamPage()
{
    auto *page = new QWidget;
    rve = new PageEditor(page);
    rve->setObjectName(QStringLiteral("rve"));
    // The editor serves as a viewer here; its document is filled by tv_jclsClick and cleared by
    // each new search.
    rve->setReadOnly(true);
    m_formatHint = new QLabel(page);
    m_formatHint->setObjectName(QStringLiteral("lb_format"));
    auto *main = new QVBoxLayout;
    main->addWidget(new QLabel(QStringLiteral("提示:报告单只允许查看,不允许更改!"), page));
    main->addWidget(m_formatHint);
    main->addWidget(rve, 1);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(main, 1);
    layout->addWidget(searchPanel(false));
    return page;
}

// Without a matching row the link stays disabled and its settings empty. The condition is joined
// to the statement as plain text, so it takes fixed conditions like those in the constructor, not
// values typed by a user.
void TBG_Fmain::readLink(Outside &link, const QString &where)
{
    TQuery query;
    if (DMod->DataBase->ExecSql(query, QStringLiteral("select * from EMR_InterfaceConfig where ") + where) <= 0)
        return;
    link.enabled = true;
    link.settings = {query.AsString(QStringLiteral("Server")), query.AsString(QStringLiteral("DataBase")),
                     query.AsString(QStringLiteral("User")), query.AsString(QStringLiteral("PassWord"))};
}

// Can be called before each search: an open link is kept, and one that failed earlier is tried
// again.
bool TBG_Fmain::openLink(Outside &link)
{
    if (link.db.isOpen())
        return true;
    QString error;
    if (link.db.Open(m_driver, link.settings, &error))
        return true;
    MessageService::inform(QString(), DatabaseErrorText::ForOutsideLink(link.caption, error));
    return false;
}

// Checks from cheap to costly: configured, then opened, then the report interface. Each refusal
// has already told the user why, so callers just return. The interface link is not retried here;
// if the constructor could not open it, searches end at this point for as long as the dialog
// lives.
bool TBG_Fmain::searchReady(Outside &link, const QString &disabledText)
{
    if (!link.enabled) {
        MessageService::inform(QString(), disabledText);
        return false;
    }
    if (!openLink(link))
        return false;
    if (!m_jk.db.isOpen()) {
        MessageService::inform(QString(), QStringLiteral("接口未启用"));
        return false;
    }
    return true;
}

ReportInterface::Search TBG_Fmain::search(bool lab) const
{
    const int tab = lab ? 0 : 1;
    ReportInterface::Search s;
    s.number = (lab ? ed_jyblh : ed_jcblh)->text().trimmed();
    s.name = (lab ? ed_jyxm : ed_jcxm)->text().trimmed();
    s.anyDate = m_anyDate[tab]->isChecked();
    s.from = m_from[tab]->date();
    s.to = m_to[tab]->date();
    return s;
}

void TBG_Fmain::JYDCXExecute()
{
    if (!searchReady(m_lis, QStringLiteral("Lis接口未启用")))
        return;
    // The configuration is read again for each search, from the interface link and not from the
    // laboratory database.
    const bool configured = m_labInterface.Read(
        m_jk.db, QStringLiteral("JYBG"),
        {QStringLiteral("BLH"), QStringLiteral("BRXM"), QStringLiteral("JYSJ"), QStringLiteral("DYSX")}, true);
    const ReportInterface::Search s = search(true);
    // Asked only when the configuration was read, so that a missing configuration gets its own
    // message below. Returning here leaves the previous list and report in place.
    if (configured && s.number.isEmpty() && s.name.isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("请输入病历号或姓名"));
        return;
    }
    tv_jyls->clear();
    // The report of an earlier search goes with its list: a search that lists nothing shows nothing.
    m_results->setRowCount(0);
    for (auto it = m_header.cbegin(); it != m_header.cend(); ++it)
        it.value()->setText(QString());
    // Emptied before anything can fail, so a click after a failed search finds no statement and
    // does nothing.
    LisSql = {};
    if (!configured) {
        MessageService::inform(QString(), lisFailed);
        return;
    }
    const SqlStatement conditions = m_labInterface.Conditions(m_lis.db.connection(), s, QStringLiteral("JYSJ"));
    // List and report statements are built from the same conditions, so a report opened from the
    // list stays within the search that listed it.
    LisSql = m_labInterface.ReportSql(conditions);
    LisOrderField = m_labInterface.Column(QStringLiteral("DYSX"));
    const SqlStatement list = m_labInterface.LabListSql(conditions);
    TQuery query;
    m_lis.db.ExecSqlQuiet(query, list.text, list.params);
    if (query.Failed()) {
        MessageService::inform(QString(), lisFailed);
        return;
    }
    QList<QTreeWidgetItem *> nodes;
    for (query.First(); !query.Eof(); query.Next()) {
        auto *node = new QTreeWidgetItem(QStringList{field(query, "SBMC") + QLatin1Char('(') + field(query, "JYSJ") + QLatin1Char(')')});
        // The key is stored untrimmed, unlike the shown text, because it is compared with the
        // column again when the report is read.
        node->setData(0, KeyRole, OutsideValueText(query.Value(QStringLiteral("JYH"))));
        node->setData(0, InstrumentRole, OutsideValueText(query.Value(QStringLiteral("SBMC"))));
        // Setting a state is what makes Qt draw the check box; PrintJYDExecute collects the nodes
        // by it.
        node->setCheckState(0, Qt::Unchecked);
        nodes << node;
    }
    tv_jyls->addTopLevelItems(nodes);
}

// Reads one report into the caller's query and shows it. Every row carries the header columns, so
// the header comes from the first one. The query is left behind its last row, and a caller that
// wants to read it again has to call First.
bool TBG_Fmain::showLabReport(const QString &jyh, TQuery &rows)
{
    SqlStatement s = withKey(LisSql, QStringLiteral("JYH"), QStringLiteral(":jyh"), jyh);
    // The order goes on last because withKey appends its condition to the end of the text.
    s.text += QStringLiteral(" ORDER BY ") + LisOrderField;
    m_lis.db.ExecSqlQuiet(rows, s.text, s.params);
    // Table and header are reset before the failure check, so an error does not leave an earlier
    // report on view.
    m_results->setRowCount(0);
    rows.First();
    for (auto it = m_header.cbegin(); it != m_header.cend(); ++it)
        it.value()->setText(rows.Eof() ? QString() : OutsideValueText(rows.Value(it.key())).trimmed());
    if (rows.Failed()) {
        MessageService::inform(QString(), rows.ErrorText());
        return false;
    }
    m_results->setRowCount(rows.RecordCount());
    for (int row = 0; !rows.Eof(); rows.Next(), ++row) {
        // The hint colours the whole row, not just its own cell: red for an up arrow, light blue
        // for a down arrow, the default colour for anything else.
        const QString hint = field(rows, "TSXX");
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(field(rows, resultFields[c]));
            if (hint == QStringLiteral("↑"))
                item->setForeground(QColor(Qt::red));
            else if (hint == QStringLiteral("↓"))
                item->setForeground(QColor(0x87, 0xCE, 0xEB));
            m_results->setItem(row, c, item);
        }
    }
    return true;
}

void TBG_Fmain::tv_jylsClick()
{
    QTreeWidgetItem *node = tv_jyls->currentItem();
    // An empty statement means that no search has succeeded in setting one up, so there is nothing
    // to narrow.
    if (!node || LisSql.text.isEmpty())
        return;
    TQuery rows;
    showLabReport(node->data(0, KeyRole).toString(), rows);
}

void TBG_Fmain::JCDCXExecute()
{
    if (!searchReady(m_pacs, QStringLiteral("PACS接口未启用")))
        return;
    const bool configured = m_examInterface.Read(
        m_jk.db, QStringLiteral("JCBG"), {QStringLiteral("BLH"), QStringLiteral("BRXM"), QStringLiteral("ZDRQ")}, false);
    const ReportInterface::Search s = search(false);
    if (configured && s.number.isEmpty() && s.name.isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("请输入病历号或姓名"));
        return;
    }
    tv_jcls->clear();
    // The report on view goes with the old list, together with any hint about its format, so a
    // search that finds nothing shows nothing.
    rve->document()->clear();
    rve->reformat();
    m_formatHint->clear();
    PacsSql = {};
    if (!configured) {
        MessageService::inform(QString(), pacsFailed);
        return;
    }
    // This one statement both fills the list and, narrowed by BGBH in tv_jclsClick, reads the
    // single report; the laboratory side has separate statements for the two.
    PacsSql = m_examInterface.ReportSql(m_examInterface.Conditions(m_pacs.db.connection(), s, QStringLiteral("ZDRQ")));
    TQuery query;
    m_pacs.db.ExecSqlQuiet(query, PacsSql.text, PacsSql.params);
    if (query.Failed()) {
        MessageService::inform(QString(), pacsFailed);
        return;
    }
    QList<QTreeWidgetItem *> nodes;
    for (query.First(); !query.Eof(); query.Next()) {
        auto *node = new QTreeWidgetItem(QStringList{OutsideValueText(query.Value(QStringLiteral("JCXM"))) + QLatin1Char('(')
                                                     + OutsideValueText(query.Value(QStringLiteral("ZDRQ"))) + QLatin1Char(')')});
        node->setData(0, KeyRole, OutsideValueText(query.Value(QStringLiteral("BGBH"))));
        node->setCheckState(0, Qt::Unchecked);
        nodes << node;
    }
    tv_jcls->addTopLevelItems(nodes);
}

void TBG_Fmain::tv_jclsClick()
{
    QTreeWidgetItem *node = tv_jcls->currentItem();
    if (!node || PacsSql.text.isEmpty())
        return;
    const SqlStatement s = withKey(PacsSql, QStringLiteral("BGBH"), QStringLiteral(":bgbh"), node->data(0, KeyRole).toString());
    TQuery query;
    m_pacs.db.ExecSqlQuiet(query, s.text, s.params);
    if (query.Failed()) {
        MessageService::inform(QString(), query.ErrorText());
        return;
    }
    // No row is treated as an empty body and takes the same way as a report in another format.
    const QByteArray body = query.IsEmpty() ? QByteArray() : query.AsBytes(QStringLiteral("BGNR"));
    if (DocumentStream::looksLikeStream(body) && DocumentStream::load(*rve->document(), body)) {
        m_formatHint->clear();
    } else {
        // Clearing keeps the previous report, or part of one that did not load, from standing
        // under the hint.
        rve->document()->clear();
        m_formatHint->setText(QStringLiteral("该报告单格式不能显示"));
    }
    rve->reformat();
}

void TBG_Fmain::PrintJYDExecute()
{
    QList<QTreeWidgetItem *> checked;
    // The check boxes count, not the current node, and the reports print in list order.
    for (int i = 0; i < tv_jyls->topLevelItemCount(); ++i)
        if (tv_jyls->topLevelItem(i)->checkState(0) == Qt::Checked)
            checked << tv_jyls->topLevelItem(i);
    if (checked.isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("请先选择要打印的报告"));
        return;
    }
    const QString title = DMod->GetHospitalName() + QStringLiteral("检验报告单");
    // Every checked report goes into one print job: a job per report would leave only the last in a
    // file.
    QVector<LabReportLayout::Report> reports;
    for (QTreeWidgetItem *node : checked) {
        const QString jyh = node->data(0, KeyRole).toString();
        TQuery rows;
        // Each report also passes through the view, so the last checked one stays on screen. One
        // failed read ends the whole job before anything is printed; the error has already been
        // shown.
        if (!showLabReport(jyh, rows))
            return;
        LabReportLayout::Report report;
        // showLabReport has run the query to its end, so it is rewound for the header and then for
        // the result lines, which start at this same row.
        rows.First();
        for (const auto &f : headerFields)
            report.header.insert(QLatin1String(f.field), field(rows, f.field));
        report.examiner = field(rows, "JYCZY");
        report.checker = field(rows, "SHR");
        for (; !rows.Eof(); rows.Next()) {
            QStringList line;
            for (const char *f : resultFields)
                line << field(rows, f);
            report.results << line;
        }
        // Sent while the reports are still being gathered, so it does not mean that printing has
        // begun or succeeded.
        emit labReportPrinting(jyh);
        reports << report;
    }
    m_printer->setDocName(QStringLiteral("检验报告单"));
    if (!LabReportLayout::Print(*m_printer, reports, title, QDateTime::currentDateTime()))
        MessageService::inform(QString(), QStringLiteral("打印未能开始，请检查打印机的设置"));
}

void TBG_Fmain::PrintExecute()
{
    // The view's own document stays as it is: the print lays out a copy in memory.
    PageDocument copy;
    // Saving to a stream and reading it back gives the copy its own content, so the changes to
    // header, footer and margins below do not reach the view.
    if (!DocumentStream::read(copy, DocumentStream::save(*rve->document())))
        return;
    copy.area(EditorArea::Header)->clear();
    copy.area(EditorArea::Footer)->clear();
    PageSetup setup = copy.pageSetup();
    setup.leftMm = 10;
    setup.rightMm = 10;
    setup.topMm = 10;
    setup.bottomMm = 15;
    copy.setPageSetup(setup);
    // Declared after the copy it points to, so it is destroyed first. It lays the copy out anew,
    // since the page count under the print margins can differ from the one in the view.
    PageEditor editor;
    editor.setDocument(&copy);
    editor.reformat();
    const int pages = editor.pageCount();
    if (pages < 1)
        return;
    m_printer->setDocName(QStringLiteral("PACS报告单"));
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setMinMax(1, pages);
    dialog.setFromTo(1, pages);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // All pages unless the dialog asks for a range: of 5 pages, a range of 2 to 3 prints those
    // two, any other choice prints 1 to 5.
    int from = 1;
    int to = pages;
    if (m_printer->printRange() == QPrinter::PageRange) {
        from = m_printer->fromPage();
        to = m_printer->toPage();
    }
    PagePrinter::print(editor, *m_printer, from, to, m_printer->copyCount());
}

void TBG_Fmain::PrintSetExecute()
{
    // The dialog is used here for its settings alone: it writes them to the shared printer, and
    // nothing is sent to print whatever button closes it.
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrintSetDialog"));
    dialog.setWindowTitle(QStringLiteral("打印设置"));
    dialog.exec();
}
