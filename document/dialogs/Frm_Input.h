#pragma once

#include "core/datamodule/documentcontext.h"

#include <QDateTime>
#include <QDialog>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "输入框": one short text or one date and time. Mode 0 asks for the name of a new basic element and
// refuses a name the library already holds; any other mode takes any text that is not blank. The
// opener may preset Edit1 before showing, or call ShowPicker to ask for a date and time instead.
class Tfm_Input : public QDialog {
    Q_OBJECT
public:
    Tfm_Input(QWidget *owner, const DocumentContext &context, int mode, const QString &caption);

    // The picker (preset to now) replaces the edit; OK then needs no name.
    void ShowPicker();
    QString Text() const;        // the edit's text as typed, not trimmed
    QDateTime DateTime() const;  // the picker's date and time
    int Mode() const { return m_mode; }

    QLabel *Label1;
    QLineEdit *Edit1;
    QDateTimeEdit *DateTimePicker;
    QPushButton *Button1;  // "确  定"
    QPushButton *Button2;  // "取  消"

private:
    void okClick();
    // True when a basic element already has the caption; a failed query has been reported and
    // also keeps the box open.
    bool nameTaken(const QString &name, bool *failed) const;

    DocumentContext m_context;
    int m_mode;
};
