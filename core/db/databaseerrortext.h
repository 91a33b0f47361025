#pragma once

#include "core/db/sqlstatement.h"

#include <QString>

// The sentences a database failure reaches users in: Chinese words naming what failed, then the
// driver's own text after a colon, so that the user can tell the office what went wrong and the
// office can still read the driver's reason.
namespace DatabaseErrorText {

// "<what>失败：<driver text>"; the driver text alone would say nothing to a user, so an empty
// one becomes "原因不明".
QString Sentence(const QString &what, const QString &driverText);

// The failure of one statement: what it did to which table ("保存到表“Emr_Brxx”失败：…",
// "读取表“EMR_YZ”失败：…"), read from the statement's own words. A value too long for its column
// names the column: the bound value longer than the column the driver names holds.
QString ForStatement(const QString &statement, const QString &driverText, const SqlParams &params = {});

// An outside database that could not be opened, named by the link the user knows it by
// ("打开检验数据库失败：unable to open database file").
QString ForOutsideLink(const QString &linkName, const QString &driverText);

}
