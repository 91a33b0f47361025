#pragma once

#include <QString>

// A data group's text as the panels store and show it: stored texts end in ",", which is dropped
// for showing; a memo of nothing but blanks stores as no text.
namespace DataGroupText {

QString FromMemo(const QString &memo);
QString Shown(const QString &stored);

}
