#include "core/widgets/datebox.h"

#include <QKeyEvent>

DateBox::DateBox(QWidget *parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(QDate(1900, 1, 1));
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setCalendarPopup(true);
    setMinimumWidth(110);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool digit = text.size() == 1 && text.at(0).isDigit();
    // A "-" typed after a part that moved on by itself is that part's separator, not a step over the
    // next part.
    const bool separator = text == QLatin1String("-") || text == QLatin1String("/") || text == QLatin1String(".");
    if (separator && m_advanced) {
        m_advanced = false;
        event->accept();
        return;
    }
    const QDateTimeEdit::Section before = currentSection();
    QDateEdit::keyPressEvent(event);
    m_advanced = digit && currentSection() != before;
}
