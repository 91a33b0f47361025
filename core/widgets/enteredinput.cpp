/*
 * The state of a form is taken as a flat list of texts, and two such lists are compared to find
 * out whether the user changed something. The caller takes one list with Of when the form opens
 * and gives it to MayReject on closing, which takes a second.
 */
#include "core/widgets/enteredinput.h"

#include "core/access/unsavedinput.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace EnteredInput {

QStringList Of(const QWidget *form)
{
    QStringList values;
    // Values carry no names and are matched by position, so input widgets added or removed between
    // two calls make the lists differ even when nothing was typed.
    for (const QWidget *w : form->findChildren<QWidget *>()) {
        if (const auto *line = qobject_cast<const QLineEdit *>(w)) {
            // A combo box's own line edit is read through the combo box.
            if (!qobject_cast<const QComboBox *>(line->parentWidget()))
                values << line->text();
        } else if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
            values << combo->currentText();
        } else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w)) {
            values << plain->toPlainText();
        } else if (const auto *rich = qobject_cast<const QTextEdit *>(w)) {
            values << rich->toPlainText();
        } else if (const auto *date = qobject_cast<const QDateTimeEdit *>(w)) {
            values << date->dateTime().toString(Qt::ISODate);
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            if (button->isCheckable())
                values << QString::number(button->isChecked());
        }
    }
    return values;
}

bool MayReject(QDialog *dialog, const QStringList &opened, const std::function<void()> &save)
{
    const bool close = UnsavedInput::MayClose(Of(dialog) != opened, [&] {
        save();
        return dialog->result() == QDialog::Accepted;
    });
    // After a successful save the dialog is already accepted, so the answer is false and the
    // caller does not reject it on top.
    return close && dialog->result() != QDialog::Accepted;
}

}
