#pragma once

#include <QString>

struct ProgramServices;

// The program entry that the five programs share: the program's profile and title, the log, the
// data module and its start-up, then the login window, which runs the program until it closes. What
// the program plugs in comes with its services.
class ProgramEntry {
public:
    // The program's exit status: 0 after a normal run, the data module's start result when the
    // start-up ended the program before its login window, TDMod::LoginWindowEnded when the login
    // window ended it (missing skin plug-in, failed upgrade).
    static int Run(int &argc, char **argv, const QString &program, const ProgramServices &services);

private:
    static int Start(const ProgramServices &services);
};
