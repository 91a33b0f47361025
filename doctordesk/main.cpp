#include "orders/openorders.h"
#include "placeholderextensions.h"
#include "programentry.h"

int main(int argc, char *argv[])
{
    PlaceholderExtensions::addCommand(QStringLiteral("btn_yz"), QStringLiteral("医嘱"),
                                      [](QWidget *window) { OpenOrderWindow(window); });
    return ProgramEntry::Run(argc, argv, QStringLiteral("doctordesk"));
}
