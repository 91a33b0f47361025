/*
 * Collects the header of a typical case and writes it to CaseInfo of the document it was given;
 * storing the case in the database is left to the caller. The constructor prefills the fields from
 * the current user and admission, then connects the signals that keep the pinyin code and the
 * scope in step with the input. okClick validates the name and fills CaseInfo only when all checks
 * pass, so a cancelled dialog leaves the document unchanged. EditMode has to be set after
 * construction and before OK is pressed. The document is held by reference and must outlive the
 * dialog.
 */
#include "document/dialogs/Frm_datagroupsx.h"

#include "document/tdoc.h"

#include "core/access/cperson.h"
#include "platform/messageservice.h"
#include "core/db/tdatabase.h"
#include "core/access/tpyjm.h"
#include "core/db/tquery.h"
#include "core/widgets/formhelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tfm_datagroupsx::Tfm_datagroupsx(QWidget *owner, TDoc &doc)
    : QDialog(owner), m_doc(doc), m_context(doc.Context())
{
    setObjectName(QStringLiteral("fm_datagroupsx"));
    setWindowTitle(QStringLiteral("典型病例属性"));
    setModal(true);

    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    cb_keshi = new QComboBox(this);
    cb_keshi->setObjectName(QStringLiteral("cb_keshi"));
    adv_mbname = edit("adv_mbname");
    adv_py = edit("adv_py");
    adv_peoplename = edit("adv_peoplename");
    adv_hospitalname = edit("adv_hospitalname");

    rg_sex = new QGroupBox(QStringLiteral("适用性别"), this);
    rg_sex->setObjectName(QStringLiteral("rg_sex"));
    rg_sex0 = new QRadioButton(QStringLiteral("通用"), rg_sex);
    rg_sex0->setObjectName(QStringLiteral("rg_sex0"));
    rg_sex1 = new QRadioButton(QStringLiteral("男"), rg_sex);
    rg_sex1->setObjectName(QStringLiteral("rg_sex1"));
    rg_sex2 = new QRadioButton(QStringLiteral("女"), rg_sex);
    rg_sex2->setObjectName(QStringLiteral("rg_sex2"));
    auto *sexRow = new QHBoxLayout(rg_sex);
    for (QRadioButton *b : {rg_sex0, rg_sex1, rg_sex2})
        sexRow->addWidget(b);
    rg_sex0->setChecked(true);

    rg_fw = new QGroupBox(QStringLiteral("适用范围"), this);
    rg_fw->setObjectName(QStringLiteral("rg_fw"));
    rg_fw0 = new QRadioButton(QStringLiteral("个人模板"), rg_fw);
    rg_fw0->setObjectName(QStringLiteral("rg_fw0"));
    rg_fw1 = new QRadioButton(QStringLiteral("专科模板"), rg_fw);
    rg_fw1->setObjectName(QStringLiteral("rg_fw1"));
    auto *scopeRow = new QHBoxLayout(rg_fw);
    scopeRow->addWidget(rg_fw0);
    scopeRow->addWidget(rg_fw1);
    rg_fw0->setChecked(true);

    btn_ok = new QPushButton(QStringLiteral("确定"), this);
    btn_ok->setObjectName(QStringLiteral("btn_ok"));
    btn_close = new QPushButton(QStringLiteral("退出"), this);
    btn_close->setObjectName(QStringLiteral("btn_close"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("科室："), cb_keshi);
    form->addRow(QStringLiteral("模板名称"), adv_mbname);
    form->addRow(QStringLiteral("拼音简码"), adv_py);
    form->addRow(QStringLiteral("所有人"), adv_peoplename);
    form->addRow(QStringLiteral("所在医院"), adv_hospitalname);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_ok);
    buttons->addWidget(btn_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(rg_sex);
    layout->addWidget(rg_fw);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    // All prefilling depends on the database, including the user's name. Without it the fields
    // start empty and the department list has no entries.
    if (m_context.database) {
        FormHelpers::FillCodeList(*m_context.database, cb_keshi, QStringLiteral("EMR_KB"), QStringLiteral("BH"),
                                  QStringLiteral("KSMC"));
        // The department number is matched against the item data, not the caption. If it is not in
        // the list, findData returns -1 and no department is selected.
        cb_keshi->setCurrentIndex(cb_keshi->findData(m_context.User().deptNo));
        adv_peoplename->setText(m_context.User().name);
        adv_hospitalname->setText(m_context.StoredHospitalName());
        TQuery query;
        // The admission diagnosis is proposed as the case name. An admission is identified by
        // number and count together; a count that is not a number becomes 0 through toInt.
        if (m_context.database->ExecSql(query,
                                    QStringLiteral("select RuYuanZhenDuan from EMR_DOC_EMR_INFO "
                                                   "where ZhuYuanNo = :zyh and RuYuanCount = :count"),
                                    {{QStringLiteral(":zyh"), m_context.Admission().zhuYuanNo},
                                     {QStringLiteral(":count"), m_context.Admission().ruYuanCount.toInt()}})
            > 0)
            adv_mbname->setText(query.AsString(QStringLiteral("RuYuanZhenDuan")));
    }
    // Done by hand because the signal that updates the code is connected only afterwards, so the
    // name set above did not trigger it.
    adv_py->setText(TPyjm().GetPyjm(adv_mbname->text()));

    // Each change of the name replaces the code, including one typed by hand, so a custom code has
    // to be entered after the name is final.
    connect(adv_mbname, &QLineEdit::textChanged, this, [this](const QString &name) {
        adv_py->setText(TPyjm().GetPyjm(name));
    });
    // activated fires only when the user picks an entry, so the preselection above does not run
    // keshiChanged.
    connect(cb_keshi, &QComboBox::activated, this, &Tfm_datagroupsx::keshiChanged);
    connect(btn_ok, &QPushButton::clicked, this, &Tfm_datagroupsx::okClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
}

// A name counts as taken only within the same kind and department, so the same name may exist once
// as a personal and once as a department case. Without a database it returns false, meaning no
// clash is known.
bool Tfm_datagroupsx::NameExists(const QString &name, int kind, const QString &department) const
{
    if (!m_context.database)
        return false;
    TQuery query;
    return m_context.database->ExecSql(query,
                                   QStringLiteral("select datagroupmbbh from EMR_DataGroupMB where datagroupmbname = :name "
                                                  "and datagroupmbkind = :kind and datagroupmbkeshiname = :dept"),
                                   {{QStringLiteral(":name"), name},
                                    {QStringLiteral(":kind"), kind},
                                    {QStringLiteral(":dept"), department}})
           > 0;
}

// A case for another department can only have department scope, so that choice is forced and the
// box locked. Going back to the user's own department unlocks it but leaves the department scope
// checked. The test of m_context.user comes first because User() is needed only when there is one.
void Tfm_datagroupsx::keshiChanged()
{
    const bool other = m_context.user && cb_keshi->currentText() != m_context.User().deptName;
    if (other)
        rg_fw1->setChecked(true);
    rg_fw->setEnabled(!other);
}

void Tfm_datagroupsx::okClick()
{
    const QString name = adv_mbname->text();
    if (name.isEmpty()) {
        MessageService::inform(QString(), QStringLiteral("模板名称不能为空"));
        return;
    }
    // Same coding as datagroupmbkind: 1 for department, 0 for personal. The web kind, 2, cannot be
    // chosen here.
    const int kind = rg_fw1->isChecked() ? 1 : 0;
    // The test on EditMode comes first, so changing a stored case does not run the query and does
    // not collide with its own name.
    if (!EditMode && NameExists(name, kind, cb_keshi->currentText())) {
        MessageService::inform(QString(), QStringLiteral("模板名称已存在"));
        return;
    }
    TDoc::DataGroupInfo &info = m_doc.CaseInfo;
    info.keshiname = cb_keshi->currentText();
    // Sex is kept as the button caption, not as a number, so rewording a caption also changes the
    // stored value. The general choice applies when neither of the other two is checked.
    info.sex = rg_sex1->isChecked() ? rg_sex1->text() : rg_sex2->isChecked() ? rg_sex2->text() : rg_sex0->text();
    info.kind = kind;
    info.peoplename = adv_peoplename->text();
    info.name = name;
    info.namepy = adv_py->text();
    info.hospitalname = adv_hospitalname->text();
    accept();
}
