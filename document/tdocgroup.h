#pragma once

#include "document/tdockey.h"

#include <QString>
#include <QVector>

class TDataBase;

// The elements of one data group within a document.
struct TDocGroup {
    QString guid;
    QString DataGroupID;
    QString GroupName;
    int powerkindNo = 0;
    QVector<TDocKey> Keys;

    // Splits a stored tree text (an ASCII id directly followed by the Chinese name) at its first
    // character from U+0080 on; a text without one is left alone.
    void SetText(const QString &text);
    // A new Emr_Groups row; false when the insert failed (reported by the runner).
    bool Insert(TDataBase &db) const;
    // Writes type, name and permission into the existing row of guid.
    bool Update(TDataBase &db) const;
};
