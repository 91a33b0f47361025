#pragma once

#include <QDateTime>
#include <QString>

// One temporary order, a line of LSYZD; fields named after its columns. A null time is "zero".
struct LzDate {
    QString ZYH;
    QString LOGNO;
    QString XSEBZ;
    int HH = 0;
    QDateTime KYZSJ;
    QString KYZYS;
    QDateTime FLRQ;
    QString FLHS;
    int FLCS = 0;
    QString YZXM;
    QString HYXM;
    QString TSJC;
    QString YLZL;
    QString ZL;
    QString ZKZL;
    QString ZXKS;
    QString QT;
    QString PS;
    QString YP;
    QString YF;
    float YL = 0;
    float JL = 0;
    QString JLDW;
    float YPZL = 0;
    QString KCDW;
    int DSYHH = 0;
    int JRL = 0;
    QString BZ;
    QDateTime CLSJ;
    QString CLYS;
    QString JJBZ;
    QString ZBBZ;
    QString XJBZ;
    QString ZT;
    QString YXBZ;
    QString XGSFXMBH;
    QString SYDS;
    QDateTime TZSJ;
    QString TZYS;
    bool EMR = false;
};
