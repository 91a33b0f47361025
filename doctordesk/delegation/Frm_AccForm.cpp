#include "doctordesk/delegation/Frm_AccForm.h"

#include "core/datamodule/tdmod.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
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

TDataBase &database()
{
    return *DMod->DataBase;
}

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

QString grantKey(const QString &zhuYuanNo, int ruYuanCount)
{
    return zhuYuanNo + QLatin1Char('\n') + QString::number(ruYuanCount);
}

} // namespace

TAccForm::TAccForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AccForm"));
    setWindowTitle(QStringLiteral("病人授权管理界面"));
    m_card = DMod->Person->GZKH;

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
    LoadDoctors();
    MarkGrantedPatients();
}

void TAccForm::LoadPatients(bool search)
{
    RzCheckTree->clear();
    QString statement = QStringLiteral("select PeopleName as xm, ZhuYuanNo, RuYuanCount, ZhuZhiYiShengUid"
                                       " from EMR_DOC_EMR_INFO where ZhuZhiYiShengUid = :card and PeopleEmrState = :state");
    SqlParams params{{QStringLiteral(":card"), m_card}, {QStringLiteral(":state"), QStringLiteral("在院")}};
    if (search) {
        statement += QStringLiteral(" and ZhuYuanNo like :prefix escape '\\'");
        params.append({QStringLiteral(":prefix"), QueryBuilders::prefixPattern(edt->text())});
    }
    statement += QStringLiteral(" order by ZhuYuanNo, RuYuanCount");
    TQuery query;
    const int rows = database().ExecSql(query, statement, params);
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        auto *item = new QTreeWidgetItem(RzCheckTree, {query.AsString(QStringLiteral("xm"))});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, ZhuYuanNoRole, query.AsString(QStringLiteral("ZhuYuanNo")));
        item->setData(0, RuYuanCountRole, query.AsInteger(QStringLiteral("RuYuanCount")));
        item->setToolTip(0, query.AsString(QStringLiteral("ZhuYuanNo")));
    }
}

QTreeWidgetItem *TAccForm::addDepartment(const QString &deptNo, const QString &name)
{
    auto *department = new QTreeWidgetItem(RzCheckTree1, {name});
    department->setFlags(department->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    department->setCheckState(0, Qt::Unchecked);
    department->setData(0, DeptRole, deptNo);
    return department;
}

void TAccForm::addDoctor(QTreeWidgetItem *department, const QString &card, const QString &name)
{
    auto *doctor = new QTreeWidgetItem(department, {name});
    doctor->setFlags(doctor->flags() | Qt::ItemIsUserCheckable);
    doctor->setCheckState(0, Qt::Unchecked);
    doctor->setData(0, CardRole, card);
    doctor->setData(0, DeptRole, department->data(0, DeptRole));
}

void TAccForm::LoadDoctors()
{
    RzCheckTree1->clear();
    TQuery users;
    const int userRows =
        database().ExecSql(users, QStringLiteral("select KBBH, XM, GZKH from EMR_YHB order by GZKH"));
    TQuery departments;
    const int deptRows =
        database().ExecSql(departments, QStringLiteral("select BH, KSMC from EMR_KB order by BH"));
    for (int d = 0; d < deptRows; ++d) {
        departments.Seek(d);
        const QString deptNo = departments.AsString(QStringLiteral("BH"));
        QTreeWidgetItem *department = addDepartment(deptNo, departments.AsString(QStringLiteral("KSMC")));
        for (int u = 0; u < userRows; ++u) {
            users.Seek(u);
            if (users.AsString(QStringLiteral("KBBH")) == deptNo)
                addDoctor(department, users.AsString(QStringLiteral("GZKH")), users.AsString(QStringLiteral("XM")));
        }
    }
    RzCheckTree1->expandAll();
}

void TAccForm::MarkGrantedPatients()
{
    TQuery query;
    const int rows = database().ExecSql(
        query, QStringLiteral("select ZYH, ruyuancount from EMR_SQBRB where SQYSID = :card"),
        {{QStringLiteral(":card"), m_card}});
    QSet<QString> granted;
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        granted.insert(grantKey(query.AsString(QStringLiteral("ZYH")), query.AsInteger(QStringLiteral("ruyuancount"))));
    }
    for (int i = 0; i < RzCheckTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = RzCheckTree->topLevelItem(i);
        if (granted.contains(grantKey(item->data(0, ZhuYuanNoRole).toString(), item->data(0, RuYuanCountRole).toInt())))
            item->setCheckState(0, Qt::Checked);
    }
}

