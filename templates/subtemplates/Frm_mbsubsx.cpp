/*
 * Edits one row of EMR_SUBMB in a modal dialog, or creates one when Number is empty. The
 * constructor builds the widgets, fills the lists and only then selects from the presets or the
 * stored row, because selecting searches the filled lists. OK runs checksPass and then writeRow,
 * and the dialog closes only when both succeed; after an insert Number holds the new row's key.
 * The profile's switches decide whether "全部" is offered as a business domain, whether it makes a
 * template hospital-wide as a department, and whether the section row is shown.
 */
#include "templates/subtemplates/Frm_mbsubsx.h"
#include "templates/attributes/templatesexbox.h"
#include "document/documentdialogs.h"

#include "core/access/cemrerror.h"
#include "core/widgets/columnlength.h"
#include "core/widgets/enteredinput.h"
#include "platform/messageservice.h"
#include "core/access/tpyjm.h"
#include "core/db/querybuilders.h"
#include "core/db/serialcodes.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "editor/dialogs/Frm_ICD10.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kError = QStringLiteral("错误：");
const QString kAll = QStringLiteral("全部");
const QString kStandard = QStringLiteral("标准模板");
const QString kPersonal = QStringLiteral("个人模板");

// Qt's SQL drivers bind a null QString as NULL but "" as empty text; the columns filled through
// this get the empty text.
QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

Tfm_MbSubSx::Tfm_MbSubSx(QWidget *owner, const DocumentContext &context, const QString &number,
                         const QString &typeText, const QString &itemText, const QString &sectionText)
    : QDialog(owner), Number(number), m_context(context), m_profile(m_context.Profile())
{
    setObjectName(QStringLiteral("fm_mbsubsx"));
    setWindowTitle(QStringLiteral("模板属性"));
    setModal(true);
    buildForm();
    FillLists();
    if (Number.isEmpty())
        loadPresets(typeText, itemText, sectionText);
    else
        loadRow();
    // Taken last, so that presets and loaded values belong to the starting state and do not count
    // as the user's input.
    m_opened = EnteredInput::Of(this);
}

// QDialog::reject is virtual, so the exit button, Escape and the window's close button all arrive
// here. okClick is handed over as the way to save.
void Tfm_MbSubSx::reject()
{
    if (EnteredInput::MayReject(this, m_opened, [this] { okClick(); }))
        QDialog::reject();
}

