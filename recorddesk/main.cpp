#include "chart/chartlauncher.h"
#include "frame/placeholderextensions.h"
#include "frame/programentry.h"

int main(int argc, char *argv[])
{
    PlaceholderExtensions::addCommand(QStringLiteral("btn_twd"), QStringLiteral("体温单"), [](QWidget *window) {
        ChartLauncher::OpenChart(window, ChartLauncher::Mode::Hosted);
    });
    return ProgramEntry::Run(argc, argv, QStringLiteral("recorddesk"));
}
