#pragma once

#include <QDateTime>
#include <QString>

// One long-term order, a line of CQYZD; fields named after its columns. A null time is "zero".
struct TCzDate {
    QString ZYH;
    QString LOGNO;
    QString XSEBZ;
    QDateTime KSSJ;
    QString KSYS;
    QDateTime FLRQ;
    QDateTime FLJSRQ;
    QString FLHS;
    int FLCS = 0;
    QString YZXM;
    QString HLJB;
    QString YS;
    QString BQ;
    QString ZL;
    QString ZKZL;
    QString ZXKS;
    QString YP;
    QString YF;
    double YL = 0;
    double JL = 0;
    QString JLDW;
    int DSYHH = 0;
    QString QT;
    QString BZ;
    QDateTime TZSJ;
    QString TZYS;
    QString TZHS;
    QString JJBZ;
    QString ZBBZ;
    QString XJBZ;
    QString ZT;
    QString YXBZ;
    QString XGSFXMBH;
    QString SYDS;
    int HH = 0;
    bool EMR = false;
};
