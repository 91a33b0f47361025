#pragma once

#include <QString>

class TDataBase;

// The automatic saving of records in Emr_Gconfig row 1: on or off and the interval in minutes.
namespace AutosaveStore {

struct Setting {
    bool on = false;
    int minutes = 0;
};

Setting Read(TDataBase &db);
// Writes row 1, adding it when it is missing; false (error set) when the write failed.
bool Write(TDataBase &db, const Setting &setting, QString *error);

} // namespace AutosaveStore
