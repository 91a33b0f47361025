/*
 * Builds a dialog of six tabs over a stack of three pages: the first four tabs share one mapping
 * grid, the last two each show a connection form. The tab index is also the kind number handed to
 * THisInterface, which loads, saves and imports the maps, while the connection rows in
 * EMR_InterfaceConfig are read and written here. Both connection tests use one connection,
 * reopened under a name unique to the dialog and closed in the destructor. DMod and its database
 * must exist before the dialog is constructed.
 */
#include "admindesk/his/Frm_HisInterfaceSet.h"

#include "admindesk/his/thisinterface.h"
#include "core/config/outsidedrivers.h"
#include "core/datamodule/tdmod.h"
#include "core/db/outsideconnection.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/ui/namedwidget.h"
#include "platform/messageservice.h"
#include "platform/secretbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// The values are indexes into nb1, so they must follow the order in which the constructor adds the
// pages.
enum Page { HisPage, LisPage, PacsPage };

// Columns 4 and 5 are edited with a list of the HIS names that also takes typed text.
class NameListDelegate : public QStyledItemDelegate {
public:
    NameListDelegate(admindesk::THisInterface *his, QObject *parent) : QStyledItemDelegate(parent), m_his(his) {}

    // The lists are fetched each time a cell opens for editing. For column 5 the columns are
    // loaded first, for the table named in column 4 of the same row, so a table changed a moment
    // ago is taken into account.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("gridEditor"));
        box->setEditable(true);
        if (index.column() == 4) {
            box->addItems(m_his->HisTables());
        } else {
            m_his->LoadHisColumns(index.siblingAtColumn(4).data().toString().trimmed());
            box->addItems(m_his->HisColumns());
        }
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // On an editable box this shows the cell's text even when the list doesn't contain it, so
        // a typed name survives reopening the cell.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Stores the text, not the list index; names typed by hand are accepted without a check
        // against the list.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText().trimmed());
    }

private:
    admindesk::THisInterface *m_his;
};

QLineEdit *edit(QWidget *parent, const QString &name)
{
    auto *e = makeNamed<QLineEdit>(parent, name);
    e->setMinimumWidth(200);
    return e;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = makeNamed<QPushButton>(parent, name, caption);
    // Keeps Enter in one of the line edits from pressing a button of the dialog.
    b->setAutoDefault(false);
    return b;
}

}

