#pragma once

#include "chart/ttwdatesub.h"

#include <QList>
#include <QString>

// One chart day as loaded for a week (a row of Emr_TwdDate with its time points).
struct TTwdDate {
    QString idNo;
    QString date;      // stored "yyyy-MM-dd"; the date-row label after TTWD::MakeDayLabels
    QString fulldate;  // the stored date once the labels are made
    QString xy1;
    QString xy2;
    QString edt_zyts;
    QString edt_Ryl;
    QString edt_YSL;
    QString edt_RLQT;
    QString edt_CLLL;
    QString edt_CLYLL;
    QString edt_CLQT;
    QString edt_DB;
    QString edt_TZ;
    QString edt_SSTS;
    QString edt_QT;
    QString edt_Hight;
    // The first layout's day values (nursedesk's older chart).
    QString zryl;  // total intake
    QString pc_db; // stools
    QString pc_nl; // urine, ml
    QString pc_qt; // other output
    QString ps;    // skin test
    QString qt;    // other
    QString tz;    // weight
    QString ssts;  // days after operation
    QList<Ttwdatesub> subs; // in hour order 4, 8, 12, 16, 20, 0
};
