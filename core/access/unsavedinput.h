#pragma once

#include <QString>
#include <functional>

// The one question a window holding unsaved input asks before Esc, the title-bar close or "退出"
// throw it away, and the one message of a save that did not happen.
class UnsavedInput {
public:
    enum class Choice { Save, Discard, Keep };

    // "是否保存？" with "是", "否" and "取消"; closing the box keeps the window.
    static Choice Ask(const QString &text = Question());
    static QString Question();

    // True when the window may close: nothing unsaved, "否", or "是" and save() returned true.
    // A failed save keeps the window (save() reports its own failure).
    static bool MayClose(bool modified, const std::function<bool()> &save, const QString &text = Question());

    // "保存失败：" followed by the reason, as a warning.
    static void ReportSaveFailure(const QString &reason);
    static QString SaveFailureText(const QString &reason);
};
