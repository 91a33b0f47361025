/*
 * Edits one row of the ICD-10 dictionary on one of three pages: a big kind, a kind or a code. The
 * public constructors pick the page through the private one, which builds the widgets and connects
 * them, and then load the row or the presets into the fields. Typing a name rewrites its initials
 * and choosing a big kind refills the kind box, so fields have to be loaded in that order. Saving
 * goes by the page to one routine, which passes the fields to the store and either shows a message
 * and leaves the dialog open, or records the saved key and accepts.
 */
#include "admindesk/dictionaries/Frm_ICD10Edt.h"

#include "admindesk/dictionaries/dictionaryparts.h"
#include "core/access/cemrerror.h"
#include "core/access/tpyjm.h"
#include "core/db/tdatabase.h"
#include "core/ui/namedwidget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace admindesk {

using DictionaryParts::makeEdit;

namespace {

const QString promptCaption = QStringLiteral("提示");

// Fills `initials` with the pinyin initials of the trimmed text at every change of `name`.
void followInitials(QLineEdit *name, QLineEdit *initials, TDataBase &db)
{
    // textChanged also fires on setText, so loading a name from a row overwrites the initials too;
    // a caller that loads stored initials must set them after the name. `db` is held by reference
    // and has to outlive the two edits.
    QObject::connect(name, &QLineEdit::textChanged, initials,
                     [initials, &db](const QString &text) { initials->setText(TPyjm(db).GetPyjm(text.trimmed())); });
}

}

// Both public constructors delegate here, so the widgets exist and their signals are connected
// before a field is filled. The page is fixed for the life of the dialog.
Tfm_ICD10Edt::Tfm_ICD10Edt(QWidget *owner, TDataBase &db, Page page)
    : QDialog(owner), m_db(db), m_store(db), m_page(page)
{
    setObjectName(QStringLiteral("fm_ICD10Edt"));
    setWindowTitle(QStringLiteral("ICD10编辑"));
    buildForm();
    // The Page value serves directly as the stack index: BigKindPage is 0, KindPage 1 and CodePage
    // 2, the order in which buildForm adds the pages.
    PageControl1->setCurrentIndex(page);
}

// Level 0 opens the big kind page, while levels 1, 2 and deeper share the kind page. The level
// itself is kept because AddKind needs it for a new row.
Tfm_ICD10Edt::Tfm_ICD10Edt(QWidget *owner, TDataBase &db, const QString &bigKindCode, const QString &key, int level,
                           const QString &parentId)
    : Tfm_ICD10Edt(owner, db, level == 0 ? BigKindPage : KindPage)
{
    m_bigKindCode = bigKindCode;
    m_key = key;
    m_level = level;
    m_parentId = parentId;
    // A new category starts with blank fields; the parent id, level and big kind code just stored
    // are what saveKind later files a new kind under.
    if (key.isEmpty())
        return;
    if (m_page == BigKindPage) {
        Icd10BigKind bigKind;
        if (m_store.ReadBigKind(key, &bigKind)) {
            DBAdvEdit1->setText(bigKind.code);
            DBAdvEdit2->setText(bigKind.name);
        }
        return;
    }
    TICD10kind kind;
    if (m_store.ReadKind(key.toInt(), &kind)) {
        DBAdvEdit4->setText(kind.KindName);
        // Has to follow the name: setting DBAdvEdit4 has just generated initials, and this puts
        // back the stored ones, which may have been edited by hand.
        DBAdvEdit5->setText(kind.kindheadpy);
        DBAdvEdit3->setText(kind.ICDRANGE);
    }
}

Tfm_ICD10Edt::Tfm_ICD10Edt(QWidget *owner, TDataBase &db, int codeId, const QString &presetBigKind, int presetKind)
    : Tfm_ICD10Edt(owner, db, CodePage)
{
    m_codeId = codeId;
    // The kinds are read once, before the boxes are filled, because fillKinds filters this list
    // and does not query the store.
    m_store.LoadKinds(&m_kinds);
    fillBigKinds();
    Icd10Store::CodeRow row;
    // Id 0 skips the read, and a read that fails also takes the else branch, so `row` then carries
    // the presets to the two selections below.
    if (codeId != 0 && m_store.ReadCode(codeId, &row)) {
        DBAdvEdit6->setText(row.code);
        DBAdvEdit7->setText(row.name);
        // Set after the name for the same reason as on the kind page: the name's change signal has
        // just overwritten this edit.
        DBAdvEdit8->setText(row.pinyin);
    } else {
        row.bigKindCode = presetBigKind;
        row.kindId = presetKind;
    }
    // The big kind must be selected first. Its index change runs fillKinds, which rebuilds the
    // kind box and clears its choice, so a kind selected earlier would be lost.
    selectData(DBLookupComboBox1, row.bigKindCode);
    // The box holds kind ids as text, so the number is converted before the lookup: 12 becomes
    // "12". Id 0 means no kind and becomes an empty string, which selects nothing.
    selectData(DBLookupComboBox2, row.kindId != 0 ? QString::number(row.kindId) : QString());
}

