#pragma once

#include <QString>

// One document of the current admission as the main window's document tree holds it.
struct TMydate {
    QString ywhdflbh;   // business category code
    QString ywhdfl;     // business category name
    QString subbh;      // business item code
    QString submc;      // business item name
    QString blbh;       // record number
    QString blmc;       // record name
    QString ywyno;      // business item number of the record
    bool nursing = false; // a nursing record (EMR_NURSEHULI), not a doctor's record (EMR_BGBLB)
    bool placed = false;  // already shown under an item folder
};
