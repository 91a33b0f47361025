/*
 * Builds the dialog in which the signed-in doctor grants patients to other doctors, and turns its
 * ticks into DelegationStore calls. The left tree holds the patients, the right one the doctors
 * under their departments, and the middle one shows who already holds the clicked patient. The
 * items carry their keys in data roles, so the ticked lists are read straight from the trees.
 * Loading the patients clears their ticks, which is why MarkGrantedPatients has to follow
 * LoadPatients.
 */
#include "doctordesk/delegation/Frm_AccForm.h"

#include "core/datamodule/tdmod.h"
#include "core/ui/namedwidget.h"
#include "platform/messageservice.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QTreeWidget *makeTree(QWidget *parent, const char *name, int width)
{
    auto *tree = makeNamed<QTreeWidget>(parent, name);
    tree->setHeaderHidden(true);
    tree->setMinimumSize(width, 281);
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::HighlightedText));
    tree->setPalette(palette);
    return tree;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int width, int height)
{
    auto *button = makeNamed<QPushButton>(parent, name, caption);
    button->setMinimumSize(width, height);
    return button;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

// Joins both parts into one key for a set. The line break keeps them apart: number "12" with count
// 3 and number "1" with count 23 would otherwise both give "123".
QString grantKey(const QString &zhuYuanNo, int ruYuanCount)
{
    return zhuYuanNo + QLatin1Char('\n') + QString::number(ruYuanCount);
}

} // namespace

// DMod, its DataBase and its Person must exist already, since they are read here without a check.
// The card is copied, so a later change of Person does not reach an open form.
TAccForm::TAccForm(QWidget *owner) : QDialog(owner), m_db(*DMod->DataBase), m_card(DMod->Person->GZKH)
{
    setObjectName(QStringLiteral("AccForm"));
    setWindowTitle(QStringLiteral("病人授权管理界面"));

    auto *grp_t = new QGroupBox(QStringLiteral("注意：请不要授权给自己，删除病人前必须取消对该病人的授权！"), this);
    grp_t->setObjectName(QStringLiteral("grp_t"));
    auto *lbl5 = makeLabel(grp_t, "lbl5",
                           QStringLiteral("        权限增加、取消、修改时，需要勾选你想修改\n权限的病人，以及勾选或取消勾选医生"));
    auto *noteLayout = new QVBoxLayout(grp_t);
    noteLayout->addWidget(lbl5);

    edt = new QLineEdit(this);
    edt->setObjectName(QStringLiteral("edt"));
    edt->setMinimumWidth(120);
    btn2 = makeButton(this, "btn2", QStringLiteral("查询"), 57, 22);
    edt_t = new QLineEdit(this);
    edt_t->setObjectName(QStringLiteral("edt_t"));
    edt_t->setMinimumWidth(121);
    btn3 = makeButton(this, "btn3", QStringLiteral("查询"), 57, 22);
    RzCheckTree = makeTree(this, "RzCheckTree", 120);
    tv = makeTree(this, "tv", 123);
    RzCheckTree1 = makeTree(this, "RzCheckTree1", 184);
    RzCheckTree->setRootIsDecorated(false);
    btn = makeButton(this, "btn", QStringLiteral("保存授权"), 80, 27);
    btn4 = makeButton(this, "btn4", QStringLiteral("取消全部授权"), 80, 27);
    btn1 = makeButton(this, "btn1", QStringLiteral("退出"), 80, 27);

    auto *patientSearch = new QHBoxLayout;
    patientSearch->addWidget(edt);
    patientSearch->addWidget(btn2);
    auto *doctorSearch = new QHBoxLayout;
    doctorSearch->addWidget(edt_t);
    doctorSearch->addWidget(btn3);
    auto *grid = new QGridLayout;
    grid->addWidget(makeLabel(this, "lbl2", QStringLiteral("病人住院号")), 0, 0, 1, 2);
    grid->addWidget(makeLabel(this, "lbl3", QStringLiteral("医生名称")), 0, 2);
    grid->addLayout(patientSearch, 1, 0, 1, 2);
    grid->addLayout(doctorSearch, 1, 2);
    grid->addWidget(makeLabel(this, nullptr, QStringLiteral("在院病人")), 2, 0);
    grid->addWidget(makeLabel(this, "lbl4", QStringLiteral("已授权医生")), 2, 1);
    grid->addWidget(makeLabel(this, "lbl1", QStringLiteral("全院医生")), 2, 2);
    grid->addWidget(RzCheckTree, 3, 0);
    grid->addWidget(tv, 3, 1);
    grid->addWidget(RzCheckTree1, 3, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
    grid->setRowStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn);
    buttons->addStretch();
    buttons->addWidget(btn4);
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 26, 24, 24);
    layout->addWidget(grp_t);
    layout->addLayout(grid, 1);
    layout->addSpacing(24);
    layout->addLayout(buttons);
    resize(587, 539);

    connect(btn2, &QPushButton::clicked, this, &TAccForm::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &TAccForm::btn3Click);
    connect(RzCheckTree, &QTreeWidget::itemClicked, this, &TAccForm::RzCheckTreeClick);
    connect(btn, &QPushButton::clicked, this, &TAccForm::btnClick);
    connect(btn4, &QPushButton::clicked, this, &TAccForm::btn4Click);
    connect(btn1, &QPushButton::clicked, this, &QDialog::reject);

    LoadPatients();
    QList<DelegationStore::Department> departments;
    DelegationStore::Departments(m_db, &departments);
    ShowDepartments(departments);
    MarkGrantedPatients();
}

