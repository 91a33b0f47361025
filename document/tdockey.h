#pragma once

#include <QString>
#include <QStringList>

// One data element of a document; the editor item that shows it carries GUID as its tag.
struct TDocKey {
    QString GUID;
    QString DateGroupNo;
    QString kind;
    bool Must = false;
    bool IsMutile = false;
    QStringList values;
    QString DefineStr;
    QString DateFiled;
    QString TimeFormate;
    QString DateFiledTimeFormate;
    QString SplitStr;
    QString resulttext;
    QString BdsKind;
    QStringList bdsvalues;
    QString fontname;
    int fontsize = 0;
    double fontcolor = 0;  // a Windows colour value (0x00BBGGRR) held as a number
    bool ShowLine = false;

    bool operator==(const TDocKey &other) const;
};
