/*
 * Builds the login settings of a program from its name. Values common to the programs are set
 * first, then the branch for the name overrides some of them, so the order matters. An unknown
 * name keeps the common values. The profile is returned by value and built afresh on each call, so
 * changing one copy affects no other.
 */
#include "core/profile/loginprofile.h"

#include "core/profile/programprofile.h"

LoginProfile LoginProfile::forProgram(const QString &program)
{
    LoginProfile p;
    p.cardLabel = QStringLiteral("工作卡号:");
    p.passwordLabel = QStringLiteral("工作口令:");
    p.nameLabel = QStringLiteral("工作人员:");
    p.wrongPassword = QStringLiteral("您输入的用户密码不正确！");
    p.upgrade = Upgrade::FileOnly;
    p.updater = Updater::UpdateOnServer;
    p.enterMovesNext = true;
    p.passwordSuccess = QStringLiteral("密码修改成功！");
    // Names are compared exactly, including case: "DoctorDesk" would match no branch.
    if (program == QLatin1String("doctordesk")) {
        p.caption = QStringLiteral("EMR电子病历平台");
        p.cardLabel = QStringLiteral("工号:");
        p.passwordLabel = QStringLiteral("密码:");
        p.nameLabel = QStringLiteral("姓名:");
        p.refusal = QStringLiteral("您没有权限登录医生工作站！");
        p.wrongPassword = QStringLiteral("您输入的工作口令不正确！");
        p.firstStartTipKey = QStringLiteral("YSGZZ_DLTS");
        p.updater = Updater::SelfmendOnFileElseUpdate;
        p.upgrade = Upgrade::BothBackEnds;
        p.remembersCard = true;
        p.writesOperationLog = true;
        p.marksPresence = true;
        p.backupAtClose = true;
        p.progressMessages = true;
        // Switches off the common value set above, as the nursedesk branch does too.
        p.enterMovesNext = false;
        p.passwordNote = true;
    } else if (program == QLatin1String("admindesk")) {
        p.passwordReset = true;
        // Clearing a password signs its owner in with the empty one: a right of the rights keeper.
        p.passwordResetRight = QStringLiteral("权限维护权限");
        p.restoredText = QStringLiteral("还原数据库成功！");
        p.passwordSuccess = QStringLiteral("口令设置成功！");
        p.caption = QStringLiteral("电子病历系统管理工作站");
        p.refusal = QStringLiteral("您没有权限登录系统管理工作站！");
        p.firstStartTipKey = QStringLiteral("XTGZZ_DLTS");
    } else if (program == QLatin1String("recorddesk")) {
        p.caption = QStringLiteral("电子病历病案管理工作站");
        p.refusal = QStringLiteral("您没有权限登录病案管理工作站！");
        p.passwordButton = true;
        p.savesRightsGroupFile = true;
    } else if (program == QLatin1String("warddesk")) {
        p.caption = QStringLiteral("电子病历护士工作站");
        p.refusal = QStringLiteral("您没有权限登录护士工作站！");
    } else if (program == QLatin1String("nursedesk")) {
        p.caption = QStringLiteral("电子病历个人版");
        p.wrongPassword = QStringLiteral("您输入的工作口令不正确！");
        // Copies the text just assigned, so a refused user reads the same message as one with a
        // wrong password. Placed before that assignment, it would pick up the common text instead.
        p.refusal = p.wrongPassword;
        p.updater = Updater::SelfmendAlways;
        p.upgrade = Upgrade::FirstRow;
        p.usesSkin = false;
        p.enterMovesNext = false;
        p.enterOnButtonLogsIn = true;
        p.passwordNurseForm = true;
        p.firstRunSettings = true;
        p.backupAtCloseOnFlag = true;
        p.recoveryLink = true;
        p.looksByFree = true;
        p.restoredText = QStringLiteral("还原数据库成功！请退出软件，重新运行电子病历");
        // Removes the common success text, leaving this program with an empty one; the other
        // branches keep it or set their own.
        p.passwordSuccess.clear();
    }
    return p;
}

LoginProfile LoginProfile::current()
{
    // The name comes from the current program profile at the time of the call, so that profile has
    // to be settled before this is used.
    return forProgram(ProgramProfile::current().program);
}
