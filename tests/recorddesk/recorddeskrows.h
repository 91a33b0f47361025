#pragma once

#include <QString>
#include <QVariant>

class TestDatabase;

// The rows recorddesk's tests build their admissions' records, chart days and scores from.
namespace RecordDeskRows {

// A business category of code (7 characters) and sort order.
bool addCategory(TestDatabase &t, const QString &code, const QString &name, int sort);
// A business item of the category; its code is the category code and two digits of the id.
bool addItem(TestDatabase &t, const QString &category, int id, const QString &name);
// A doctor's record of the item for the admission.
bool addRecord(TestDatabase &t, int bh, int item, const QString &name, const QString &zyh, int count);
// days chart days of the admission.
bool addChartDays(TestDatabase &t, const QString &zyh, int count, int days);
bool addScore(TestDatabase &t, const QString &zyh, int count, double score, const QString &grade);
bool setField(TestDatabase &t, const QString &zyh, int count, const QString &column, const QVariant &value);

} // namespace RecordDeskRows
