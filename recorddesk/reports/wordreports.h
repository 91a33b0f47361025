#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QMenu;
class QWidget;

// The medical-record office's report forms: documents of the hospital's own, one per report, named
// after it, in the folder "报表" of the program folder. A choice opens the document with the
// desktop's handler for it; nothing is filled in or written. A missing document or a handler that
// refuses it ends the choice quietly.
namespace WordReports {

// The eleven reports in the menu's order.
QStringList Captions();
// <program folder>/报表/<caption>.doc
QString PathOf(const QString &caption);
// Opens the caption's document; false when it is missing or the handler refused it.
bool Open(const QString &caption);
// The menu of the reports, items N14 to N24.
QMenu *MakeMenu(QWidget *parent);

// What hands a document to the desktop (QDesktopServices::openUrl unless a test set another); an
// empty opener restores it. True when the handler took it.
using Opener = std::function<bool(const QUrl &url)>;
void SetOpener(Opener opener);

} // namespace WordReports
