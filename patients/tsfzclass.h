#pragma once

#include <QString>

class TDataBase;

// A resident identity number taken apart: the 15-digit form is converted to 18 digits, the check
// character verified by ISO 7064 MOD 11-2 and the region named from table sfz.
class TSfzClass {
public:
    // True when the number is valid (check character and birth date right); the fields are then
    // filled, Region empty for a region table sfz lacks. False after the message "不是有效证件".
    bool Check(const QString &number, TDataBase &db);
    static bool VerifyCheckDigit(const QString &number18);
    static QString To18(const QString &number15);

    QString Region;
    QString BirthDate;  // "yyyy-MM-dd"
    QString Sequence;
    QString CheckChar;
    QString Sex;        // "男" or "女"

private:
    static QChar checkCharacter(const QString &first17);
    bool lookUp(TDataBase &db, int code);
};
