#pragma once

#include <QStringList>

class QWidget;

// Opens "合并病历" modally for the inpatient number; true when it closed with "确  定", and then
// items holds the chosen record numbers in the chosen order. Refusing fewer than two is the
// caller's business.
bool ShowCombine(QWidget *parent, const QString &zhuYuanNo, QStringList *items);
