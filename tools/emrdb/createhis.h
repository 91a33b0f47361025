#pragma once

#include <QStringList>

class QTextStream;

// "emrdb create-his": a development HIS database on either back end, for the order window.
class CreateHis {
public:
    // The arguments after "create-his"; the process's exit status.
    static int Run(const QStringList &arguments, QTextStream &out, QTextStream &err);
    static QString usage();
};
