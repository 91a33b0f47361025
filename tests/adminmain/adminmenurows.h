#pragma once

#include <QByteArray>
#include <QString>

class TestDatabase;

// Menu rows for the administration main window's tests and benchmarks.
namespace AdminMenuRows {

bool AddMenu(TestDatabase &db, const QString &id, const QString &name);
bool AddItem(TestDatabase &db, const QString &code, const QString &menu, const QString &name, bool visible = true,
             const QByteArray &image = QByteArray());
// count visible items of the menu, coded menu + two zero-filled digits from first on ("0101", …).
bool AddItems(TestDatabase &db, const QString &menu, int count, int first = 1);
// A BMP file's bytes of a square picture of the given side.
QByteArray BmpIcon(int side);

} // namespace AdminMenuRows
