#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "editor/nursing/Frm_edt_bl.h"
#include "frame/programentry.h"
#include "frame/programparts/programparts.h"
#include "qcdatagram/qcmessagesender.h"
#include "recorddesk/mainwindow/Frm_main.h"
#include "recorddesk/messages/Frm_Message_zk.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    ProgramServices services;
    services.dialogs = ProgramParts::Dialogs();
    // The template designers open the element-group editor with its designer.
    ProgramParts::AddGroupDesigner(services.dialogs);
    services.makeMainWindow = [] { return std::make_unique<Tfm_main>(); };
    // The record view's "质控消息发送". One sender for the program: a host name's look-up outlives the form.
    Tfm_Edt_Bl::SetQualityMessageHook([](QWidget *owner, const QString &record, const QString &count,
                                         const QString &zyh) {
        static QcMessageSender *sender = new QcMessageSender(qApp);
        bool ok = false;
        const int admission = count.trimmed().toInt(&ok);
        Tfm_Message_zk(owner, *DMod->DataBase, *sender, record, ok ? admission : 1, zyh, DMod->Person->GZKH).exec();
    });
    return ProgramEntry::Run(argc, argv, QStringLiteral("recorddesk"), services);
}
