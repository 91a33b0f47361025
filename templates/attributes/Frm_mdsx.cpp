/*
 * Edits the attributes of one document template in a modal dialog and stores them as a row of
 * Emr_BlGSNew. An empty GSBH means a new template, otherwise it is the key of the row being
 * edited; that alone decides between insert and update. The constructor builds the form, fills the
 * lists, loads the row and then records the form's state, which reject later uses to judge unsaved
 * input. Saving runs from bu_okClick through checksPass and writeRow to an optional log entry, and
 * the dialog closes only after the row is stored.
 */
#include "templates/attributes/Frm_mdsx.h"
#include "templates/attributes/templatesexbox.h"

#include "core/access/cemrerror.h"
#include "core/widgets/columnlength.h"
#include "core/widgets/enteredinput.h"
#include "core/access/cperson.h"
#include "core/access/temrrz.h"
#include "core/db/querybuilders.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/profile/programprofile.h"
#include "core/ui/namedwidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kError = QStringLiteral("错误：");
// The domain whose template may exist only once when the profile's basicInfoOnce is set. It is
// compared as text with the id chosen in cb_ywy and turned into an integer key for the query.
const QString kBasicItem = QStringLiteral("62");

// An empty text is stored as empty, not as null.
QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

// The order matters: the lists must be filled before loadTemplate, which selects entries by
// searching them, and the state is recorded last so that loaded values do not count as input.
Tfm_MdSx::Tfm_MdSx(QWidget *owner, const DocumentContext &context, const QString &gsbh)
    : QDialog(owner), GSBH(gsbh.trimmed()), m_context(context), m_profile(m_context.Profile())
{
    setObjectName(QStringLiteral("fm_mdsx"));
    setWindowTitle(QStringLiteral("模板属性"));
    setModal(true);
    buildForm();
    if (TEmrRz *log = TEmrRz::current())
        log->SetModule(QStringLiteral("模板管理"));
    fillLists();
    if (!GSBH.isEmpty()) {
        loadTemplate();
    } else if (m_profile.templates.newTemplatePersonal) {
        // Under this profile setting new templates can only be personal, so the other two choices
        // are disabled.
        RadioButton3->setChecked(true);
        RadioButton2->setEnabled(false);
        RadioButton1->setEnabled(false);
        Kind = 2;
    }
    // Checking a button from code does not emit buttonClicked, so the department box opens
    // disabled even for a loaded specialty template, until a kind button is clicked or PresetKind
    // runs.
    ComboBox1->setEnabled(false);
    m_opened = EnteredInput::Of(this);
}

// Escape and closing the window arrive here as well as the exit button, since QDialog routes them
// through reject. MayReject gets the recorded state and bu_okClick as the save action; the dialog
// is rejected only when it agrees.
void Tfm_MdSx::reject()
{
    if (EnteredInput::MayReject(this, m_opened, [this] { bu_okClick(); }))
        QDialog::reject();
}

