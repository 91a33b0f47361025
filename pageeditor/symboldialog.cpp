/*
 * Offers one button per symbol; a click stores that symbol and accepts the dialog, so symbol()
 * stays empty if it is cancelled.
 */
#include "pageeditor/symboldialog.h"

#include <QGridLayout>
#include <QToolButton>

SymbolDialog::SymbolDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SymbolDialog"));
    setWindowTitle(QStringLiteral("符号"));
    const QString symbols = QStringLiteral(
        "±×÷≈≠≤≥∞√∑∏∫°℃℉‰‱µΩαβγδεθλμπσφψω←↑→↓↔⇒√✓✗□■○●△▲◇◆☆★"
        "①②③④⑤⑥⑦⑧⑨⑩ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩ§№※〔〕【】《》「」『』…—～·");
    auto *grid = new QGridLayout(this);
    grid->setSpacing(2);
    int i = 0;
    // Iterates UTF-16 units, so each symbol added must fit in a single QChar.
    for (const QChar ch : symbols) {
        auto *button = new QToolButton(this);
        button->setText(QString(ch));
        button->setFixedSize(30, 30);
        connect(button, &QToolButton::clicked, this, [this, ch] {
            m_symbol = QString(ch);
            accept();
        });
        // Sixteen to a row: index 17 goes to row 1, column 1.
        grid->addWidget(button, i / 16, i % 16);
        ++i;
    }
}
