#pragma once

#include <QDateTime>
#include <QString>

// The columns a long-term order (CQYZD) and a temporary order (LSYZD) both have; fields named after
// them. A null time is "zero".
struct OrderLine {
    QString ZYH;
    QString LOGNO;
    QString XSEBZ;
    QDateTime FLRQ;
    QString FLHS;
    int FLCS = 0;
    QString YZXM;
    QString ZL;
    QString ZKZL;
    QString ZXKS;
    QString YP;
    QString YF;
    QString JLDW;
    int DSYHH = 0;
    QString QT;
    QString BZ;
    QDateTime TZSJ;
    QString TZYS;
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
