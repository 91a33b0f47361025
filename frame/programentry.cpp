/*
 * Sets up the process-wide services, then runs the data module and the login window and turns the
 * way they ended into an exit status. Run installs what the later steps rely on and catches
 * whatever Start throws; Start owns the objects that live for one session and lends some of them
 * out through global pointers. The order of declarations matters, because locals are destroyed in
 * reverse: the data module is made first and goes last.
 */
#include "frame/programentry.h"

#include "core/access/temrrz.h"
#include "core/backup/backup.h"
#include "core/datamodule/td_appdata.h"
#include "core/datamodule/tdatexml.h"
#include "core/datamodule/tdmod.h"
#include "core/datamodule/tlog.h"
#include "core/profile/programprofile.h"
#include "core/ui/coredialogs.h"
#include "core/widgets/dialogkeys.h"
#include "frame/Frm_login.h"
#include "frame/chinesetext.h"
#include "frame/messageboxpresenter.h"
#include "frame/programservices.h"
#include "frame/rvactionsresource.h"
#include "frame/skinsheet.h"
#include "pageeditor/editoractions.h"
#include "pageeditor/pageeditor.h"
#include "platform/messageservice.h"

#include <QApplication>
#include <exception>
#include <memory>

int ProgramEntry::Run(int &argc, char **argv, const QString &program, const ProgramServices &services)
{
    // Qt keeps a reference to argc, which is why it is passed by reference all the way from the
    // caller.
    QApplication app(argc, argv);
    ChineseText::Install(app);
    DialogKeys::InstallPolicy(app);
    // Must come before any step that reads the current profile, such as the log choice below and
    // the message captions.
    ProgramProfile::setCurrent(ProgramProfile::forProgram(program));
    MessageBoxPresenter::Install();
    CoreDialogs::Install();
    TEmrRz::Install();
    // The module does not exist yet, so a function is installed that looks it up on each call and
    // gives null while there is none.
    Backup::Install([] { return DMod ? DMod->DataBase.get() : nullptr; });
    DocumentDialogs::Install(services.dialogs);
    const ProgramProfile &profile = ProgramProfile::current();
    // No display name: the platform would append it to every window's caption.
    QApplication::setApplicationName(profile.program);
    SkinSheet::Apply();

    // Declared outside the try block so that the log outlives the session and is still there while
    // an error is being reported.
    std::unique_ptr<TLog> log;
    if (profile.keepsLog)
        log = std::make_unique<TLog>();
    try {
        return Start(services);
    } catch (const std::exception &error) {
        MessageService::inform(profile.title, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        MessageService::inform(profile.title, QString());
    }
    return 1;
}

// Any status other than Started becomes the exit status as it is, before a login window is made.
int ProgramEntry::Start(const ProgramServices &services)
{
    const ProgramProfile &profile = ProgramProfile::current();
    TDMod dataModule;
    const int status = dataModule.Start();
    if (status != TDMod::Started)
        return status;

    std::unique_ptr<TD_APPDATA> appData;
    if (profile.entryCreatesAppData) {
        appData = std::make_unique<TD_APPDATA>();
        // The global only borrows the object; the unique_ptr owns it. Programs whose profile does
        // not ask for it get none from here.
        D_APPDATA = appData.get();
    }
    std::unique_ptr<TDateXML> dateXml;
    if (profile.entryCreatesDateXml) {
        dateXml = std::make_unique<TDateXML>();
        DateXML = dateXml.get();
    }

    // Every program keeps one stock action set for its editors; it acts on no editor until one is set.
    EditorActions actions;
    rvActionsResource = &actions;

    int result = 0;
    {
        Tfm_login login(services);
        // As the main form the login window is shown without blocking and the application's event
        // loop gives the result; otherwise its own modal loop runs and the result stays 0.
        if (profile.loginIsMainForm) {
            login.show();
            result = QApplication::exec();
        } else {
            login.exec();
        }
        // Checked last, so it overrides the event loop's result.
        if (login.Ended())
            result = TDMod::LoginWindowEnded;
    }
    // A backup or restore started from a window may still run: it must end before the data module
    // and the application go.
    Backup::WaitForRunning();
    // The globals are cleared while their objects still exist, so that destructors running after
    // the return find null and not a dangling pointer.
    rvActionsResource = nullptr;
    DateXML = nullptr;
    D_APPDATA = nullptr;
    return result;
}
