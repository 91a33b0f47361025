#pragma once

#include <QString>

// One EMR_YAOPINDIRLIST row as the drug list keeps it.
struct TYanPinDate {
    QString id;
    QString paraid;   // "-1" for a top-level directory
    QString Dirname;
    QString theLevel;
};

// One EMR_YAOPINLIST row as the entry grid shows it.
struct DrugEntry {
    int id = 0;
    QString name;
    QString content;
};
