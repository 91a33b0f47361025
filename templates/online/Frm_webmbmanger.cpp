/*
 * Lists the templates of an on-line service and turns a press on a row's button into an import or
 * a preview. The constructor builds the widgets, creates the client and lets FormCreate() fill the
 * two filter lists from it; the grid gets its rows when ShowList() runs, on a department click or
 * on 查询. Both row buttons get their file from fileOf(), which returns a checked local path or an
 * empty one. An empty path simply ends the action.
 */
#include "templates/online/Frm_webmbmanger.h"

#include "editor/record/Frm_Edit.h"
#include "platform/messageservice.h"
#include "templates/online/gridbuttondelegate.h"
#include "templates/online/twebmbmanger.h"
#include "templates/online/webtemplatefile.h"
#include "templates/online/webtemplatemodel.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("提示");

} // namespace

void Tfm_WebMbManger::Open(QWidget *owner, const DocumentContext &context)
{
    // The settings are read once and handed on, so the address tested here is the one the client
    // gets.
    const WebTemplateSettings settings = WebTemplateSettings::read();
    if (settings.baseUrl.isEmpty()) {
        MessageService::inform(kHint, QStringLiteral("未设置网上模板服务的地址。"));
        return;
    }
    // The constructor asks the service for its lists, which can take a while. The wait cursor must
    // be gone again before exec() hands the window to the user.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Tfm_WebMbManger browser(owner, context, settings);
    QApplication::restoreOverrideCursor();
    browser.exec();
}

Tfm_WebMbManger::Tfm_WebMbManger(QWidget *owner, const DocumentContext &context,
                                 const WebTemplateSettings &settings)
    : QDialog(owner), m_context(context)
{
    setObjectName(QStringLiteral("fm_WebMbManger"));
    setWindowTitle(QStringLiteral("网上模板下载"));
    // The order matters: FormCreate() fills widgets that buildForm() creates and calls the client
    // made in between.
    buildForm();
    m_client = std::make_unique<TWebMbManger>(settings);
    FormCreate();
    setWindowState(Qt::WindowMaximized);
}

Tfm_WebMbManger::~Tfm_WebMbManger() = default;

