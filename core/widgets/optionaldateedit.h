#pragma once

#include "core/widgets/datebox.h"

#include <QDate>

// A date box that may be empty: it shows blank for no date, takes a date typed as "2026-12-20" or
// "20261220" also when it was empty, opens its calendar at today's month when empty, and the
// calendar has the buttons "今天" and "清除".
class OptionalDateEdit : public DateBox {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    // The date shown; an invalid date when the box is empty.
    QDate Date() const;
    // Shows date; an invalid date empties the box.
    void SetDate(const QDate &date);
    bool IsEmpty() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void addCalendarButtons();
    void closeCalendar();
};
