/*
 * Loads a library by a path fixed at construction, so a later ProgramFolder::setPath does not move
 * it. load must succeed before resolve can give anything but null.
 */
#include "platform/pluginlibrary.h"

#include "platform/programfolder.h"

#include <QFileInfo>
#include <QLibrary>

PluginLibrary::PluginLibrary(const QString &fileName)
    : m_path(QFileInfo(ProgramFolder::file(fileName)).absoluteFilePath())
{
}

PluginLibrary::~PluginLibrary()
{
    unload();
}

bool PluginLibrary::load()
{
    if (isLoaded())
        return true;
    const QFileInfo file(m_path);
    if (!file.isFile())
        return false;
    auto library = std::make_unique<QLibrary>(file.absoluteFilePath());
    if (!library->load())
        return false;
    // Stored only once loaded, so after a failure load can be tried again.
    m_library = std::move(library);
    return true;
}

bool PluginLibrary::isLoaded() const
{
    return m_library && m_library->isLoaded();
}

QFunctionPointer PluginLibrary::resolve(const char *symbol) const
{
    return isLoaded() ? m_library->resolve(symbol) : nullptr;
}

void PluginLibrary::unload()
{
    // The destructor of QLibrary does not unload, hence the explicit call. Pointers from resolve
    // must not be used afterwards.
    if (m_library)
        m_library->unload();
    m_library.reset();
}
