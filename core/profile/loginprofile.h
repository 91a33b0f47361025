#pragma once

#include <QString>

// What differs between the programs' login windows. Read through current(), which follows
// ProgramProfile::current(), so a program (or a test) chooses it by choosing its program profile.
struct LoginProfile {
    enum class Updater {
        None,
        SelfmendOnFileElseUpdate, // the Access-file back end starts selfmend "0", the server Update
        UpdateOnServer,           // Update only with the server back end
        SelfmendAlways            // selfmend without parameter
    };
    enum class Upgrade {
        BothBackEnds,  // the program's own row of ver on either back end
        FileOnly,      // the program's own row, only with the Access-file back end
        FirstRow       // the first row of ver on either back end
    };

    QString caption;
    QString cardLabel;
    QString passwordLabel;
    QString nameLabel;
    QString refusal;            // the user may not log in to this program
    QString wrongPassword;
    QString firstStartTipKey;   // key of section TS that asks for the first-start tip; "" for none
    Updater updater = Updater::None;
    Upgrade upgrade = Upgrade::BothBackEnds;
    bool usesSkin = true;           // dressed by the brandskin plug-in
    bool remembersCard = false;     // LastLoginInfo/GZKH
    bool writesOperationLog = false;
    bool marksPresence = false;
    bool backupAtClose = false;     // automatic backup of the Access file when the window closes
    bool progressMessages = false;  // shows backup progress in the wait window
    bool passwordButton = false;    // "修改密码" on the login window
    bool savesRightsGroupFile = false; // the user's EMR_YHZB.qxs to "Data/temp.xml"
    bool enterMovesNext = false;    // Enter in the boxes moves on instead of logging in; on a button presses it
    bool enterOnButtonLogsIn = false; // Enter on either button logs in
    bool firstRunSettings = false;  // SQL_LINK/FirstRun opens the first-run settings
    bool backupAtCloseOnFlag = false; // backup of the Access file at close once automatic backup was chosen
    bool recoveryLink = false;      // "忘记工作口令?" and the maker's web-site label
    bool looksByFree = false;       // [Option] Free chooses the look: 0 standard, 1 plain, other the site's panel picture
    // Answers to the backup messages of the channel (1500 backed up, 1800 restored); "" for none.
    QString restoredText;

    // The password dialog.
    bool passwordNote = false;      // strength note under the new password
    bool passwordReset = false;     // "清空口令"
    QString passwordResetRight;     // the right "清空口令" asks for (CheckPower); "" for none
    bool passwordNurseForm = false; // hint line, closes after the check whatever its result
    QString passwordSuccess;        // "" shows no success message

    static LoginProfile forProgram(const QString &program);
    static LoginProfile current();
};
