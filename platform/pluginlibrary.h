#pragma once

#include <QFunctionPointer>
#include <QString>
#include <memory>

class QLibrary;

// An optional outside library of the program folder. It is loaded only by its absolute path in the
// program folder, never through the system's library search, so no other file of that name is
// picked up.
class PluginLibrary {
public:
    explicit PluginLibrary(const QString &fileName);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary &) = delete;
    PluginLibrary &operator=(const PluginLibrary &) = delete;

    QString path() const { return m_path; }

    // False when the file is missing or cannot be loaded.
    bool load();
    bool isLoaded() const;
    QFunctionPointer resolve(const char *symbol) const;
    void unload();

private:
    QString m_path;
    std::unique_ptr<QLibrary> m_library;
};
