#pragma once

#include <QString>

class QWidget;
class TDataBase;

// The administrator lock of the station's protected forms: the super passwords of
// Emr_SuperPassWord in their one-way form.
namespace SuperPassword {

// True when a row holds the entered password. A row that still holds it in plain text is rewritten in
// the one-way form; a failed rewrite leaves the row as it was and the password accepted.
bool Matches(TDataBase &db, const QString &entered);

// Asks "请输入管理员密码" (masked) and checks the answer; a wrong one is told "您输入的密码不正确！".
// False when the user cancelled or the password was wrong.
bool AskAdministrator(QWidget *owner, TDataBase &db);

} // namespace SuperPassword
