/*
 * Shows the wards or the departments as a flat tree beside the fields of one row, and turns the
 * fields back into a row for the caller to save. Choosing a node reads its row from the store and
 * passes it through show(), which fills the fields and keeps the row in m_row. Entry() lays the
 * typed values over m_row, so what the fields do not give, such as the code, comes from the row
 * last shown. StartNew and StartChange open the fields for input; the page itself writes nothing
 * to the database.
 */
#include "nursedesk/station/wardpage.h"

#include "core/ui/namedwidget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kCodeRole = Qt::UserRole;

QString stampText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QLineEdit *stampField(QWidget *parent, const QString &name)
{
    auto *field = makeNamed<QLineEdit>(parent, name);
    field->setReadOnly(true);
    return field;
}

} // namespace

WardPage::WardPage(WardStore::Kind kind, TDataBase &db, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_store(db, kind), m_db(db)
{
    const bool ward = kind == WardStore::Kind::Ward;
    tree = makeNamed<QTreeWidget>(this, ward ? QStringLiteral("tv_ward") : QStringLiteral("tv_dept"));
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setMinimumWidth(180);
    edt_name = makeNamed<QLineEdit>(this, QStringLiteral("edt_name"));
    edt_name->setMaxLength(200);
    // Null on the ward page; the other methods test this pointer instead of the kind.
    cb_ward = ward ? nullptr : makeNamed<QComboBox>(this, QStringLiteral("cb_ward"));
    edt_address = makeNamed<QLineEdit>(this, QStringLiteral("edt_address"));
    edt_address->setMaxLength(200);
    mmo_remark = makeNamed<QPlainTextEdit>(this, QStringLiteral("mmo_remark"));
    mmo_remark->setMaximumHeight(80);
    edt_creator = stampField(this, QStringLiteral("edt_creator"));
    edt_created = stampField(this, QStringLiteral("edt_created"));
    edt_modifier = stampField(this, QStringLiteral("edt_modifier"));
    edt_modified = stampField(this, QStringLiteral("edt_modified"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("名称:"), edt_name);
    if (cb_ward)
        fields->addRow(QStringLiteral("病区:"), cb_ward);
    fields->addRow(QStringLiteral("地址:"), edt_address);
    fields->addRow(QStringLiteral("备注:"), mmo_remark);
    fields->addRow(QStringLiteral("最初创建人："), edt_creator);
    fields->addRow(QStringLiteral("最初创建日期："), edt_created);
    fields->addRow(QStringLiteral("最后修改人："), edt_modifier);
    fields->addRow(QStringLiteral("最后修改日期："), edt_modified);
    auto *note = new QLabel(ward ? QStringLiteral("为病区设置提供相关的信息。") : QStringLiteral("为科室设置提供相关的信息。"),
                            this);
    auto *right = new QVBoxLayout;
    right->addWidget(note);
    right->addLayout(fields);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(tree);
    layout->addLayout(right, 1);

    // The fields are filled before nodeChosen goes out, so a listener already finds the new row in
    // them.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this] {
        ShowCurrent();
        Q_EMIT nodeChosen();
    });
    // The wards come before the tree, as showing a row looks its ward up among the combo's
    // entries.
    FillWards();
    FillTree();
    SetEditing(false);
}

void WardPage::FillTree(const QString &code)
{
    QVector<WardStore::Node> nodes;
    m_store.List(&nodes);
    // Clearing the tree and setting the current item would emit currentItemChanged, and with it
    // nodeChosen. Both are held back here, and ShowCurrent() below fills the fields once instead.
    const QSignalBlocker blocker(tree);
    tree->clear();
    const QIcon icon = style()->standardIcon(m_kind == WardStore::Kind::Ward ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    QTreeWidgetItem *chosen = nullptr;
    for (const WardStore::Node &node : nodes) {
        auto *item = new QTreeWidgetItem(tree, {node.name});
        item->setData(0, kCodeRole, node.code);
        item->setIcon(0, icon);
        if (!code.isEmpty() && node.code == code)
            chosen = item;
    }
    // With no match this passes null, which leaves no node current and so empties the fields.
    tree->setCurrentItem(chosen);
    ShowCurrent();
}

void WardPage::FillWards()
{
    if (!cb_ward)
        return;
    // The choice is carried over by code, since positions may shift when wards come or go. If the
    // ward is gone, findData gives -1 and the combo shows no choice.
    const QString chosen = cb_ward->currentData().toString();
    cb_ward->clear();
    QVector<WardStore::Node> wards;
    // A department page's own store lists departments, so the wards need a store of their kind.
    WardStore(m_db, WardStore::Kind::Ward).List(&wards);
    for (const WardStore::Node &ward : wards)
        cb_ward->addItem(ward.name, ward.code);
    cb_ward->setCurrentIndex(cb_ward->findData(chosen));
}

bool WardPage::HasNodes() const
{
    return tree->topLevelItemCount() > 0;
}

QString WardPage::CurrentCode() const
{
    const QTreeWidgetItem *item = tree->currentItem();
    return item ? item->data(0, kCodeRole).toString() : QString();
}

void WardPage::ShowCurrent()
{
    WardStore::Row row;
    const QString code = CurrentCode();
    // A row that cannot be read, for example because it was deleted meanwhile, shows as empty
    // fields.
    if (!code.isEmpty() && !m_store.Read(code, &row))
        row = WardStore::Row();
    show(row);
}

void WardPage::show(const WardStore::Row &row)
{
    m_row = row;
    edt_name->setText(row.name);
    if (cb_ward)
        cb_ward->setCurrentIndex(cb_ward->findData(row.wardCode));
    edt_address->setText(row.address);
    mmo_remark->setPlainText(row.remark);
    edt_creator->setText(row.creator);
    edt_created->setText(stampText(row.created));
    edt_modifier->setText(row.modifier);
    edt_modified->setText(stampText(row.modified));
}

void WardPage::SetEditing(bool editing)
{
    // The tree is locked during input, because choosing another node would overwrite the typed
    // text.
    tree->setEnabled(!editing);
    edt_name->setReadOnly(!editing);
    if (cb_ward)
        cb_ward->setEnabled(editing);
    edt_address->setReadOnly(!editing);
    mmo_remark->setReadOnly(!editing);
}

void WardPage::StartNew(const QString &user, const QDateTime &now)
{
    // The code stays empty, which makes WardStore::Save insert a row instead of updating one.
    WardStore::Row row;
    row.creator = user;
    row.created = now;
    row.modifier = user;
    row.modified = now;
    show(row);
    SetEditing(true);
    edt_name->setFocus();
}

void WardPage::StartChange(const QString &user, const QDateTime &now)
{
    // Just the two displayed stamps change; m_row keeps the former ones, and Save sets its own
    // from the user and time it is given.
    edt_modifier->setText(user);
    edt_modified->setText(stampText(now));
    SetEditing(true);
    edt_name->setFocus();
}

WardStore::Row WardPage::Entry() const
{
    // Starting from the shown row keeps the code, creator and creation time, which cannot be typed
    // here.
    WardStore::Row row = m_row;
    row.name = edt_name->text();
    if (cb_ward) {
        // Without a choice the code is empty, which Save answers with EmptyWard.
        row.wardCode = cb_ward->currentIndex() >= 0 ? cb_ward->currentData().toString() : QString();
        row.wardName = cb_ward->currentText();
    }
    row.address = edt_address->text();
    row.remark = mmo_remark->toPlainText();
    return row;
}
