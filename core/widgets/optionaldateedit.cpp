#include "core/widgets/optionaldateedit.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPushButton>

namespace {
// The earliest date stands for "no date" and is shown blank.
const QDate emptyDate(1900, 1, 1);

// The calendar's own size leaves out rows added below its month: this one counts them, so the
// popup shows every week and the buttons.
class CalendarWithButtons : public QCalendarWidget {
public:
    using QCalendarWidget::QCalendarWidget;
    int extraHeight = 0;
    QSize sizeHint() const override { return QCalendarWidget::sizeHint() + QSize(0, extraHeight); }
    QSize minimumSizeHint() const override { return QCalendarWidget::minimumSizeHint() + QSize(0, extraHeight); }
};
}

OptionalDateEdit::OptionalDateEdit(QWidget *parent) : DateBox(parent)
{
    setMinimumDate(emptyDate);
    setSpecialValueText(QStringLiteral(" "));
    setDate(emptyDate);
    addCalendarButtons();
}

QDate OptionalDateEdit::Date() const
{
    return IsEmpty() ? QDate() : date();
}

void OptionalDateEdit::SetDate(const QDate &value)
{
    setDate(value.isValid() && value > emptyDate ? value : emptyDate);
}

bool OptionalDateEdit::IsEmpty() const
{
    return date() <= emptyDate;
}

void OptionalDateEdit::keyPressEvent(QKeyEvent *event)
{
    // Typing into the empty box starts from today with the year selected, so the typed digits
    // fill the year, the month and the day in turn (a "-" moves on as well).
    const QString text = event->text();
    const bool digit = text.size() == 1 && text.at(0).isDigit();
    if (IsEmpty() && digit) {
        setDate(QDate::currentDate());
        setCurrentSection(QDateTimeEdit::YearSection);
        setSelectedSection(QDateTimeEdit::YearSection);
    }
    DateBox::keyPressEvent(event);
}

void OptionalDateEdit::mousePressEvent(QMouseEvent *event)
{
    DateBox::mousePressEvent(event);
    // The calendar of an empty box shows this month, without choosing a day.
    if (IsEmpty() && calendarWidget()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

void OptionalDateEdit::addCalendarButtons()
{
    auto *calendar = new CalendarWithButtons;
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setCalendarWidget(calendar);
    auto *column = qobject_cast<QBoxLayout *>(calendar->layout());
    if (!column)
        return;
    auto *today = new QPushButton(QStringLiteral("今天"), calendar);
    today->setObjectName(QStringLiteral("calendarToday"));
    auto *clear = new QPushButton(QStringLiteral("清除"), calendar);
    clear->setObjectName(QStringLiteral("calendarClear"));
    for (QPushButton *button : {today, clear}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    auto *row = new QHBoxLayout;
    row->setContentsMargins(4, 2, 4, 4);
    row->addWidget(today);
    row->addStretch(1);
    row->addWidget(clear);
    column->addLayout(row);
    calendar->extraHeight = row->sizeHint().height();
    connect(today, &QPushButton::clicked, this, [this] {
        setDate(QDate::currentDate());
        closeCalendar();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        setDate(emptyDate);
        closeCalendar();
    });
}

void OptionalDateEdit::closeCalendar()
{
    if (QWidget *popup = calendarWidget() ? calendarWidget()->window() : nullptr; popup && popup != window())
        popup->hide();
}
