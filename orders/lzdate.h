#pragma once

#include "orders/orderline.h"

// One temporary order, a line of LSYZD: the columns every order has and those of its own.
struct LzDate : OrderLine {
    QDateTime KYZSJ;
    QString KYZYS;
    QString HYXM;
    QString TSJC;
    QString YLZL;
    QString PS;
    float YL = 0;
    float JL = 0;
    float YPZL = 0;
    QString KCDW;
    int JRL = 0;
    QDateTime CLSJ;
    QString CLYS;
};
