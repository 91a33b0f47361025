#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// What a program adds to its placeholder main window before the login: commands in the command row
// and pages of the body. The frame links no subsystem; each program registers the windows of the
// subsystems it links, in its main function.
class PlaceholderExtensions {
public:
    struct Command {
        QString name;     // objectName of the button
        QString caption;
        std::function<void(QWidget *window)> run;
        // The right the signed-in user must hold (or another user grant through CheckPower) before
        // the command runs; empty for none.
        QString right;
    };
    struct Page {
        QString name;     // objectName of the page
        QString caption;  // tab caption
        std::function<QWidget *(QWidget *window)> make;
    };

    static void addCommand(const QString &name, const QString &caption, std::function<void(QWidget *window)> run,
                           const QString &right = QString());
    static void addPage(const QString &name, const QString &caption, std::function<QWidget *(QWidget *window)> make);
    static const QList<Command> &commands();
    static const QList<Page> &pages();
    // Tests start each case from no extensions.
    static void clear();
};
