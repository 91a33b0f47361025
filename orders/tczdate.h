#pragma once

#include "orders/orderline.h"

// One long-term order, a line of CQYZD: the columns every order has and those of its own.
struct TCzDate : OrderLine {
    QDateTime KSSJ;
    QString KSYS;
    QDateTime FLJSRQ;
    QString HLJB;
    QString YS;
    QString BQ;
    QString TZHS;
    double YL = 0;
    double JL = 0;
};