void TAccForm::btn2Click()
{
    LoadPatients(true);
    MarkGrantedPatients();
}

void TAccForm::btn3Click()
{
    RzCheckTree1->clear();
    const QString text = edt_t->text();
    TQuery users;
    if (!text.isEmpty()) {
        const int rows = database().ExecSql(
            users,
            QStringLiteral("select KBBH, XM, GZKH from EMR_YHB where XM like :name escape '\\' order by KBBH, GZKH"),
            {{QStringLiteral(":name"), QueryBuilders::prefixPattern(text)}});
        if (rows == 0)
            return;
        const QString deptNo = users.AsString(QStringLiteral("KBBH"));
        TQuery department;
        if (database().ExecSql(department, QStringLiteral("select KSMC from EMR_KB where BH = :bh"),
                               {{QStringLiteral(":bh"), deptNo}}) == 0)
            return;
        QTreeWidgetItem *root = addDepartment(deptNo, department.AsString(QStringLiteral("KSMC")));
        for (int row = 0; row < rows; ++row) {
            users.Seek(row);
            if (users.AsString(QStringLiteral("KBBH")) == deptNo)
                addDoctor(root, users.AsString(QStringLiteral("GZKH")), users.AsString(QStringLiteral("XM")));
        }
        RzCheckTree1->expandAll();
        return;
    }
    const int rows = database().ExecSql(
        users, QStringLiteral("select y.KBBH, y.XM, y.GZKH, k.KSMC from EMR_YHB y join EMR_KB k on y.KBBH = k.BH"
                              " order by y.KBBH, y.GZKH"));
    QTreeWidgetItem *root = nullptr;
    for (int row = 0; row < rows; ++row) {
        users.Seek(row);
        const QString deptNo = users.AsString(QStringLiteral("KBBH"));
        if (!root || root->data(0, DeptRole).toString() != deptNo)
            root = addDepartment(deptNo, users.AsString(QStringLiteral("KSMC")));
        addDoctor(root, users.AsString(QStringLiteral("GZKH")), users.AsString(QStringLiteral("XM")));
    }
    RzCheckTree1->expandAll();
}

void TAccForm::RzCheckTreeClick()
{
    QTreeWidgetItem *patient = RzCheckTree->currentItem();
    if (!patient)
        return;
    const QString zhuYuanNo = patient->data(0, ZhuYuanNoRole).toString();
    const int ruYuanCount = patient->data(0, RuYuanCountRole).toInt();
    tv->clear();
    for (int d = 0; d < RzCheckTree1->topLevelItemCount(); ++d)
        RzCheckTree1->topLevelItem(d)->setCheckState(0, Qt::Unchecked);
    TQuery query;
    const int rows = database().ExecSql(
        query,
        QStringLiteral("select ZhuZhiYiShengUid from EMR_SQBRB where ZYH = :zyh and ruyuancount = :count"
                       " and SQYSID = :card"),
        {{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":count"), ruYuanCount}, {QStringLiteral(":card"), m_card}});
    QSet<QString> cards;
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        cards.insert(query.AsString(QStringLiteral("ZhuZhiYiShengUid")));
    }
    for (int d = 0; d < RzCheckTree1->topLevelItemCount(); ++d) {
        QTreeWidgetItem *department = RzCheckTree1->topLevelItem(d);
        for (int u = 0; u < department->childCount(); ++u)
            if (cards.contains(department->child(u)->data(0, CardRole).toString()))
                department->child(u)->setCheckState(0, Qt::Checked);
    }
    ShowGrantedDoctors(zhuYuanNo, ruYuanCount);
}

// Everybody who holds a grant of the admission, whoever granted it.
void TAccForm::ShowGrantedDoctors(const QString &zhuYuanNo, int ruYuanCount)
{
    TQuery query;
    const int rows = database().ExecSql(
        query,
        QStringLiteral("select s.ZhuZhiYiSheng, s.KBBH, k.KSMC from EMR_SQBRB s join EMR_KB k on s.KBBH = k.BH"
                       " where s.ZYH = :zyh and s.ruyuancount = :count order by k.KSMC, s.ZhuZhiYiSheng"),
        {{QStringLiteral(":zyh"), zhuYuanNo}, {QStringLiteral(":count"), ruYuanCount}});
    QTreeWidgetItem *root = nullptr;
    for (int row = 0; row < rows; ++row) {
        query.Seek(row);
        const QString department = query.AsString(QStringLiteral("KSMC"));
        if (!root || root->text(0) != department)
            root = new QTreeWidgetItem(tv, {department});
        new QTreeWidgetItem(root, {query.AsString(QStringLiteral("ZhuZhiYiSheng"))});
    }
    tv->expandAll();
}