void Tfm_ICD10Edt::buildForm()
{
    PageControl1 = makeNamed<QStackedWidget>(this, QStringLiteral("PageControl1"));

    auto *bigKindPage = makeNamed<QWidget>(PageControl1, QStringLiteral("TabSheet1"));
    DBAdvEdit1 = makeEdit(bigKindPage, "DBAdvEdit1", 1);
    DBAdvEdit2 = makeEdit(bigKindPage, "DBAdvEdit2", 200);
    auto *bigKindForm = new QFormLayout(bigKindPage);
    bigKindForm->addRow(QStringLiteral("类型编码:"), DBAdvEdit1);
    bigKindForm->addRow(QStringLiteral("类型名称:"), DBAdvEdit2);

    auto *kindPage = makeNamed<QWidget>(PageControl1, QStringLiteral("TabSheet2"));
    DBAdvEdit4 = makeEdit(kindPage, "DBAdvEdit4", 200);
    DBAdvEdit5 = makeEdit(kindPage, "DBAdvEdit5", 50);
    DBAdvEdit3 = makeEdit(kindPage, "DBAdvEdit3", 50);
    auto *kindForm = new QFormLayout(kindPage);
    kindForm->addRow(QStringLiteral("类型名称:"), DBAdvEdit4);
    kindForm->addRow(QStringLiteral("拼    音:"), DBAdvEdit5);
    kindForm->addRow(QStringLiteral("ICD范围:"), DBAdvEdit3);

    auto *codePage = makeNamed<QWidget>(PageControl1, QStringLiteral("TabSheet3"));
    DBAdvEdit6 = makeEdit(codePage, "DBAdvEdit6", 10);
    DBAdvEdit7 = makeEdit(codePage, "DBAdvEdit7", 100);
    DBAdvEdit8 = makeEdit(codePage, "DBAdvEdit8", 20);
    DBLookupComboBox1 = makeNamed<QComboBox>(codePage, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox2 = makeNamed<QComboBox>(codePage, QStringLiteral("DBLookupComboBox2"));
    auto *codeForm = new QFormLayout(codePage);
    codeForm->addRow(QStringLiteral("ICD10编码:"), DBAdvEdit6);
    codeForm->addRow(QStringLiteral("ICD10名称:"), DBAdvEdit7);
    codeForm->addRow(QStringLiteral("首拼音:"), DBAdvEdit8);
    codeForm->addRow(QStringLiteral("一级类型:"), DBLookupComboBox1);
    codeForm->addRow(QStringLiteral("二级类型:"), DBLookupComboBox2);

    // The order of these three calls must match the Page enumeration, since the page value is used
    // as the index.
    PageControl1->addWidget(bigKindPage);
    PageControl1->addWidget(kindPage);
    PageControl1->addWidget(codePage);

    Button1 = makeNamed<QPushButton>(this, QStringLiteral("Button1"), QStringLiteral("保  存"));
    Button3 = makeNamed<QPushButton>(this, QStringLiteral("Button3"), QStringLiteral("保存后新增"));
    Button2 = makeNamed<QPushButton>(this, QStringLiteral("Button2"), QStringLiteral("退  出"));
    Button3->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(DictionaryParts::buttonRow({Button1, Button3, Button2}));
    setMinimumWidth(360);

    followInitials(DBAdvEdit4, DBAdvEdit5, m_db);
    followInitials(DBAdvEdit7, DBAdvEdit8, m_db);
    // With nothing selected, currentData() is an invalid variant whose text is empty, and
    // fillKinds then leaves the kind box empty.
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { fillKinds(DBLookupComboBox1->currentData().toString()); });
    connect(Button1, &QPushButton::clicked, this, &Tfm_ICD10Edt::saveClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfm_ICD10Edt::fillBigKinds()
{
    QList<Icd10BigKind> bigKinds;
    m_store.LoadBigKinds(&bigKinds);
    // Adding the first item to an empty combo box makes it current and would fire the change
    // handler in the middle of filling. With signals blocked, the kind box is reset by the direct
    // call at the end.
    const QSignalBlocker blocker(DBLookupComboBox1);
    DBLookupComboBox1->clear();
    for (const Icd10BigKind &bigKind : bigKinds)
        DBLookupComboBox1->addItem(bigKind.name, bigKind.code);
    DBLookupComboBox1->setCurrentIndex(-1);
    fillKinds(QString());
}

// Offers the kinds of one big kind, in the order of m_kinds; an empty code offers none.
void Tfm_ICD10Edt::fillKinds(const QString &bigKindCode)
{
    DBLookupComboBox2->clear();
    for (const TICD10kind &kind : std::as_const(m_kinds))
        if (!bigKindCode.isEmpty() && kind.Bigkindcode == bigKindCode)
            DBLookupComboBox2->addItem(kind.KindName, kind.id);
    // Leaves the kind unchosen after a refill, so its text is empty and saveCode refuses the row
    // until the user picks one.
    DBLookupComboBox2->setCurrentIndex(-1);
}

void Tfm_ICD10Edt::selectData(QComboBox *box, const QVariant &value)
{
    // findData gives -1 for a value that is not in the box, so an unknown key ends like an empty
    // one, with nothing selected.
    box->setCurrentIndex(value.toString().isEmpty() ? -1 : box->findData(value));
}

void Tfm_ICD10Edt::saveClick()
{
    switch (m_page) {
    case BigKindPage:
        saveBigKind();
        break;
    case KindPage:
        saveKind();
        break;
    case CodePage:
        saveCode();
        break;
    }
}

// Reports a failed save, adding the database's own error text when there is one. The dialog stays
// open with its fields intact.
void Tfm_ICD10Edt::failed()
{
    const QString error = m_db.LastError();
    CEmrError::ShowError(QStringLiteral("错误："), error.isEmpty() ? QStringLiteral("保存失败！")
                                                                  : QStringLiteral("保存失败！") + error);
}

void Tfm_ICD10Edt::saveBigKind()
{
    const Icd10BigKind bigKind{DBAdvEdit1->text(), DBAdvEdit2->text()};
    // m_key is the code the row was opened with, or empty for a new one, while bigKind holds the
    // code as typed now; the two differ when the user changes the code.
    switch (m_store.SaveBigKind(m_key, bigKind)) {
    case Icd10Store::CategoryCheck::Stored:
        // The code was passed on as typed, so the key reported to the opener is trimmed here: " A"
        // is reported as "A".
        m_savedKey = bigKind.code.trimmed();
        accept();
        return;
    case Icd10Store::CategoryCheck::Empty:
        CEmrError::ShowError(promptCaption, QStringLiteral("类型编码或类型名称不能为空"));
        return;
    case Icd10Store::CategoryCheck::LongCode:
        CEmrError::ShowError(promptCaption, QStringLiteral("类型编码只能是一个字符"));
        return;
    case Icd10Store::CategoryCheck::TakenCode:
        CEmrError::ShowError(promptCaption, QStringLiteral("该类型编码已存在,请返回更改！"));
        return;
    case Icd10Store::CategoryCheck::Failed:
        failed();
        return;
    }
}

void Tfm_ICD10Edt::saveKind()
{
    // The values go by position: id, parent id, name, initials, range, big kind code. The edits
    // are therefore read in the order 4, 5, 3.
    TICD10kind kind{m_key, m_parentId, DBAdvEdit4->text(), DBAdvEdit5->text(), DBAdvEdit3->text(), m_bigKindCode};
    int newId = 0;
    // An empty key adds a row and gets its id back through newId; otherwise the row with that key
    // is changed.
    const Icd10Store::CategoryCheck result = m_key.isEmpty() ? m_store.AddKind(kind, m_level, &newId)
                                                             : m_store.ModifyKind(kind);
    if (result == Icd10Store::CategoryCheck::Empty) {
        CEmrError::ShowError(promptCaption, QStringLiteral("类型名称或ICD范围不能为空"));
        return;
    }
    // Empty has its own message above; every other result except Stored is reported as a failed
    // save.
    if (result != Icd10Store::CategoryCheck::Stored) {
        failed();
        return;
    }
    m_savedKey = m_key.isEmpty() ? QString::number(newId) : m_key;
    accept();
}

void Tfm_ICD10Edt::saveCode()
{
    // An unselected combo box has empty text, so this demands both categories as well as the code
    // and name. The initials are left to the store's check.
    if (DBAdvEdit6->text().trimmed().isEmpty() || DBAdvEdit7->text().trimmed().isEmpty()
        || DBLookupComboBox1->currentText().isEmpty() || DBLookupComboBox2->currentText().isEmpty()) {
        CEmrError::ShowError(promptCaption, QStringLiteral("信息填写不完整"));
        return;
    }
    Icd10Store::CodeRow row{m_codeId,
                            DBAdvEdit6->text(),
                            DBAdvEdit7->text(),
                            DBAdvEdit8->text(),
                            DBLookupComboBox2->currentData().toInt(),
                            DBLookupComboBox1->currentData().toString()};
    // The row goes in by pointer and its id is read back afterwards, so a new code, which starts
    // with id 0, can report the key it was given.
    switch (m_store.SaveCode(&row)) {
    case Icd10Store::Check::Stored:
        m_savedKey = QString::number(row.id);
        accept();
        return;
    case Icd10Store::Check::Duplicate:
        CEmrError::ShowError(promptCaption, QStringLiteral("该ICD10编码已存在,请返回更改！"));
        return;
    case Icd10Store::Check::EmptyCode:
    case Icd10Store::Check::EmptyName:
    // Reachable when the user clears the generated initials, since the check at the top does not
    // look at them.
    case Icd10Store::Check::EmptyPinyin:
        CEmrError::ShowError(promptCaption, QStringLiteral("信息填写不完整"));
        return;
    case Icd10Store::Check::Failed:
        failed();
        return;
    }
}

}
