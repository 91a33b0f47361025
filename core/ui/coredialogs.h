#pragma once

// Binds the core's dialogs to the services that open them.
class CoreDialogs {
public:
    // The authorisation dialog of CheckPower and the operation-log viewer of TEmrRz::ShowLog.
    static void InstallAccessDialogs();
    // Those and the upgrade window of the login windows.
    static void Install();
};
