#pragma once

#include <QDateEdit>

// A date box shown as "yyyy-MM-dd" whose typed digits fill the year, the month and the day in turn:
// "2026-12-20" and "20261220" give the same date. A year typed short ("05") is not taken as the
// year 5: when the editing ends the box keeps its last whole date. Dates before 1900 are not
// taken.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_advanced = false; // the last digit filled its part and moved on to the next
};
