/*
 * Asks whether an order is to be cancelled or stopped, and leaves the answer in Confirmed and the
 * radio buttons for the caller to read after exec. Confirmed starts as false and only Button1Click
 * sets it, so closing the window or pressing Escape counts as no answer.
 */
#include "orders/Frm_yzcl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Puts the button and a colour swatch side by side in a box of their own. The box is returned
// without a parent; the layout it is added to hands it to the dialog.
QWidget *choice(QRadioButton *button, const QColor &color, const QString &labelName)
{
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(button);
    auto *swatch = new QLabel;
    swatch->setObjectName(labelName);
    swatch->setFixedSize(48, 13);
    // A label leaves its background unpainted by default, so the palette colour would not show
    // without this.
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, color);
    swatch->setPalette(palette);
    line->addWidget(swatch);
    return box;
}

} // namespace

Tfm_yzcl::Tfm_yzcl(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Tfm_yzcl"));
    setWindowTitle(QStringLiteral("医嘱处理"));
    resize(244, 90);
    RadioButton1 = new QRadioButton(QStringLiteral("取消"));
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("停止"));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Preset, so that confirming at once stops the order.
    RadioButton2->setChecked(true);
    Button1 = new QPushButton(QStringLiteral("确定"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"));
    Button2->setObjectName(QStringLiteral("Button2"));
    auto *layout = new QVBoxLayout(this);
    auto *choices = new QHBoxLayout;
    choices->addWidget(choice(RadioButton1, QColor(255, 0, 0), QStringLiteral("Label1")));
    choices->addWidget(choice(RadioButton2, QColor(0, 255, 255), QStringLiteral("Label2")));
    layout->addLayout(choices);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Tfm_yzcl::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfm_yzcl::Button2Click);
}

void Tfm_yzcl::Button1Click()
{
    // Set before accept, which ends the exec the caller waits in.
    Confirmed = true;
    accept();
}

void Tfm_yzcl::Button2Click()
{
    Confirmed = false;
    reject();
}
