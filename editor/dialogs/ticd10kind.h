#pragma once

#include <QString>

// One EMR_ICD10KIND row as the dictionary keeps it: every field as text, in the table's order.
struct TICD10kind {
    QString id;
    QString parentid;   // "-1" for a kind directly under a big kind
    QString KindName;
    QString kindheadpy;
    QString ICDRANGE;
    QString Bigkindcode;
};

// One EMR_ICD10BIGKIND row: a chapter, shown as a top node.
struct Icd10BigKind {
    QString code;
    QString name;
};

// One EMR_ICD10 row as the grid shows it.
struct Icd10Code {
    int id = 0;
    QString code;
    QString name;
    QString pinyin;
};