TFm_HisInterfaceSet::TFm_HisInterfaceSet(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Fm_HisInterfaceSet"));
    setWindowTitle(QStringLiteral("数据接口配置"));
    // The random part keeps two dialogs from meeting on one connection name.
    m_conName = QStringLiteral("his_set_con_") + QUuid::createUuid().toString(QUuid::Id128);

    AdvOfficeTabSet1 = new QTabBar(this);
    AdvOfficeTabSet1->setObjectName(QStringLiteral("AdvOfficeTabSet1"));
    // The order is part of the logic: the index selects the page in AdvOfficeTabSet1Change and
    // goes as the kind to TableOfKind, SaveColumnMap and ImportTable. Moving a tab means changing
    // all of these.
    for (const char *tab : {"病区配置", "科室配置", "用户配置", "患者信息配置", "LIS配置", "pacs配置"})
        AdvOfficeTabSet1->addTab(QString::fromUtf8(tab));

    AdvStringGrid1 = new QTableWidget(this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setColumnCount(6);
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->horizontalHeader()->setStretchLastSection(true);
    // Made before the delegates, which keep the bare pointer and don't own it.
    m_his = std::make_unique<admindesk::THisInterface>(*DMod->DataBase);
    // The view does not take ownership of a delegate, so the grid is given as parent to delete it.
    AdvStringGrid1->setItemDelegateForColumn(4, new NameListDelegate(m_his.get(), AdvStringGrid1));
    AdvStringGrid1->setItemDelegateForColumn(5, new NameListDelegate(m_his.get(), AdvStringGrid1));
    for (int column = 0; column < 4; ++column)
        AdvStringGrid1->setColumnWidth(column, 120);
    AdvStringGrid1->setColumnWidth(4, 160);

    nb1 = new QStackedWidget(this);
    nb1->setObjectName(QStringLiteral("nb1"));
    // Pages go in as HisPage, LisPage, PacsPage.
    nb1->addWidget(AdvStringGrid1);
    nb1->addWidget(buildConnectionPage(&lis, "lis", QStringLiteral("lis")));
    nb1->addWidget(buildConnectionPage(&pacs, "pacs", QStringLiteral("pacs")));
    // buildConnectionPage names the buttons "test" and "save" on both pages; here each gets a name
    // of its own.
    lis.test->setObjectName(QStringLiteral("suiButton3"));
    lis.save->setObjectName(QStringLiteral("suiButton6"));
    pacs.test->setObjectName(QStringLiteral("suiButton1"));
    pacs.save->setObjectName(QStringLiteral("suiButton5"));

    btn1 = button(this, "btn1", QStringLiteral("按配置导入"));
    Button1 = button(this, "Button1", QStringLiteral("保存"));
    Button2 = button(this, "Button2", QStringLiteral("退出"));
    chk1 = new QCheckBox(QStringLiteral("清空"), this);
    chk1->setObjectName(QStringLiteral("chk1"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chk1);
    bottom->addStretch();
    bottom->addWidget(btn1);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AdvOfficeTabSet1);
    layout->addWidget(nb1, 1);
    layout->addLayout(bottom);
    resize(860, 560);

    // Connected only now because QTabBar already emits currentChanged when its first tab is added,
    // at a time when the grid and m_his did not exist yet. The first page is therefore shown by
    // the direct call further down.
    connect(AdvOfficeTabSet1, &QTabBar::currentChanged, this, &TFm_HisInterfaceSet::AdvOfficeTabSet1Change);
    connect(AdvStringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { AdvStringGrid1SelectCell(row, column); });
    connect(Button1, &QPushButton::clicked, this, &TFm_HisInterfaceSet::Button1Click);
    connect(btn1, &QPushButton::clicked, this, &TFm_HisInterfaceSet::btn1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // `clicked` comes from the user's click and not from setChecked, so code that sets the box
    // itself would not flip m_clear.
    connect(chk1, &QCheckBox::clicked, this, [this] { m_clear = !m_clear; });
    connect(lis.test, &QPushButton::clicked, this, [this] {
        MessageService::inform(QString(), TestConnection(lis) ? QStringLiteral("连接成功") : QStringLiteral("连接失败"));
    });
    connect(pacs.test, &QPushButton::clicked, this, [this] {
        MessageService::inform(QString(), TestConnection(pacs) ? QStringLiteral("连接成功") : QStringLiteral("连接失败"));
    });
    connect(lis.save, &QPushButton::clicked, this, &TFm_HisInterfaceSet::SaveLisSettings);
    connect(pacs.save, &QPushButton::clicked, this, &TFm_HisInterfaceSet::SavePacsSettings);

    // The headers are set once, before the first map is loaded into the grid.
    m_his->SetMapHeaders(AdvStringGrid1);
    AdvOfficeTabSet1Change(0);
    // These numbers must match those in SavePacsSettings and SaveLisSettings, or a page would show
    // the other system's row.
    loadConnection(&pacs, QStringLiteral("01"));
    loadConnection(&lis, QStringLiteral("02"));
}

TFm_HisInterfaceSet::~TFm_HisInterfaceSet()
{
    // The prepared statements of this connection name are dropped before the connection is closed;
    // TestConnection keeps the same order before it reopens.
    TQuery::ForgetPrepared(m_conName);
    CloseOutsideConnection(con, m_conName);
}

// Fills `page` with pointers to the new widgets and returns the widget that holds them. The page
// struct owns nothing: the widgets are children of the returned one. `prefix` goes into the object
// names, for example "edt_lisserver" and "chklis".
QWidget *TFm_HisInterfaceSet::buildConnectionPage(ConnectionPage *page, const char *prefix, const QString &label)
{
    auto *widget = new QWidget(this);
    widget->setObjectName(QLatin1String(prefix));
    const QString p = QLatin1String(prefix);
    page->server = edit(widget, QStringLiteral("edt_") + p + QStringLiteral("server"));
    page->database = edit(widget, QStringLiteral("edt_") + p + QStringLiteral("database"));
    page->user = edit(widget, QStringLiteral("edt_") + p + QStringLiteral("user"));
    page->password = edit(widget, QStringLiteral("edt_") + p + QStringLiteral("password"));
    page->password->setEchoMode(QLineEdit::Password);
    page->enabled = new QCheckBox(QStringLiteral("是否启用"), widget);
    page->enabled->setObjectName(QStringLiteral("chk") + p);
    page->test = button(widget, "test", QStringLiteral("测试连接"));
    // Starts disabled, as the box starts unchecked; from then on the toggled signal keeps the two
    // in step, also when loadConnection checks the box.
    page->test->setEnabled(false);
    page->save = button(widget, "save", QStringLiteral("确定"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Server:"), page->server);
    form->addRow(QStringLiteral("Database:"), page->database);
    form->addRow(QStringLiteral("User:"), page->user);
    form->addRow(QStringLiteral("Password:"), page->password);
    form->addRow(QString(), page->enabled);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(page->test);
    buttons->addWidget(page->save);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(widget);
    layout->addWidget(new QLabel(label, widget));
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();
    QPushButton *test = page->test;
    connect(page->enabled, &QCheckBox::toggled, test, &QPushButton::setEnabled);
    return widget;
}

// Tabs 0 to 2 show the grid with the import controls, tab 3 shows the grid without them, tab 4 the
// LIS form and tab 5 the PACS form.
void TFm_HisInterfaceSet::AdvOfficeTabSet1Change(int tab)
{
    const bool import = tab <= 2;
    btn1->setVisible(import);
    chk1->setVisible(import);
    nb1->setCurrentIndex(tab <= 3 ? HisPage : tab == 4 ? LisPage : PacsPage);
    m_his->LoadColumnMap(admindesk::THisInterface::TableOfKind(tab), AdvStringGrid1);
}

void TFm_HisInterfaceSet::AdvStringGrid1SelectCell(int row, int column)
{
    // The row is -1 when the grid loses its current cell. Only column 5 needs the reminder, since
    // its list depends on the table chosen in column 4.
    if (column != 5 || row < 0 || nb1->currentIndex() != HisPage)
        return;
    const QTableWidgetItem *table = AdvStringGrid1->item(row, 4);
    if (!table || table->text().trimmed().isEmpty())
        MessageService::inform(QString(), QStringLiteral("请先选择表"));
}

void TFm_HisInterfaceSet::Button1Click()
{
    // Checked before anything is written, so a map without a key column leaves the stored one as
    // it was.
    if (!m_his->HasKeyColumn(AdvStringGrid1)) {
        MessageService::inform(QString(), QStringLiteral("请选择第一个主键字段！"));
        return;
    }
    if (m_his->SaveColumnMap(AdvOfficeTabSet1->currentIndex(), AdvStringGrid1))
        MessageService::inform(QString(), QStringLiteral("保存成功"));
}

void TFm_HisInterfaceSet::btn1Click()
{
    // The index is 0, 1 or 2 here, as the button is hidden on the other tabs. m_clear passes on
    // the state of the "清空" box.
    if (m_his->ImportTable(AdvOfficeTabSet1->currentIndex(), m_clear))
        MessageService::inform(QString(), QStringLiteral("导入成功"));
}

// Tests the values as they stand in the form, saved or not. The password alone is not trimmed,
// because blanks can be part of it.
bool TFm_HisInterfaceSet::TestConnection(const ConnectionPage &page)
{
    QString error;
    TQuery::ForgetPrepared(m_conName);
    return OpenOutsideConnection(con, m_conName, InterfaceDriverName(),
                                 {page.server->text().trimmed(), page.database->text().trimmed(),
                                  page.user->text().trimmed(), page.password->text()},
                                 &error);
}

// With no row for `bh`, or when the query fails, the page keeps its empty fields and the unchecked
// box.
void TFm_HisInterfaceSet::loadConnection(ConnectionPage *page, const QString &bh)
{
    TQuery query;
    // "user" is a reserved word in SQL and has to be quoted in the statement; the result is read
    // by the bare name.
    if (DMod->DataBase->ExecSql(query,
                                QStringLiteral("select Server, DataBase, \"user\", PassWord, ZT from EMR_InterfaceConfig "
                                               "where BH = :bh"),
                                {{QStringLiteral(":bh"), bh}})
        <= 0)
        return;
    page->server->setText(query.AsString(QStringLiteral("Server")));
    page->database->setText(query.AsString(QStringLiteral("DataBase")));
    page->user->setText(query.AsString(QStringLiteral("user")));
    const QString stored = query.AsString(QStringLiteral("PassWord"));
    // A value without the SecretBox form is shown as stored; it is written in protected form at
    // the next save.
    page->password->setText(SecretBox::isProtected(stored) ? SecretBox::unprotect(stored) : stored);
    page->enabled->setChecked(query.AsInteger(QStringLiteral("ZT")) != 0);
}

void TFm_HisInterfaceSet::saveConnection(const ConnectionPage &page, const QString &bh, const QString &name)
{
    const QString password = page.password->text();
    const QString stored = password.isEmpty() ? QString() : SecretBox::protect(password);
    // An empty result for a password that isn't empty means protection failed. Leaving before the
    // transaction starts keeps the stored row unchanged. A password left empty is allowed and
    // stored as empty.
    if (!password.isEmpty() && stored.isEmpty()) {
        MessageService::warn(QString(), QStringLiteral("密码无法加密保存，请检查程序目录的 emr.key"));
        return;
    }
    TDataBase &db = *DMod->DataBase;
    // Covers the lookup and the write that depends on it.
    TDataBase::Transaction transaction(db);
    TQuery query;
    const SqlParams params{{QStringLiteral(":bh"), bh},
                           {QStringLiteral(":server"), page.server->text().trimmed()},
                           {QStringLiteral(":db"), page.database->text().trimmed()},
                           {QStringLiteral(":user"), page.user->text().trimmed()},
                           {QStringLiteral(":pw"), stored},
                           {QStringLiteral(":zt"), page.enabled->isChecked() ? 1 : 0}};
    // Decides between insert and update: for "02", a count of 0 inserts the row with the name
    // "LIS", a count of 1 updates it. A failed lookup takes neither branch and ends in the
    // rollback below.
    if (db.ExecSql(query, QStringLiteral("select BH from EMR_InterfaceConfig where BH = :bh"),
                   {{QStringLiteral(":bh"), bh}})
            == 0
        && !query.Failed()) {
        // :name exists only in the insert, so it is added to a copy; an update leaves
        // InterfaceName as it is.
        SqlParams insert = params;
        insert.append({QStringLiteral(":name"), name});
        db.ExecSql(query,
                   QStringLiteral("insert into EMR_InterfaceConfig (BH, InterfaceName, Server, DataBase, \"user\", "
                                  "PassWord, ZT) values (:bh, :name, :server, :db, :user, :pw, :zt)"),
                   insert, false);
    } else if (!query.Failed()) {
        db.ExecSql(query,
                   QStringLiteral("update EMR_InterfaceConfig set Server = :server, DataBase = :db, \"user\" = :user, "
                                  "PassWord = :pw, ZT = :zt where BH = :bh"),
                   params, false);
    }
    // Failed() speaks for the last statement run, and after a failure Commit is not tried at all.
    if (query.Failed() || !transaction.Commit())
        transaction.Rollback();
}

// The number is the key loadConnection reads for this page; the name is used only when the row is
// first inserted.
void TFm_HisInterfaceSet::SaveLisSettings()
{
    saveConnection(lis, QStringLiteral("02"), QStringLiteral("LIS"));
}

void TFm_HisInterfaceSet::SavePacsSettings()
{
    saveConnection(pacs, QStringLiteral("01"), QStringLiteral("PACS"));
}
