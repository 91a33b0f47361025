#pragma once

#include <QString>

// The data module's message service: the error box and the yes/no question every form uses.
class CEmrError {
public:
    // Shows text with one button "确定"; returns when it is pressed or the box is closed.
    static void ShowError(const QString &caption, const QString &text);
    // The same box telling that something was done, with the information icon.
    static void ShowDone(const QString &caption, const QString &text);
    // True only for "是"; "否" and closing the box give false.
    static bool Confirm(const QString &caption, const QString &text);
};
