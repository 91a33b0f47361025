#include "programentry.h"

#include "document/Frm_datagroupdaocr.h"
#include "placeholderextensions.h"

int main(int argc, char *argv[])
{
    PlaceholderExtensions::addCommand(QStringLiteral("btn_datagroupdaocr"), QStringLiteral("典型病例导入导出"),
                                      [](QWidget *window) { Tfm_datagroupdaocr(window).exec(); });
    return ProgramEntry::Run(argc, argv, QStringLiteral("doctordesk"));
}
