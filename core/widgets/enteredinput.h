#pragma once

#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

// What the boxes of an entry form hold, to tell whether anything was typed or chosen since it
// opened: the text of every line edit, text box and combo box, the state of every check box and
// radio button and every date and time, in the order of the form's children.
namespace EnteredInput {

QStringList Of(const QWidget *form);

// For an entry dialog's reject() (Esc, the title-bar close, "退出"): when the boxes hold something
// other than `opened`, asks "是否保存？" first; "是" runs save, which accepts the dialog when it stored,
// "取消" (or a failed save) keeps it. True when the dialog is to be rejected now.
bool MayReject(QDialog *dialog, const QStringList &opened, const std::function<void()> &save);

}
