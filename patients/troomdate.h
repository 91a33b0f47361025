#pragma once

#include <QString>

// One admission as the patient list holds it; texts are empty where the column is NULL.
struct TRoomDate {
    QString bed;
    QString name;
    QString zhuYuanNo;
    QString ruYuanCount;
    QString state;
    QString caseNo;
    QString age;
    QString diagnosis;
    QString sex;
    bool archived = false;
    QString doctorCard;
};
