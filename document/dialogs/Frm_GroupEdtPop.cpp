/*
 * Collects the properties of one element group and leaves them to the opener; nothing is written
 * to the database here. The constructor fills both lists first and then, for an existing group,
 * reads its row and selects the matching entries. OK copies the chosen ids into KindID and PowerNo
 * just before accepting, so the opener should read these two only after exec has returned
 * Accepted.
 */
#include "document/dialogs/Frm_GroupEdtPop.h"

#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfm_GroupEdtPop::Tfm_GroupEdtPop(QWidget *owner, TDataBase *db, const QString &guid)
    : QDialog(owner), m_db(db)
{
    setObjectName(QStringLiteral("fm_GroupEdtPop"));
    setWindowTitle(QStringLiteral("元素组属性"));
    setModal(true);

    Edt_Name = new QLineEdit(this);
    Edt_Name->setObjectName(QStringLiteral("Edt_Name"));
    cb_kind = new QComboBox(this);
    cb_kind->setObjectName(QStringLiteral("cb_kind"));
    cb_power = new QComboBox(this);
    cb_power->setObjectName(QStringLiteral("cb_power"));
    // Our permissions: the whole hospital, the department, the author.
    cb_power->addItem(QStringLiteral("全院"), 0);
    cb_power->addItem(QStringLiteral("科室"), 1);
    cb_power->addItem(QStringLiteral("个人"), 2);
    // The first entry added to an empty combo box becomes current by itself; -1 undoes that, so
    // okClick can tell a made choice from none.
    cb_power->setCurrentIndex(-1);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("元素组名称"), Edt_Name);
    form->addRow(QStringLiteral("类型"), cb_kind);
    form->addRow(QStringLiteral("权限"), cb_power);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    // Has to run before the row is read, because findData below searches the entries that this
    // call puts into cb_kind.
    FillKinds();
    if (!guid.isEmpty() && m_db) {
        TQuery query;
        if (m_db->ExecSql(query,
                                    QStringLiteral("select DataGroupID, GroupName, powerkindNo from Emr_Groups "
                                                   "where guid = :guid"),
                                    {{QStringLiteral(":guid"), guid}})
            > 0) {
            Edt_Name->setText(query.AsString(QStringLiteral("GroupName")));
            // findData gives -1 for an id that is not listed. The box then shows no selection and
            // okClick asks for one.
            cb_kind->setCurrentIndex(cb_kind->findData(query.AsString(QStringLiteral("DataGroupID"))));
            cb_power->setCurrentIndex(cb_power->findData(query.AsInteger(QStringLiteral("powerkindNo"))));
        }
    }

    connect(Button1, &QPushButton::clicked, this, &Tfm_GroupEdtPop::okClick);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfm_GroupEdtPop::FillKinds()
{
    cb_kind->clear();
    if (m_db) {
        TQuery query;
        const int rows = m_db->ExecSql(
            query, QStringLiteral("select EMR_DataGroupID, EMR_DataGroup from Emr_DataGroup order by EMR_DataGroupID"));
        for (int i = 0; i < rows; ++i) {
            query.Seek(i);
            const QString id = query.AsString(QStringLiteral("EMR_DataGroupID"));
            // The caption joins id and name while the item data holds the id alone: id "03" with
            // name "X" shows "03 X" and yields KindID "03".
            cb_kind->addItem(id + QLatin1Char(' ') + query.AsString(QStringLiteral("EMR_DataGroup")), id);
        }
    }
    cb_kind->setCurrentIndex(-1);
}

// Checks the type before the permission; the first one missing is reported and the dialog stays
// open with KindID and PowerNo unchanged.
void Tfm_GroupEdtPop::okClick()
{
    if (cb_kind->currentIndex() < 0) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("元素组类型不能为空！"));
        return;
    }
    if (cb_power->currentIndex() < 0) {
        CEmrError::ShowError(QStringLiteral("提示："), QStringLiteral("元素组权限不能为空！"));
        return;
    }
    KindID = cb_kind->currentData().toString();
    PowerNo = cb_power->currentData().toInt();
    accept();
}