void Tfm_MdSx::buildForm()
{
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ColumnLength::Limit(Edit1, QStringLiteral("Emr_BlGSNew"), QStringLiteral("GsMc"));
    cb_ywy = new QComboBox(this);
    cb_ywy->setObjectName(QStringLiteral("cb_ywy"));

    auto radio = [](const QString &name, const QString &caption, QWidget *parent) {
        return makeNamed<QRadioButton>(parent, name, caption);
    };
    SexBox = new TemplateSexBox(this);

    suiCheckBox1 = new QCheckBox(QStringLiteral("是否多份"), this);
    suiCheckBox1->setObjectName(QStringLiteral("suiCheckBox1"));
    suiCheckBox2 = new QCheckBox(QStringLiteral("是否必须"), this);
    suiCheckBox2->setObjectName(QStringLiteral("suiCheckBox2"));
    auto *flagRow = new QHBoxLayout;
    flagRow->addWidget(suiCheckBox1);
    flagRow->addWidget(suiCheckBox2);
    flagRow->addStretch();

    auto *kindBox = new QGroupBox(this);
    RadioButton2 = radio(QStringLiteral("RadioButton2"), m_profile.templates.standardCaption, kindBox);
    RadioButton1 = radio(QStringLiteral("RadioButton1"), QStringLiteral("专科模板"), kindBox);
    RadioButton3 = radio(QStringLiteral("RadioButton3"), QStringLiteral("个人模板"), kindBox);
    RadioButton2->setChecked(true);
    ComboBox1 = new QComboBox(kindBox);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(120);
    auto *kindRow = new QHBoxLayout(kindBox);
    kindRow->addWidget(RadioButton2);
    kindRow->addWidget(RadioButton1);
    kindRow->addWidget(ComboBox1);
    kindRow->addWidget(RadioButton3);
    // When this box is hidden, bu_okClick ignores the buttons and saves kind 2.
    kindBox->setVisible(m_profile.templates.kindButtons);
    auto *kinds = new QButtonGroup(this);
    for (QRadioButton *b : {RadioButton2, RadioButton1, RadioButton3})
        kinds->addButton(b);
    // Emitted for clicks only, not for setChecked, so code that checks a button has to call
    // RadioButton1Click itself to bring the department box into line.
    connect(kinds, &QButtonGroup::buttonClicked, this, [this] { RadioButton1Click(); });

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumHeight(60);

    bu_ok = new QPushButton(QStringLiteral("保  存"), this);
    bu_ok->setObjectName(QStringLiteral("bu_ok"));
    bu_exit = new QPushButton(QStringLiteral("退  出"), this);
    bu_exit->setObjectName(QStringLiteral("bu_exit"));
    connect(bu_ok, &QPushButton::clicked, this, &Tfm_MdSx::bu_okClick);
    // reject is virtual, so this connection reaches the override with its question about unsaved
    // input.
    connect(bu_exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("模板名称:"), Edit1);
    form->addRow(QStringLiteral("所属业务域:"), cb_ywy);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bu_ok);
    buttons->addWidget(bu_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(SexBox);
    layout->addLayout(flagRow);
    layout->addWidget(kindBox);
    auto *remark = new QFormLayout;
    remark->addRow(QStringLiteral("备    注:"), Memo1);
    layout->addLayout(remark);
    layout->addLayout(buttons);
    setMinimumSize(420, 330);
}

// Without a database both lists stay empty.
void Tfm_MdSx::fillLists()
{
    TDataBase *db = m_context.database;
    if (!db)
        return;
    TQuery query;
    db->ExecSql(query, QStringLiteral("select ksmc from EMR_KB order by bh"));
    for (query.First(); !query.Eof(); query.Next())
        ComboBox1->addItem(query.AsString(QStringLiteral("ksmc")));
    // A combo box selects its first entry as soon as it is added. Clearing that keeps a department
    // from appearing chosen when nobody picked one.
    ComboBox1->setCurrentIndex(-1);
    db->GetAllSubItems(query);
    for (query.First(); !query.Eof(); query.Next())
        cb_ywy->addItem(query.AsString(QStringLiteral("mc")), query.AsString(QStringLiteral("id")));
    // checksPass relies on this: an index below 0 is how it recognises that no domain was chosen.
    cb_ywy->setCurrentIndex(-1);
}

void Tfm_MdSx::loadTemplate()
{
    TDataBase *db = m_context.database;
    if (!db)
        return;
    TQuery query;
    // When no row is found, the form keeps its initial values, but GSBH stays set, so saving would
    // still run an update.
    if (db->ExecSql(query,
                    QStringLiteral("select GsMc, YWHDNO, kind, SpecialistName, issingle, SexFiter, MustFiter, BZ "
                                   "from Emr_BlGSNew where gsbh = :gsbh"),
                    {{QStringLiteral(":gsbh"), QueryBuilders::integerKey(GSBH)}})
        == 0)
        return;
    Edit1->setText(query.AsString(QStringLiteral("GsMc")));
    SexBox->setSex(query.AsInteger(QStringLiteral("SexFiter")));
    suiCheckBox1->setChecked(query.AsInteger(QStringLiteral("issingle")) != 0);
    suiCheckBox2->setChecked(query.AsInteger(QStringLiteral("MustFiter")) != 0);
    Memo1->setPlainText(query.AsString(QStringLiteral("BZ")));
    // The ids were put into the list as text, so the search uses text too. An id missing from the
    // list gives -1, and the user has to choose a domain before saving.
    cb_ywy->setCurrentIndex(cb_ywy->findData(query.AsString(QStringLiteral("YWHDNO"))));
    const QString specialty = query.AsString(QStringLiteral("SpecialistName"));
    // A stored department name decides for the specialty choice, whatever the kind column holds.
    if (!specialty.isEmpty()) {
        RadioButton1->setChecked(true);
        ComboBox1->setCurrentIndex(ComboBox1->findText(specialty));
    } else {
        // A kind 1 row without a department keeps the form's standard choice.
        if (m_profile.templates.attributesReadKind && query.AsInteger(QStringLiteral("kind")) == 2)
            RadioButton3->setChecked(true);
        ComboBox1->setCurrentIndex(-1);
    }
}

