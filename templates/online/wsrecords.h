#pragma once

#include <QString>

// The records the on-line template service answers with; every field is optional and reads as ""
// when the answer leaves it out.
struct WSKV {
    QString Key;
    QString Value;
    QString Seq;
};

struct WSTemplate {
    QString TName;
    QString TKind;
    QString TField;
    QString TAddDate;
    QString TClicks;
    QString LittlePicPath;
    QString BigPicPath;
    QString DownloadPath;

    // The part of the file name before its first "__"; empty when there is none.
    QString DisplayName() const
    {
        const int end = TName.indexOf(QLatin1String("__"));
        return end < 0 ? QString() : TName.left(end);
    }
};
