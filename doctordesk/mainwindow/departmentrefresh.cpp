/*
 * Runs the department refresh synchronously: it shows a wait window, lets THisInterface import and
 * then update the patients of the logged-in person's department, and finally reloads the list.
 */
#include "doctordesk/mainwindow/departmentrefresh.h"

#include "core/access/cperson.h"
#include "core/datamodule/tdmod.h"
#include "frame/Frm_Waiting.h"
#include "patients/Frm_BrList.h"
#include "patients/his/thisinterface.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

void btn_brlbClick(QWidget *window)
{
    if (!DMod->HisInterface)
        return;
    Tfm_Waiting own(window);
    // Prefers the shared wait window; the local one stands in when there is none and goes away
    // with this call.
    Tfm_Waiting *waiting = fm_Waiting ? fm_Waiting : &own;
    waiting->Label1->setText(QStringLiteral("刷新科室病人，请稍候.."));
    waiting->ProgressBar1->show();
    waiting->show();
    // The work below blocks the event loop, so the window gets its chance to paint here.
    QCoreApplication::processEvents();
    {
        THisInterface link(*DMod->DataBase, DMod->ADoCon_Interface);
        link.ImportNewPatients(DMod->Person->DeptNo, waiting->ProgressBar1);
        link.UpdatePatients(DMod->Person->DeptNo, waiting->ProgressBar1);
    }
    // The list is optional, and it is reloaded after both steps so that it can show their results.
    if (auto *list = window->findChild<Tfm_BrList *>())
        list->RefreshList();
    waiting->hide();
}