// Without search the text in edt is ignored: a null prefix tells InHospital to leave out the
// filter.
void TAccForm::LoadPatients(bool search)
{
    RzCheckTree->clear();
    const QString prefix = edt->text();
    QList<DelegationStore::Admission> admissions;
    DelegationStore::InHospital(m_db, m_card, &admissions, search ? &prefix : nullptr);
    for (const DelegationStore::Admission &admission : admissions) {
        auto *item = new QTreeWidgetItem(RzCheckTree, {admission.name});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        // The keys go on the item because two patients may show the same name; the tooltip gives
        // the number to tell them apart.
        item->setData(0, ZhuYuanNoRole, admission.zhuYuanNo);
        item->setData(0, RuYuanCountRole, admission.ruYuanCount);
        item->setToolTip(0, admission.zhuYuanNo);
    }
}

// Rebuilds the doctor tree with nothing ticked, so earlier ticks are dropped.
void TAccForm::ShowDepartments(const QList<DelegationStore::Department> &departments)
{
    RzCheckTree1->clear();
    for (const DelegationStore::Department &d : departments) {
        auto *department = new QTreeWidgetItem(RzCheckTree1, {d.name});
        // The tristate flag ties both levels together: ticking a department ticks its doctors, and
        // a department with only some doctors ticked shows as partly checked.
        department->setFlags(department->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        department->setCheckState(0, Qt::Unchecked);
        department->setData(0, DeptRole, d.deptNo);
        for (const DelegationStore::Doctor &user : d.doctors) {
            auto *doctor = new QTreeWidgetItem(department, {user.name});
            doctor->setFlags(doctor->flags() | Qt::ItemIsUserCheckable);
            doctor->setCheckState(0, Qt::Unchecked);
            doctor->setData(0, CardRole, user.card);
            // The department number is stored on the doctor as well, so tickedDoctors can fill its
            // result from the doctor's item alone.
            doctor->setData(0, DeptRole, d.deptNo);
        }
    }
    RzCheckTree1->expandAll();
}

// Only adds ticks and never clears one, so it counts on a freshly loaded tree. A granted admission
// that is not listed, for instance after a search, matches no item and is passed over.
void TAccForm::MarkGrantedPatients()
{
    QList<DelegationStore::Admission> admissions;
    DelegationStore::GrantedBy(m_db, m_card, &admissions);
    QSet<QString> granted;
    for (const DelegationStore::Admission &admission : admissions)
        granted.insert(grantKey(admission.zhuYuanNo, admission.ruYuanCount));
    for (int i = 0; i < RzCheckTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = RzCheckTree->topLevelItem(i);
        if (granted.contains(grantKey(item->data(0, ZhuYuanNoRole).toString(), item->data(0, RuYuanCountRole).toInt())))
            item->setCheckState(0, Qt::Checked);
    }
}

// The ticks show the stored grants after this; patients ticked by hand before the search lose
// their tick.
void TAccForm::btn2Click()
{
    LoadPatients(true);
    MarkGrantedPatients();
}

// The new tree starts without ticks, even for doctors who hold a grant of the current patient;
// RzCheckTreeClick is what sets those.
void TAccForm::btn3Click()
{
    QList<DelegationStore::Department> departments;
    DelegationStore::DoctorsNamed(m_db, edt_t->text(), &departments);
    ShowDepartments(departments);
}

// Shows the grants of the current patient: the user's own become ticks in the doctor tree,
// everybody's are listed in tv. A click on the patient's check box also arrives here, so doctors
// have to be ticked after the patient, as earlier doctor ticks are replaced.
void TAccForm::RzCheckTreeClick()
{
    QTreeWidgetItem *patient = RzCheckTree->currentItem();
    if (!patient)
        return;
    const DelegationStore::Admission admission{patient->data(0, ZhuYuanNoRole).toString(),
                                               patient->data(0, RuYuanCountRole).toInt(), patient->text(0)};
    tv->clear();
    // Unticking a department unticks its doctors through the tristate flag, so no inner loop is
    // needed.
    for (int d = 0; d < RzCheckTree1->topLevelItemCount(); ++d)
        RzCheckTree1->topLevelItem(d)->setCheckState(0, Qt::Unchecked);
    QStringList granted;
    DelegationStore::GrantedCards(m_db, m_card, admission, &granted);
    const QSet<QString> cards(granted.cbegin(), granted.cend());
    for (int d = 0; d < RzCheckTree1->topLevelItemCount(); ++d) {
        QTreeWidgetItem *department = RzCheckTree1->topLevelItem(d);
        // Matching goes by card, so a doctor listed under two departments is ticked in both;
        // tickedDoctors later counts that card once.
        for (int u = 0; u < department->childCount(); ++u)
            if (cards.contains(department->child(u)->data(0, CardRole).toString()))
                department->child(u)->setCheckState(0, Qt::Checked);
    }
    ShowGrantedDoctors(admission);
}

// Everybody who holds a grant of the admission, whoever granted it.
void TAccForm::ShowGrantedDoctors(const DelegationStore::Admission &admission)
{
    QList<DelegationStore::Grantee> grantees;
    DelegationStore::Grantees(m_db, admission, &grantees);
    QTreeWidgetItem *root = nullptr;
    for (const DelegationStore::Grantee &grantee : grantees) {
        // Starts a new node when the department name changes. This relies on the order Grantees
        // gives: rows A, A, B make two nodes, while A, B, A would make three.
        if (!root || root->text(0) != grantee.department)
            root = new QTreeWidgetItem(tv, {grantee.department});
        new QTreeWidgetItem(root, {grantee.doctor});
    }
    tv->expandAll();
}

// The name is taken along from the item's text because Save writes it into the grant rows.
QList<DelegationStore::Admission> TAccForm::tickedPatients() const
{
    QList<DelegationStore::Admission> patients;
    for (int i = 0; i < RzCheckTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = RzCheckTree->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            patients.append({item->data(0, ZhuYuanNoRole).toString(), item->data(0, RuYuanCountRole).toInt(), item->text(0)});
    }
    return patients;
}

// Departments count only through their children, so a partly checked department yields just its
// ticked doctors.
QList<DelegationStore::Doctor> TAccForm::tickedDoctors() const
{
    QList<DelegationStore::Doctor> doctors;
    QSet<QString> cards;
    for (int d = 0; d < RzCheckTree1->topLevelItemCount(); ++d) {
        const QTreeWidgetItem *department = RzCheckTree1->topLevelItem(d);
        for (int u = 0; u < department->childCount(); ++u) {
            const QTreeWidgetItem *doctor = department->child(u);
            const QString card = doctor->data(0, CardRole).toString();
            // Keeps the first ticked entry of a card. If one card is ticked under departments 1
            // and 2, only the entry of department 1 is returned, and Save inserts one row per
            // patient for it instead of two.
            if (doctor->checkState(0) == Qt::Checked && !cards.contains(card)) {
                cards.insert(card);
                doctors.append({doctor->data(0, DeptRole).toString(), card, doctor->text(0)});
            }
        }
    }
    return doctors;
}

// Gives every ticked patient exactly the ticked doctors. With no doctor ticked it still goes on if
// the user has granted at least one of these patients, because saving then withdraws those grants.
// A failed save adds no message here, as the database layer has reported it.
void TAccForm::btnClick()
{
    const QList<DelegationStore::Admission> patients = tickedPatients();
    if (patients.isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("请选择要授权的病人"));
        return;
    }
    bool granted = false;
    // Once one grant is found, the || keeps HasGrant from running further queries.
    for (const DelegationStore::Admission &patient : patients)
        granted = granted || DelegationStore::HasGrant(m_db, m_card, patient);
    const QList<DelegationStore::Doctor> doctors = tickedDoctors();
    if (doctors.isEmpty() && !granted) {
        MessageService::inform(QString(), QStringLiteral("请选择要授权的医生"));
        return;
    }
    if (DelegationStore::Save(m_db, m_card, patients, doctors))
        MessageService::inform(QString(), QStringLiteral("授权成功"));
}

// Withdraws the user's own grants of the ticked patients. The list is then loaded without the
// search text, so all patients come back even after a search, and the new ticks show what is still
// stored.
void TAccForm::btn4Click()
{
    const QList<DelegationStore::Admission> patients = tickedPatients();
    if (!patients.isEmpty())
        DelegationStore::Remove(m_db, m_card, patients);
    LoadPatients();
    MarkGrantedPatients();
}