void Tfm_WebMbManger::buildForm()
{
    auto *heading = new QLabel(QStringLiteral("科室分类"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    lst_kb = new QListWidget(this);
    lst_kb->setObjectName(QStringLiteral("lst_kb"));
    lst_kb->setFixedWidth(200);
    cb_ywy = new QComboBox(this);
    cb_ywy->setObjectName(QStringLiteral("cb_ywy"));
    cb_ywy->setEditable(true);
    cb_ywy->setMinimumWidth(160);
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    suiButton1 = new QPushButton(QStringLiteral("查询"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));

    m_model = new WebTemplateModel(this);
    advstrngrd1 = new QTableView(this);
    advstrngrd1->setObjectName(QStringLiteral("advstrngrd1"));
    advstrngrd1->setModel(m_model);
    // The delegate serves the whole view and draws cells outside these two columns in the ordinary
    // way. The view does not take ownership of it, hence the view as its parent.
    auto *buttons = new GridButtonDelegate({WebTemplateModel::DownloadColumn, WebTemplateModel::PreviewColumn},
                                           advstrngrd1);
    advstrngrd1->setItemDelegate(buttons);
    advstrngrd1->verticalHeader()->setVisible(false);
    // Rows of one height: the view lays out any number of them without asking each.
    advstrngrd1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    advstrngrd1->verticalHeader()->setDefaultSectionSize(30);
    advstrngrd1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // This stops text editing only; mouse events still reach the delegate's editorEvent(), on
    // which the buttons depend.
    advstrngrd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One width for each of the six columns, 852 pixels together. The loop bound must follow the
    // length of this array.
    const int widths[] = {92, 135, 308, 139, 88, 90};
    int gridWidth = 0;
    for (int c = 0; c < 6; ++c) {
        advstrngrd1->setColumnWidth(c, widths[c]);
        gridWidth += widths[c];
    }
    // Every column, the two button columns too, shows without scrolling.
    advstrngrd1->setMinimumWidth(gridWidth + 2 * advstrngrd1->frameWidth() + 20);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("业务域"), this));
    filters->addWidget(cb_ywy);
    filters->addWidget(new QLabel(QStringLiteral("模板名称"), this));
    filters->addWidget(AdvEdit1, 1);
    filters->addWidget(suiButton1);
    auto *left = new QVBoxLayout;
    left->addWidget(heading);
    left->addWidget(lst_kb, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(filters);
    right->addWidget(advstrngrd1, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    resize(1180, 680);

    // itemClicked also fires for the item that is already current, so clicking it again repeats
    // the query.
    connect(lst_kb, &QListWidget::itemClicked, this, [this] { ShowList(); });
    connect(suiButton1, &QPushButton::clicked, this, &Tfm_WebMbManger::ShowList);
    // The delegate reports clicks for its two columns only, so whatever is not the download column
    // is the preview.
    connect(buttons, &GridButtonDelegate::clicked, this, [this](int row, int column) {
        if (column == WebTemplateModel::DownloadColumn)
            DownloadClick(row);
        else
            PreviewClick(row);
    });
}

// Stops at the first request that fails: without the kinds both lists stay empty, without the
// fields only the combo box does.
void Tfm_WebMbManger::FormCreate()
{
    lst_kb->clear();
    cb_ywy->clear();
    // A service that could not be reached has said so once; its lists stay empty.
    if (!m_client->Bound())
        return;
    QList<WSKV> kinds;
    QString error;
    if (!m_client->GetKinds(&kinds, &error)) {
        MessageService::inform(kHint, error);
        return;
    }
    QFont font(QStringLiteral("宋体"), 14);
    for (const WSKV &kind : kinds) {
        auto *item = new QListWidgetItem(kind.Key, lst_kb);
        item->setFont(font);
        // " 12 " is stored as 12; a value that is no whole number is stored as 0.
        bool number = false;
        const int tag = kind.Value.trimmed().toInt(&number);
        item->setData(Qt::UserRole, number ? tag : 0);
    }
    QList<WSKV> fields;
    if (!m_client->GetFields(&fields, &error)) {
        MessageService::inform(kHint, error);
        return;
    }
    for (const WSKV &field : fields)
        cb_ywy->addItem(field.Key, field.Value);
    // The first item added to an empty combo box becomes current. Without this reset its text
    // would act as a filter in the first query.
    cb_ywy->setCurrentIndex(-1);
    cb_ywy->setEditText(QString());
}

// A department counts only when it is selected as well as current, since a current item may merely
// have the focus. With none, an empty string is passed on.
void Tfm_WebMbManger::ShowList()
{
    const QListWidgetItem *kind = lst_kb->currentItem();
    m_model->SetTemplates(m_client->Filter(kind && kind->isSelected() ? kind->text() : QString(),
                                           cb_ywy->currentText(), AdvEdit1->text()));
}

QString Tfm_WebMbManger::fileOf(int row)
{
    const WSTemplate *record = m_model->TemplateAt(row);
    if (!record)
        return QString();
    const QString path = WebTemplateFile::localPath(*record);
    if (path.isEmpty())
        return QString();
    // The existence test comes first, so the service is asked only for a file that is not there. A
    // file kept from an earlier press is not fetched again.
    if (!QFileInfo::exists(path) && !m_client->DownloadFile(this, record->DownloadPath, path))
        return QString();
    // Applies to files already present as well as to fresh ones, because either may be unreadable.
    if (WebTemplateFile::check(m_context, path))
        return path;
    QFile::remove(path);
    return QString();
}

// The success message depends on both steps: a usable file and an import that returned true.
void Tfm_WebMbManger::DownloadClick(int row)
{
    const QString path = fileOf(row);
    if (!path.isEmpty() && m_client->ImportTemplateFile(m_context, path))
        MessageService::inform(kHint, QStringLiteral("导入成功"));
}

void Tfm_WebMbManger::PreviewClick(int row)
{
    const QString path = fileOf(row);
    if (!path.isEmpty())
        PreviewFile(path);
}

// Checks the file itself because it is public and may be given a path that did not come from
// fileOf(). A preview started from the grid is therefore checked twice.
void Tfm_WebMbManger::PreviewFile(const QString &localPath)
{
    if (WebTemplateFile::check(m_context, localPath))
        Tfm_Edit::ShowPreview(this, m_context, localPath);
}
