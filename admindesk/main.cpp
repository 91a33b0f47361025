#include "frame/programentry.h"

int main(int argc, char *argv[])
{
    return ProgramEntry::Run(argc, argv, QStringLiteral("admindesk"));
}
