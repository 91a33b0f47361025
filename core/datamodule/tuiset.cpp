/*
 * Loads the skin plug-in once, on the first Instance() call, and looks up its two entry points by
 * name; the setters then pass the style and the widgets on through those pointers. After a failed
 * load both pointers stay null, so the setters do nothing.
 */
#include "core/datamodule/tuiset.h"

#include "platform/pluginlibrary.h"

namespace {
std::unique_ptr<TUISet> &instance()
{
    static std::unique_ptr<TUISet> binding;
    return binding;
}
}

TUISet::TUISet()
    : m_library(std::make_unique<PluginLibrary>(QString::fromLatin1(FileName())))
{
    if (!m_library->load())
        return;
    m_login = reinterpret_cast<LoginDressing>(m_library->resolve("_SetLoginUI"));
    m_main = reinterpret_cast<MainDressing>(m_library->resolve("_SetMainUI"));
}

TUISet &TUISet::Instance()
{
    if (!instance())
        instance().reset(new TUISet);
    return *instance();
}

void TUISet::Reset()
{
    // Destroys the object, so a reference kept from an earlier Instance() call dangles afterwards.
    instance().reset();
}

bool TUISet::IsLoaded() const
{
    return m_library->isLoaded();
}

void TUISet::SetLoginUI(QLabel *windowPicture, QLabel *panelPicture, QWidget *loginForm) const
{
    if (m_login)
        m_login(m_style, windowPicture, panelPicture, loginForm);
}

void TUISet::SetMainUI(QWidget *mainForm, QWidget *statusPane) const
{
    if (m_main)
        m_main(m_style, mainForm, statusPane);
}

const char *TUISet::FileName()
{
    return "brandskin.so";
}

const char *TUISet::MissingText()
{
    return "未能找到brandskin.so，程序即将退出";
}
