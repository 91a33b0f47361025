#pragma once

#include <QString>
#include <QTime>

// One of the six time points of a chart day (a row of Erm_TwdSub).
struct Ttwdatesub {
    QString kb;       // oral temperature
    QString yb;       // axillary temperature
    QString gb;       // rectal temperature
    QString mb;       // pulse
    QString hx;       // respiration
    QString xl;       // heart rate
    QString htime;    // "4", "8", "12", "16", "20" or "0" (midnight, the day's last point)
    QString event;
    QString wljw;     // temperature after physical cooling
    QTime eventtime;  // time of day of the event; invalid when none
};
