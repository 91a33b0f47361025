#pragma once

#include "tests/recordeditor/recordfixture.h"

#include <QString>

// The rows the main window's tests build their admissions from, on a RecordWorld.
namespace DoctorRows {

// One business category ("0100001") and an item of it; the item code is the category code and the id.
bool addItem(RecordWorld &world, int id, const QString &name);
// A chart day of an admission.
bool addChartDay(RecordWorld &world, const QString &idNo, const QString &zyh, int count, const QString &date);
// A change-trail row of a record.
bool addTrail(RecordWorld &world, const QString &zyh, int count, int recordNo);
bool addDataGroups(RecordWorld &world, const QString &zyh, int count, const QString &xml);
// The patient fields the panel shows.
bool setPatientField(RecordWorld &world, const QString &zyh, int count, const QString &column, const QVariant &value);

} // namespace DoctorRows
