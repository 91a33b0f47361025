/*
 * Asks for a page number in a small dialog: the constructor connects the first button to a handler
 * that parses the edit's text and the second one straight to reject(). StartPage is written only
 * after a successful parse, just before accept(), so a cancelled dialog leaves its earlier value.
 */
#include "editor/dialogs/Frm_bijiyemian.h"

#include "core/access/cemrerror.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFRM_bijiyemian::TFRM_bijiyemian(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FRM_bijiyemian"));
    setWindowTitle(QStringLiteral("编辑页面"));
    auto *label = new QLabel(QStringLiteral("输入页面起始值:"), this);
    edt1 = new QLineEdit(QStringLiteral("0"), this);
    edt1->setObjectName(QStringLiteral("edt1"));
    // Six digits at most keep the largest entry, 999999, within an int. The pattern also lets an
    // empty text through, which is why btn1Click still checks the conversion.
    edt1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edt1));
    label->setBuddy(edt1);
    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    btn2 = new QPushButton(QStringLiteral("退出"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edt1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(btn1, &QPushButton::clicked, this, &TFRM_bijiyemian::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(260);
}

void TFRM_bijiyemian::btn1Click()
{
    bool ok = false;
    const int value = edt1->text().toInt(&ok);
    // An emptied edit ends here: the message quotes the text and the dialog stays open for another
    // try.
    if (!ok) {
        CEmrError::ShowError(QStringLiteral("错误："),
                             QStringLiteral("'") + edt1->text() + QStringLiteral("' 不是有效的整数"));
        return;
    }
    StartPage = value;
    accept();
}
