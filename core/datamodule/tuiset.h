#pragma once

#include <memory>

class PluginLibrary;
class QLabel;
class QWidget;

// Binds the optional brandskin plug-in of the program folder, which dresses the login and main
// windows. One instance per program run, never deleted; the plug-in stays loaded until the end.
class TUISet {
public:
    using LoginDressing = void (*)(int style, QLabel *windowPicture, QLabel *panelPicture, QWidget *loginForm);
    using MainDressing = void (*)(int style, QWidget *mainForm, QWidget *statusPane);

    static TUISet &Instance();

    // False when the plug-in is missing or cannot be loaded; its windows then must not open.
    bool IsLoaded() const;
    // Do nothing when the plug-in lacks the entry point.
    void SetLoginUI(QLabel *windowPicture, QLabel *panelPicture, QWidget *loginForm) const;
    void SetMainUI(QWidget *mainForm, QWidget *statusPane) const;

    // The plug-in's file in the program folder.
    static const char *FileName();
    // The message shown when it is missing; the program then ends.
    static const char *MissingText();

    // Tests: forget the binding so the next Instance() loads again from the program folder.
    static void Reset();

private:
    TUISet();

    std::unique_ptr<PluginLibrary> m_library;
    LoginDressing m_login = nullptr;
    MainDressing m_main = nullptr;
    int m_style = 1;
};