void Tfm_MbSubSx::buildForm()
{
    auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ColumnLength::Limit(Edit1, QStringLiteral("EMR_SUBMB"), QStringLiteral("SUBMBMC"));
    btn_query = new QPushButton(QStringLiteral("查询"), this);
    btn_query->setObjectName(QStringLiteral("btn_query"));
    edt_Py = new QLineEdit(this);
    edt_Py->setObjectName(QStringLiteral("edt_Py"));
    ColumnLength::Limit(edt_Py, QStringLiteral("EMR_SUBMB"), QStringLiteral("Py"));
    cb_ywy = combo("cb_ywy");
    cb_doc = combo("cb_doc");
    cb_doc->addItems({QStringLiteral("主诉"), QStringLiteral("现病史"), QStringLiteral("既往史"),
                      QStringLiteral("体格检查"), QStringLiteral("个人史"), QStringLiteral("月经史"),
                      QStringLiteral("婚姻生育史")});
    // Adding items selects the first one by itself; -1 undoes that, so an untouched box counts as
    // nothing chosen.
    cb_doc->setCurrentIndex(-1);
    cb_doc->setEnabled(false);
    chk1 = new QCheckBox(QStringLiteral("启用"), this);
    chk1->setObjectName(QStringLiteral("chk1"));
    cb_subMbkind = combo("cb_subMbkind");
    cb_subMbkind->addItems({kStandard, kPersonal});
    cb_subMbkind->setCurrentIndex(-1);
    cb_yh = combo("cb_yh");
    // Being editable, the box can show typed text that differs from its selected entry. checksPass
    // refuses that for a personal template, since writeRow takes the key from the entry and the
    // name from the text.
    cb_yh->setEditable(true);
    ComboBox1 = combo("ComboBox1");

    SexBox = new TemplateSexBox(this);

    bu_ok = new QPushButton(QStringLiteral("确 定"), this);
    bu_ok->setObjectName(QStringLiteral("bu_ok"));
    bu_exit = new QPushButton(QStringLiteral("退  出"), this);
    bu_exit->setObjectName(QStringLiteral("bu_exit"));

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(Edit1, 1);
    nameRow->addWidget(btn_query);
    auto *sectionRow = new QHBoxLayout;
    sectionRow->addWidget(cb_doc, 1);
    sectionRow->addWidget(chk1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("模板名称"), nameRow);
    form->addRow(QStringLiteral("拼音简码"), edt_Py);
    form->addRow(QStringLiteral("所属业务域"), cb_ywy);
    form->addRow(QStringLiteral("文档段"), sectionRow);
    form->addRow(QStringLiteral("模板类型"), cb_subMbkind);
    form->addRow(QStringLiteral("用户"), cb_yh);
    form->addRow(QStringLiteral("所属科室"), ComboBox1);
    if (!m_profile.templates.subSections) {
        cb_doc->hide();
        chk1->hide();
        // Rows count from 0, so 3 is the section row; a row added above it would shift this
        // number. Hiding the row takes its label away too.
        form->setRowVisible(3, false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bu_ok);
    buttons->addWidget(bu_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(SexBox);
    layout->addLayout(buttons);
    setMinimumSize(m_profile.templates.subSections ? QSize(343, 347) : QSize(371, 368));

    connect(btn_query, &QPushButton::clicked, this, &Tfm_MbSubSx::pickName);
    // textChanged also fires for setText, so a name set by pickName or loadRow recomputes the code
    // as well, replacing what edt_Py held.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &name) { edt_Py->setText(TPyjm().GetPyjm(name)); });
    // activated fires for the user's choice only; a type set by setCurrentIndex while loading
    // leaves cb_yh as it was.
    connect(cb_subMbkind, &QComboBox::activated, this,
            [this] { cb_yh->setEnabled(cb_subMbkind->currentText() == kPersonal); });
    connect(chk1, &QCheckBox::toggled, cb_doc, &QWidget::setEnabled);
    connect(bu_ok, &QPushButton::clicked, this, &Tfm_MbSubSx::okClick);
    connect(bu_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfm_MbSubSx::FillLists()
{
    if (!m_context.database)
        return;
    TDataBase &db = *m_context.database;
    const DocumentUser signedIn = m_context.User();
    TQuery query;
    // "全部" is always entry 0 here, so real departments start at 1; loadRow, writeRow and
    // hospitalWideChosen rely on that.
    ComboBox1->addItem(kAll, QString());
    db.ExecSql(query, QStringLiteral("select bh, ksmc from EMR_KB order by bh"));
    for (query.First(); !query.Eof(); query.Next())
        ComboBox1->addItem(query.AsString(QStringLiteral("ksmc")), query.AsString(QStringLiteral("bh")));
    // findText gives -1 when the signed-in user's department is not listed, which leaves no
    // department selected.
    ComboBox1->setCurrentIndex(ComboBox1->findText(signedIn.deptName));
    // With this switch the real business domains start at 1, otherwise at 0. Code that walks
    // cb_ywy has to take its first index from the same switch.
    if (m_profile.templates.subItemAll)
        cb_ywy->addItem(kAll, QString());
    db.GetAllSubItems(query);
    for (query.First(); !query.Eof(); query.Next())
        cb_ywy->addItem(query.AsString(QStringLiteral("mc")), query.AsString(QStringLiteral("id")));
    // Nothing is preselected, so the user has to choose a domain; checksPass refuses -1.
    cb_ywy->setCurrentIndex(-1);
    db.ExecSql(query, QStringLiteral("select GZKH, XM from EMR_YHB order by GZKH"));
    for (query.First(); !query.Eof(); query.Next())
        cb_yh->addItem(query.AsString(QStringLiteral("XM")), query.AsString(QStringLiteral("GZKH")));
    cb_yh->setCurrentIndex(cb_yh->findText(signedIn.name));
}

// The presets are display texts, not keys. An empty one leaves its box as it is, while an unknown
// type or section selects nothing.
void Tfm_MbSubSx::loadPresets(const QString &typeText, const QString &itemText, const QString &sectionText)
{
    if (!typeText.isEmpty())
        cb_subMbkind->setCurrentIndex(cb_subMbkind->findText(typeText));
    if (!sectionText.isEmpty()) {
        cb_doc->setCurrentIndex(cb_doc->findText(sectionText));
        // Ticking the box emits toggled, which enables cb_doc.
        chk1->setChecked(true);
    }
    if (!itemText.isEmpty()) {
        // Starts behind the general entry where there is one, so a preset is matched against real
        // domains only.
        const int first = m_profile.templates.subItemAll ? 1 : 0;
        for (int i = first; i < cb_ywy->count(); ++i)
            if (cb_ywy->itemText(i) == itemText) {
                cb_ywy->setCurrentIndex(i);
                break;
            }
    }
}

void Tfm_MbSubSx::loadRow()
{
    if (!m_context.database)
        return;
    // A result of 0 means there is no such row, and the form stays as FillLists left it.
    TQuery query;
    if (m_context.database->ExecSql(query,
                                QStringLiteral("select Kind, SUBMBMC, Doc, DocEnable, ksNo, ywyNo, yhNO, Py, sexfiter "
                                               "from EMR_SUBMB where SUBMBBH = :number"),
                                {{QStringLiteral(":number"), Number}})
        == 0)
        return;
    const int kind = query.IsNull(QStringLiteral("Kind")) ? -1 : query.AsInteger(QStringLiteral("Kind"));
    // Kind 0 and 2 both show as "标准模板" and 1 as "个人模板"; NULL, read as -1, or another number
    // selects no type. That a row is of kind 2 shows in the department box instead.
    cb_subMbkind->setCurrentIndex(kind == 0 || kind == 2 ? 0 : kind == 1 ? 1 : -1);
    Edit1->setText(query.AsString(QStringLiteral("SUBMBMC")));
    cb_doc->setCurrentIndex(cb_doc->findText(query.AsString(QStringLiteral("Doc"))));
    chk1->setChecked(query.AsInteger(QStringLiteral("DocEnable")) != 0);
    // setChecked emits toggled only when the state changes, so the box is set here for the
    // unchanged case too.
    cb_doc->setEnabled(chk1->isChecked());
    const QString department = query.AsString(QStringLiteral("ksNo"));
    if (!department.isEmpty()) {
        // Compared by key, from 1 on, because entry 0 carries an empty key.
        for (int i = 1; i < ComboBox1->count(); ++i)
            if (ComboBox1->itemData(i).toString() == department) {
                ComboBox1->setCurrentIndex(i);
                break;
            }
    } else if (m_profile.templates.subHospitalWide) {
        // The way back from writeRow, which stores an empty ksNo for "全部".
        ComboBox1->setCurrentIndex(0);
    }
    const QString item = query.AsString(QStringLiteral("ywyNo"));
    const int firstItem = m_profile.templates.subItemAll ? 1 : 0;
    if (!item.isEmpty()) {
        for (int i = firstItem; i < cb_ywy->count(); ++i)
            if (cb_ywy->itemData(i).toString() == item) {
                cb_ywy->setCurrentIndex(i);
                break;
            }
    } else if (m_profile.templates.subItemAll) {
        // An empty ywyNo leads back to the general entry, for which writeRow stores a null key.
        cb_ywy->setCurrentIndex(0);
    }
    // The owner is looked up for kind 1 only; otherwise, or when the key is not listed, the
    // selection made by FillLists remains.
    if (kind == 1) {
        const int owner = cb_yh->findData(query.AsString(QStringLiteral("yhNO")));
        if (owner >= 0)
            cb_yh->setCurrentIndex(owner);
    }
    // Must follow the name: setting Edit1 has just computed a fresh code, and a stored one that
    // was edited by hand would be lost in the other order.
    edt_Py->setText(query.AsString(QStringLiteral("Py")));
    SexBox->setSex(query.AsInteger(QStringLiteral("sexfiter")));
}

void Tfm_MbSubSx::pickName()
{
    // A program's own chooser, else the ICD-10 look-up.
    if (const auto &chooser = DocumentDialogs::installed().subTemplateName) {
        QString name;
        if (chooser(this, &name))
            Edit1->setText(name);
        // Returns after a cancelled choice too, so the ICD-10 look-up never opens behind an
        // installed chooser.
        return;
    }
    Tfm_ICD10 picker(this, m_context, QStringLiteral("子模板设计"));
    if (picker.exec() == QDialog::Accepted)
        Edit1->setText(picker.ResultText);
}

int Tfm_MbSubSx::sex() const
{
    return SexBox->sex();
}

bool Tfm_MbSubSx::hospitalWideChosen() const
{
    // Entry 0 has this meaning only under the profile's switch; the test matches the one by which
    // writeRow files a row as kind 2.
    return m_profile.templates.subHospitalWide && ComboBox1->currentIndex() == 0;
}

// A name counts as taken only together with its domain, department and sex, so the same name may
// stand in two departments. A type text that is neither of the two known ones, without
// hospitalWide, searches all kinds.
bool Tfm_MbSubSx::NameExists(TDataBase &db, const QString &name, const QString &itemText, const QString &departmentText, int sex,
                             const QString &typeText, bool hospitalWide)
{
    QString statement = QStringLiteral("select SUBMBBH from EMR_SUBMB where SUBMBMC = :name and ywy = :item "
                                       "and ksName = :department and sexfiter = :sex");
    SqlParams params{{QStringLiteral(":name"), name},
                     {QStringLiteral(":item"), itemText.trimmed()},
                     {QStringLiteral(":department"), departmentText},
                     {QStringLiteral(":sex"), sex}};
    // The department "全部" files every row as kind 2, whatever its type.
    if (hospitalWide || typeText == kPersonal || typeText == kStandard) {
        statement += QStringLiteral(" and Kind = :kind");
        // The numbers must agree with those writeRow stores: a personal template for the whole
        // hospital is sought as 2, not 1, and a standard one of a single department as 0.
        params.append({QStringLiteral(":kind"), hospitalWide ? 2 : typeText == kPersonal ? 1 : 0});
    }
    TQuery query;
    return db.ExecSql(query, statement, params) > 0;
}

void Tfm_MbSubSx::okClick()
{
    // Read once, before writeRow puts the new key into Number.
    const bool isNew = Number.isEmpty();
    const QString name = Edit1->text().trimmed();
    // The row is written only after the checks pass; if either step fails, the dialog stays open
    // with its input.
    if (!checksPass(isNew, name) || !writeRow(isNew, name))
        return;
    MessageService::inform(QStringLiteral("提示："), QStringLiteral("操作成功！"));
    accept();
}

bool Tfm_MbSubSx::checksPass(bool isNew, const QString &name)
{
    // The first failing test supplies the message. The database is asked last, for a new row only,
    // when the form itself is already complete.
    QString refusal;
    if (name.isEmpty())
        refusal = QStringLiteral("模板名称不能为空！");
    else if (cb_ywy->currentIndex() < 0)
        refusal = QStringLiteral("所属业务域不能为空！");
    else if (chk1->isChecked() && cb_doc->currentIndex() < 0)
        refusal = QStringLiteral("文档段不能为空！");
    else if (cb_subMbkind->currentText() == kPersonal && (cb_yh->currentIndex() < 0 || cb_yh->currentText() != cb_yh->itemText(cb_yh->currentIndex())))
        refusal = QStringLiteral("个人模板请选择用户!");
    else if (isNew && NameExists(*m_context.database, name, cb_ywy->currentText(), ComboBox1->currentText(), sex(), cb_subMbkind->currentText(),
                                 hospitalWideChosen()))
        refusal = QStringLiteral("模板名称已存在!");
    if (refusal.isEmpty())
        return true;
    CEmrError::ShowError(kError, refusal);
    return false;
}

bool Tfm_MbSubSx::writeRow(bool isNew, const QString &name)
{
    TDataBase &db = *m_context.database;
    const bool personal = cb_subMbkind->currentText() == kPersonal;
    // The general entry stores a null integer in ywyNo but keeps its caption in ywy.
    const bool allItems = m_profile.templates.subItemAll && cb_ywy->currentIndex() == 0;
    int kind = cb_subMbkind->currentText() == kStandard ? 0 : 1;
    // Each column listed here needs a parameter named ":" plus its name, as both statements below
    // are generated from this list. The one for Kind follows later, once the department has
    // settled its value.
    QStringList columns{QStringLiteral("Kind"), QStringLiteral("SUBMBMC"), QStringLiteral("Zhxgr"),
                        QStringLiteral("zhxgrq"), QStringLiteral("Doc"), QStringLiteral("DocEnable"),
                        QStringLiteral("ywyNo"), QStringLiteral("ywy"), QStringLiteral("Py"), QStringLiteral("sexfiter")};
    SqlParams params{{QStringLiteral(":SUBMBMC"), name},
                     {QStringLiteral(":Zhxgr"), m_context.User().name},
                     {QStringLiteral(":zhxgrq"), db.DateTimeValue(QDateTime::currentDateTime())},
                     {QStringLiteral(":Doc"), nonNull(cb_doc->currentText())},
                     {QStringLiteral(":DocEnable"), chk1->isChecked() ? 1 : 0},
                     {QStringLiteral(":ywyNo"), allItems ? QVariant(QMetaType(QMetaType::Int))
                                                         : QueryBuilders::integerKey(cb_ywy->currentData().toString())},
                     {QStringLiteral(":ywy"), cb_ywy->currentText()},
                     {QStringLiteral(":Py"), nonNull(edt_Py->text())},
                     {QStringLiteral(":sexfiter"), sex()}};
    // "全部" under the switch turns the row into kind 2 with an empty ksNo, and an entry from 1 on
    // stores its key and name. In the remaining cases both columns stay out of the statement, so
    // an update does not touch them.
    const int department = ComboBox1->currentIndex();
    if (department == 0 && m_profile.templates.subHospitalWide) {
        kind = 2;
        columns << QStringLiteral("ksNo") << QStringLiteral("ksName");
        params << SqlParam{QStringLiteral(":ksNo"), QStringLiteral("")} << SqlParam{QStringLiteral(":ksName"), kAll};
    } else if (department > 0) {
        columns << QStringLiteral("ksNo") << QStringLiteral("ksName");
        params << SqlParam{QStringLiteral(":ksNo"), ComboBox1->currentData().toString()}
               << SqlParam{QStringLiteral(":ksName"), ComboBox1->currentText()};
    }
    params << SqlParam{QStringLiteral(":Kind"), kind};
    // Follows the chosen type, not kind: a personal template for "全部" is filed as kind 2 and still
    // stores its user.
    if (personal) {
        columns << QStringLiteral("yhNO") << QStringLiteral("yhName");
        params << SqlParam{QStringLiteral(":yhNO"), cb_yh->currentData().toString()}
               << SqlParam{QStringLiteral(":yhName"), cb_yh->currentText()};
    }
    if (isNew) {
        QStringList values;
        for (const QString &c : columns)
            values << QLatin1Char(':') + c;
        // Insert supplies :serial and returns the key it used. An empty return means failure and
        // leaves Number empty, so the next OK tries an insert again.
        Number = SerialCodes::Insert(
            db, QStringLiteral("EMR_SUBMB"), QStringLiteral("SUBMBBH"), 6, false,
            QStringLiteral("insert into EMR_SUBMB (SUBMBBH, %1) values (:serial, %2)")
                .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
            params);
        return !Number.isEmpty();
    }
    // Gives "Kind = :Kind, SUBMBMC = :SUBMBMC" and so on from the same list the insert uses.
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral(" = :") + c;
    // Added for the update only, as the insert's statement has no such placeholder.
    params << SqlParam{QStringLiteral(":number"), Number};
    TQuery query;
    db.ExecSql(query,
               QStringLiteral("update EMR_SUBMB set %1 where SUBMBBH = :number").arg(sets.join(QStringLiteral(", "))),
               params, false);
    return !query.Failed();
}