// Kind 1 selects the specialty button, 2 the personal one and any other value the standard one.
// With locked set, the user cannot change the kind, yet for kind 1 the department can still be
// picked.
void Tfm_MdSx::PresetKind(int kind, bool locked)
{
    QRadioButton *chosen = kind == 1 ? RadioButton1 : kind == 2 ? RadioButton3 : RadioButton2;
    chosen->setChecked(true);
    Kind = kind;
    for (QRadioButton *b : {RadioButton2, RadioButton1, RadioButton3})
        b->setEnabled(!locked);
    RadioButton1Click();
    // The maker's choice, not the user's input.
    m_opened = EnteredInput::Of(this);
}

// Leaving the specialty choice also clears the department, so that a leftover name is not stored
// with a standard or personal template.
void Tfm_MdSx::RadioButton1Click()
{
    const bool specialty = RadioButton1->isChecked();
    ComboBox1->setEnabled(specialty);
    if (!specialty)
        ComboBox1->setCurrentIndex(-1);
}

void Tfm_MdSx::bu_okClick()
{
    const bool isNew = GSBH.isEmpty();
    // The name is stored as typed, while the checks get it trimmed; a name of blanks alone is
    // therefore refused as empty.
    const QString name = Edit1->text();
    if (!checksPass(isNew, name.trimmed()))
        return;
    // Worked out from the buttons at each save, replacing whatever Kind held: 1 specialty, 2
    // personal, 0 standard.
    Kind = !m_profile.templates.kindButtons ? 2 : RadioButton1->isChecked() ? 1 : RadioButton3->isChecked() ? 2 : 0;
    operation = isNew ? QStringLiteral("新增") : QStringLiteral("修改");
    if (!writeRow(isNew, name))
        return;
    // Logged only after the row is stored, so a failed save leaves no entry. For a new template
    // named A of the specialty kind the text is "新增A(专科模板)".
    if (m_profile.templates.attributesLog) {
        if (TEmrRz *log = TEmrRz::current())
            log->WriteLog(operation, operation + name + kindText(), m_context.User().name, m_context.User().workNumber);
    }
    accept();
}

// Stops at the first failed check and reports it. Besides checking, it puts the chosen domain into
// YWHDNO, which writeRow reads, so it has to run before writeRow.
bool Tfm_MdSx::checksPass(bool isNew, const QString &name)
{
    if (name.isEmpty()) {
        CEmrError::ShowError(kError, QStringLiteral("模板名称不能为空！"));
        return false;
    }
    if (cb_ywy->currentIndex() < 0) {
        CEmrError::ShowError(kError, QStringLiteral("所属业务域不能为空！"));
        return false;
    }
    YWHDNO = cb_ywy->currentData().toString();
    // Only new templates are checked for a second one; an edited template would otherwise find its
    // own row and could not be saved. The same holds for the name below.
    if (isNew && m_profile.templates.basicInfoOnce && YWHDNO == kBasicItem && basicInformationExists()) {
        CEmrError::ShowError(kError, QStringLiteral("基础信息模板已存在!"));
        return false;
    }
    if (isNew && nameExists(name)) {
        CEmrError::ShowError(kError, QStringLiteral("模板名称已存在!"));
        return false;
    }
    return true;
}

