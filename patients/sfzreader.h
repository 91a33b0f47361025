#pragma once

#include <QDate>
#include <QString>

class PluginLibrary;

// What the identity-card reader "SFZ.dll" gives for a number.
struct SfzReading {
    QString nativePlace;
    QDate birthDate;
    bool male = true;
};

// Calls Get_sfzDate(number, o1, o2, o3, o4) of the loaded reader: each output a zeroed 256-byte
// buffer read up to its first zero byte as UTF-8; o2 the native place, o3 the birth date, o4 a
// number, odd for a man. False when the export is missing or the call reports failure.
bool ReadSfz(const PluginLibrary &reader, const QString &number, SfzReading *reading);
