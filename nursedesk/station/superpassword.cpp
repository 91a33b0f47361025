/*
 * Guards protected forms with a password checked against the rows of Emr_SuperPassWord.
 * AskAdministrator prompts for it and leaves the decision to Matches, which accepts the first row
 * that fits and converts a plain one on the way.
 */
#include "nursedesk/station/superpassword.h"

#include "core/access/cemrerror.h"
#include "core/db/tdatabase.h"
#include "core/db/tquery.h"
#include "core/password/workpassword.h"

#include <QInputDialog>
#include <QLineEdit>

namespace SuperPassword {

bool Matches(TDataBase &db, const QString &entered)
{
    TQuery rows;
    const int count = db.ExecSql(rows, QStringLiteral("select id, password from Emr_SuperPassWord order by id"));
    // The password may fit any row, so a mismatch moves on to the next. An empty table skips the
    // loop and refuses every password.
    for (int i = 0; i < count; ++i) {
        rows.Seek(i);
        const PasswordMatch match = MatchWorkPassword(rows.AsString(QStringLiteral("password")), entered);
        if (match == PasswordMatch::NoMatch)
            continue;
        if (match == PasswordMatch::PlainMatch) {
            // The rewrite has its own query, because rows is still needed for the id. Its outcome
            // is not tested, so the match stands either way.
            TQuery update;
            db.ExecSql(update, QStringLiteral("update Emr_SuperPassWord set password = :password where id = :id"),
                       {{QStringLiteral(":password"), MakeStoredPassword(entered)},
                        {QStringLiteral(":id"), rows.AsInteger(QStringLiteral("id"))}},
                       false);
        }
        return true;
    }
    return false;
}

bool AskAdministrator(QWidget *owner, TDataBase &db)
{
    QInputDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("suiInputDialog1"));
    dialog.setWindowTitle(QStringLiteral("提示"));
    dialog.setLabelText(QStringLiteral("请输入管理员密码"));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.setTextValue(QString());
    // Cancelling returns before the check, so the user sees no message about a wrong password.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (Matches(db, dialog.textValue()))
        return true;
    CEmrError::ShowError(QStringLiteral("错误："), QStringLiteral("您输入的密码不正确！"));
    return false;
}

} // namespace SuperPassword