bool Tfm_MdSx::basicInformationExists()
{
    TQuery query;
    return m_context.database->ExecSql(query, QStringLiteral("select gsbh from Emr_BlGSNew where YWHDNO = :item"),
                                       {{QStringLiteral(":item"), QueryBuilders::integerKey(kBasicItem)}})
           > 0;
}

// Expects the trimmed name and trims the stored one in the query, so a stored " A " also blocks a
// new "A".
bool Tfm_MdSx::nameExists(const QString &name)
{
    TQuery query;
    return m_context.database->ExecSql(query, QStringLiteral("select gsbh from Emr_BlGSNew where trim(GsMc) = :name"),
                                       {{QStringLiteral(":name"), name}})
           > 0;
}

bool Tfm_MdSx::writeRow(bool isNew, const QString &name)
{
    TDataBase *db = m_context.database;
    // Without kind buttons the user had no way to choose a department, so an update leaves the
    // stored SpecialistName alone, and an insert writes it as empty text.
    const bool keepsSpecialty = !m_profile.templates.kindButtons;
    SqlParams params{{QStringLiteral(":name"), name},
                     {QStringLiteral(":item"), QueryBuilders::integerKey(YWHDNO)},
                     {QStringLiteral(":sex"), SexBox->sex()},
                     {QStringLiteral(":owner"), m_context.User().name},
                     {QStringLiteral(":time"), db->DateTimeValue(QDateTime::currentDateTime())},
                     {QStringLiteral(":remark"), Memo1->toPlainText()},
                     {QStringLiteral(":single"), suiCheckBox1->isChecked() ? 1 : 0},
                     {QStringLiteral(":must"), suiCheckBox2->isChecked() ? 1 : 0},
                     {QStringLiteral(":kind"), Kind}};
    // Added only when the statement below names :specialty, which keeps parameters and
    // placeholders matching.
    if (!keepsSpecialty || isNew)
        params.append({QStringLiteral(":specialty"), nonNull(keepsSpecialty ? QString() : ComboBox1->currentText())});
    TQuery query;
    if (isNew) {
        const int rows = db->ExecSql(
            query,
            QStringLiteral("insert into Emr_BlGSNew (GsMc, YWHDNO, SexFiter, Zhxgr, zhxgrq, BZ, issingle, MustFiter, "
                           "kind, SpecialistName) values (:name, :item, :sex, :owner, :time, :remark, :single, :must, "
                           ":kind, :specialty) returning gsbh"),
            params);
        // Taking over the new key turns the dialog's template from a new one into a stored one.
        if (rows > 0)
            GSBH = query.AsString(QStringLiteral("gsbh"));
    } else {
        params.append({QStringLiteral(":gsbh"), QueryBuilders::integerKey(GSBH)});
        // The %1 becomes either nothing or the SpecialistName assignment, by the same condition
        // that decided about its parameter.
        db->ExecSql(query,
                    QStringLiteral("update Emr_BlGSNew set GsMc = :name, YWHDNO = :item, SexFiter = :sex, Zhxgr = :owner, "
                                   "zhxgrq = :time, BZ = :remark, issingle = :single, MustFiter = :must, kind = :kind%1 "
                                   "where gsbh = :gsbh")
                        .arg(keepsSpecialty ? QString() : QStringLiteral(", SpecialistName = :specialty")),
                    params, false);
    }
    // An insert must also have returned its key; an update is judged by the failure state alone.
    if (!query.Failed() && (!isNew || !GSBH.isEmpty()))
        return true;
    // Keeps the template new after a failed insert, so another press of save inserts again.
    if (isNew)
        GSBH.clear();
    // The message is shown here only when the profile's execErrors is not Report.
    if (db->profile().execErrors != ProgramProfile::ExecErrors::Report)
        CEmrError::ShowError(kError, db->LastError());
    return false;
}

QString Tfm_MdSx::kindText() const
{
    if (RadioButton1->isChecked())
        return QStringLiteral("(专科模板)");
    if (RadioButton3->isChecked())
        return QStringLiteral("(个人模板)");
    return QStringLiteral("(标准模板)");
}
