#pragma once

#include <QDateTime>
#include <QString>

// A date and time of an admission as the patient panels and lists show it: "yyyy-MM-dd HH:mm", the
// date alone at midnight, empty for none.
QString AdmissionTimeText(const QDateTime &when);
