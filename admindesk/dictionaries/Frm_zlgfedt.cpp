/*
 * Builds and runs the dialog that edits one norm. The constructor makes the widgets first, then
 * fills the unit list, and only then selects a unit, since a unit can be found only among items
 * already added. Saving checks the fields, hands a Norm to the store and closes with accept; a
 * refused or failed save leaves the dialog open with the text as typed.
 */
#include "admindesk/dictionaries/Frm_zlgfedt.h"

#include "admindesk/dictionaries/dictionaryparts.h"
#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/ui/namedwidget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admindesk {

Tfm_zlgfedt::Tfm_zlgfedt(QWidget *owner, TDataBase &db, int normId, int presetUnit)
    : QDialog(owner), m_db(db), m_store(db), m_normId(normId)
{
    setObjectName(QStringLiteral("fm_zlgfedt"));
    setWindowTitle(QStringLiteral("常用诊疗规范编辑"));
    buildForm();
    QVector<NormStore::Unit> units;
    m_store.Units(-1, &units);
    for (const NormStore::Unit &unit : std::as_const(units))
        DBLookupComboBox1->addItem(unit.name, unit.id);
    // Without a preset, or with one that is not in the list, the index is -1: no unit is chosen,
    // and saveClick refuses until the user picks one.
    DBLookupComboBox1->setCurrentIndex(presetUnit != 0 ? DBLookupComboBox1->findData(presetUnit) : -1);
    NormStore::Norm norm;
    // The stored unit replaces the preset; when the norm can't be read the fields stay empty.
    if (normId != 0 && m_store.ReadNorm(normId, &norm)) {
        DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findData(norm.unitId));
        DBEdit1->setText(norm.name);
        DBMemo1->setPlainText(norm.content);
    }
}

void Tfm_zlgfedt::buildForm()
{
    DBLookupComboBox1 = makeNamed<QComboBox>(this, QStringLiteral("DBLookupComboBox1"));
    DBEdit1 = DictionaryParts::makeEdit(this, "DBEdit1", 100);
    DBMemo1 = DictionaryParts::makeMemo(this, "DBMemo1", false);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("类型:"), DBLookupComboBox1);
    fields->addRow(QStringLiteral("名称:"), DBEdit1);
    Button1 = makeNamed<QPushButton>(this, QStringLiteral("Button1"), QStringLiteral("保  存"));
    Button2 = makeNamed<QPushButton>(this, QStringLiteral("Button2"), QStringLiteral("退  出"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(DBMemo1, 1);
    layout->addLayout(DictionaryParts::buttonRow({Button1, Button2}));
    resize(520, 420);
    connect(Button1, &QPushButton::clicked, this, &Tfm_zlgfedt::saveClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfm_zlgfedt::saveClick()
{
    const QString name = DBEdit1->text().trimmed();
    if (DBLookupComboBox1->currentIndex() < 0 || name.isEmpty()) {
        CEmrError::ShowError(QStringLiteral("提示"), QStringLiteral("类型或名称不能为空"));
        return;
    }
    // An m_normId of 0 makes SaveNorm insert, any other value makes it update that row. The name
    // goes in trimmed, the content exactly as typed.
    NormStore::Norm norm{m_normId, DBLookupComboBox1->currentData().toInt(), name, DBMemo1->toPlainText()};
    if (!m_store.SaveNorm(&norm)) {
        CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("保存失败！") + m_db.LastError());
        return;
    }
    // After an insert norm.id holds the new key, after an update it is unchanged.
    m_normId = norm.id;
    accept();
}

}
