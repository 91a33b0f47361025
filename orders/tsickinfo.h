#pragma once

#include <QString>

// The patient header of the order window.
struct TSickinfo {
    QString PatientName;
    QString InpatientNo;
    QString Sex;
    int AdmissionCount = 0;
    QString DeptName;
    QString Ward;
    QString AgeYears;
};
