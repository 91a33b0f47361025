/*
 * Picks the emrdb subcommand from the first argument and turns its outcome into an exit status.
 * For "create" that is 2 for a usage mistake, 1 when the database could not be made and 0 on
 * success; "create-his" gets the remaining arguments and supplies its own status.
 */
#include "tools/emrdb/createhis.h"
#include "tools/emrdb/createoptions.h"
#include "tools/emrdb/newdatabase.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = app.arguments().mid(1);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("create-his"))
        return CreateHis::Run(arguments.mid(1), out, err);
    if (arguments.isEmpty() || arguments.first() != QLatin1String("create")) {
        err << CreateOptions::usage();
        return 2;
    }
    arguments.removeFirst();

    CreateOptions options;
    QString error;
    if (!CreateOptions::parse(arguments, &options, &error)) {
        err << "emrdb: " << error << "\n" << CreateOptions::usage();
        return 2;
    }
    if (!NewDatabase::create(options, &error)) {
        err << "emrdb: " << error << "\n";
        return 1;
    }
    // The card is the only thing "create" writes to standard output. Errors and usage go to
    // standard error, so a script can capture the card alone.
    out << options.adminCard << "\n";
    return 0;
}
