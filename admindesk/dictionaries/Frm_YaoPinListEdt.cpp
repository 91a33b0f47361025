/*
 * Edits one drug's name, initials and text, either new in a given directory or read from its row.
 * Both save buttons go through store(), which checks the name and adds or changes the row
 * depending on whether m_drugId is 0. "保  存" then closes the dialog, while "保存后新增" resets the id
 * and the fields for the next drug. m_saved records that something was stored, so the opener can
 * refresh even after the dialog is rejected.
 */
#include "admindesk/dictionaries/Frm_YaoPinListEdt.h"

#include "admindesk/dictionaries/dictionaryparts.h"
#include "core/access/cemrerror.h"
#include "core/access/tpyjm.h"
#include "core/db/tdatabase.h"
#include "core/ui/namedwidget.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admindesk {

Tfm_YaoPinListEdt::Tfm_YaoPinListEdt(QWidget *owner, TDataBase &db, int drugId, int directoryId)
    : QDialog(owner), m_db(db), m_store(db), m_drugId(drugId), m_directoryId(directoryId)
{
    setObjectName(QStringLiteral("fm_YaoPinListEdt"));
    setWindowTitle(QStringLiteral("药品信息编辑"));
    buildForm();
    DrugStore::DrugRow row;
    if (drugId != 0 && m_store.ReadDrug(drugId, &row)) {
        DBAdvEdit1->setText(row.name);
        // Must follow the name, whose change signal has just filled this edit with generated
        // initials; the stored ones replace them.
        DBAdvEdit2->setText(row.pinyin);
        DBMemo1->setPlainText(row.content);
    }
}

void Tfm_YaoPinListEdt::buildForm()
{
    DBAdvEdit1 = DictionaryParts::makeEdit(this, "DBAdvEdit1", 60);
    DBAdvEdit2 = DictionaryParts::makeEdit(this, "DBAdvEdit2", 60);
    DBMemo1 = DictionaryParts::makeMemo(this, "DBMemo1", false);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("名  称："), DBAdvEdit1);
    fields->addRow(QStringLiteral("拼  音："), DBAdvEdit2);
    Button1 = makeNamed<QPushButton>(this, QStringLiteral("Button1"), QStringLiteral("保  存"));
    Button3 = makeNamed<QPushButton>(this, QStringLiteral("Button3"), QStringLiteral("保存后新增"));
    Button2 = makeNamed<QPushButton>(this, QStringLiteral("Button2"), QStringLiteral("退  出"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(DBMemo1, 1);
    layout->addLayout(DictionaryParts::buttonRow({Button1, Button3, Button2}));
    resize(520, 420);

    // Each change of the name regenerates the initials, so a correction made by hand lasts until
    // the name changes again.
    connect(DBAdvEdit1, &QLineEdit::textChanged, this,
            [this](const QString &text) { DBAdvEdit2->setText(TPyjm(m_db).GetPyjm(text.trimmed())); });
    connect(Button1, &QPushButton::clicked, this, &Tfm_YaoPinListEdt::saveClick);
    connect(Button3, &QPushButton::clicked, this, &Tfm_YaoPinListEdt::saveAndNewClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns true once the drug is in the database. On false the user has seen a message and the
// fields are untouched for another try.
bool Tfm_YaoPinListEdt::store()
{
    const QString name = DBAdvEdit1->text().trimmed();
    if (name.isEmpty()) {
        CEmrError::ShowError(QStringLiteral("提示"), QStringLiteral("名称不能为空"));
        return false;
    }
    DrugStore::DrugRow row{m_drugId, name, DBAdvEdit2->text().trimmed(), QString(), DBMemo1->toPlainText()};
    bool stored;
    if (m_drugId == 0) {
        // A new drug is tied to its directory by the id and a semicolon, so directory 12 gives
        // "12;".
        row.allPara = QString::number(m_directoryId) + QLatin1Char(';');
        // Keeping the new id turns the dialog to changing that row. After a failure it is still 0,
        // so the next try adds again.
        m_drugId = m_store.AddDrug(row);
        stored = m_drugId != 0;
    } else {
        stored = m_store.ChangeDrug(row);
    }
    if (!stored) {
        const QString error = m_db.LastError();
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("保存失败！") + error);
        return false;
    }
    m_saved = true;
    return true;
}

void Tfm_YaoPinListEdt::saveClick()
{
    if (store())
        accept();
}

void Tfm_YaoPinListEdt::saveAndNewClick()
{
    if (!store())
        return;
    // Without this reset the next save would overwrite the drug just stored. The directory stays
    // the same.
    m_drugId = 0;
    DBAdvEdit1->clear();
    DBAdvEdit2->clear();
    DBMemo1->clear();
    DBAdvEdit1->setFocus();
}

}
