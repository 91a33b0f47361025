#pragma once

#include <QString>
#include <QTemporaryDir>

class TestDatabase;

// Set-up of one program run inside a test: its profile and its "ConfigEMR.ini".
namespace ProgramSetup {

// Gives the test process a runtime folder of its own, so that the program channels of tests running
// at the same time never meet. Call once, before any channel is made.
void UsePrivateRuntimeFolder(QTemporaryDir &folder);

// Makes program the current program and writes the settings that reach the fixture's database.
void ForDatabase(TestDatabase &database, const QString &program);

// Makes program current, points the program folder at folder and writes only the connection kind.
void ForKind(const QString &folder, const QString &program, int kind);

// Writes one more key and makes the next configuration read see it.
void Set(const QString &section, const QString &key, const QString &value);

}
