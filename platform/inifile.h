#pragma once

#include <QString>

// An INI file read from disk on every call and written back at once (atomically), so
// several programs sharing one folder see each other's writes. Section and key names
// are matched without regard to case; lines it does not understand are kept as they are.
// A missing file gives the defaults; a write that cannot reach the file is dropped.
class IniFile {
public:
    explicit IniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // A value that is not a decimal integer gives def.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // True for any integer other than 0; a value that is not an integer gives def.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    // Each returns whether the file was written.
    bool WriteString(const QString &section, const QString &key, const QString &value);
    bool WriteInteger(const QString &section, const QString &key, int value);
    bool WriteBool(const QString &section, const QString &key, bool value);

private:
    QString m_fileName;
};