QList<TAccForm::data> TAccForm::tickedPatients() const
{
    QList<data> patients;
    for (int i = 0; i < RzCheckTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = RzCheckTree->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            patients.append({item->data(0, RuYuanCountRole).toInt(), item->data(0, ZhuYuanNoRole).toString(), item->text(0)});
    }
    return patients;
}

QList<TAccForm::data1> TAccForm::tickedDoctors() const
{
    QList<data1> doctors;
    QSet<QString> cards;
    for (int d = 0; d < RzCheckTree1->topLevelItemCount(); ++d) {
        const QTreeWidgetItem *department = RzCheckTree1->topLevelItem(d);
        for (int u = 0; u < department->childCount(); ++u) {
            const QTreeWidgetItem *doctor = department->child(u);
            const QString card = doctor->data(0, CardRole).toString();
            if (doctor->checkState(0) == Qt::Checked && !cards.contains(card)) {
                cards.insert(card);
                doctors.append({doctor->data(0, DeptRole).toString(), card, doctor->text(0)});
            }
        }
    }
    return doctors;
}

bool TAccForm::HasOwnGrant(const data &patient)
{
    TQuery query;
    return database().ExecSql(query,
                              QStringLiteral("select ZYH from EMR_SQBRB where ZYH = :zyh and ruyuancount = :count"
                                             " and SQYSID = :card"),
                              {{QStringLiteral(":zyh"), patient.ZhuYuanNo},
                               {QStringLiteral(":count"), patient.RuYuanCount},
                               {QStringLiteral(":card"), m_card}}) > 0;
}

void TAccForm::btnClick()
{
    const QList<data> patients = tickedPatients();
    if (patients.isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("请选择要授权的病人"));
        return;
    }
    bool granted = false;
    for (const data &patient : patients)
        granted = granted || HasOwnGrant(patient);
    const QList<data1> doctors = tickedDoctors();
    if (doctors.isEmpty() && !granted) {
        MessageService::inform(QString(), QStringLiteral("请选择要授权的医生"));
        return;
    }
    if (SaveGrants(patients, doctors))
        MessageService::inform(QString(), QStringLiteral("授权成功"));
}

bool TAccForm::RemoveGrants(const QList<data> &patients)
{
    for (const data &patient : patients) {
        TQuery query;
        database().ExecSql(query,
                           QStringLiteral("delete from EMR_SQBRB where ZYH = :zyh and ruyuancount = :count"
                                          " and SQYSID = :card"),
                           {{QStringLiteral(":zyh"), patient.ZhuYuanNo},
                            {QStringLiteral(":count"), patient.RuYuanCount},
                            {QStringLiteral(":card"), m_card}},
                           false);
        if (query.Failed())
            return false;
    }
    return true;
}

bool TAccForm::SaveGrants(const QList<data> &patients, const QList<data1> &doctors)
{
    TDataBase::Transaction transaction(database());
    if (!transaction.Active() || !RemoveGrants(patients))
        return false;
    for (const data1 &doctor : doctors) {
        for (const data &patient : patients) {
            TQuery query;
            database().ExecSql(query,
                               QStringLiteral("insert into EMR_SQBRB (SQYSID, XM, ZYH, ruyuancount, ZhuZhiYiSheng,"
                                              " ZhuZhiYiShengUid, KBBH) values (:sqysid, :xm, :zyh, :count, :doctor,"
                                              " :doctorcard, :kbbh)"),
                               {{QStringLiteral(":sqysid"), m_card},
                                {QStringLiteral(":xm"), patient.Name},
                                {QStringLiteral(":zyh"), patient.ZhuYuanNo},
                                {QStringLiteral(":count"), patient.RuYuanCount},
                                {QStringLiteral(":doctor"), doctor.Name},
                                {QStringLiteral(":doctorcard"), doctor.Card},
                                {QStringLiteral(":kbbh"), doctor.DeptNo}},
                               false);
            if (query.Failed())
                return false;
        }
    }
    return transaction.Commit();
}

void TAccForm::btn4Click()
{
    const QList<data> patients = tickedPatients();
    if (!patients.isEmpty()) {
        TDataBase::Transaction transaction(database());
        if (transaction.Active() && RemoveGrants(patients))
            transaction.Commit();
    }
    LoadPatients();
    MarkGrantedPatients();
}
