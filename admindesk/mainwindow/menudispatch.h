#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What an item tile of the administration main window opens: the item codes of the workstation with
// the right each one asks, its condition and the owner its form gets. The program binds each code's
// form (Bind); a code without a row, or whose form is not bound, does nothing when clicked.
class MenuDispatch {
public:
    // Creates the code's form with the owner given, shows it modally and frees it.
    using Opener = std::function<void(QWidget *owner)>;

    // What the dispatch needs of the signed-in session, read by the main window when it is made.
    struct Context {
        QString card;              // the signed-in user's card number
        int conKind = 0;           // 1 the server database, 2 the local file
        bool hisInterface = false;
    };

    // Sets (or replaces) the form opened for the code.
    static void Bind(const QString &code, Opener opener);

    // Runs the item code: its rights check, its condition with the refusal message (caption "提示："),
    // then its opener with the main window or no owner as the code's row says.
    static void DispatchMenuItem(const QString &code, QWidget *mainWindow, const Context &context);

    // The codes of the workstation, in their order.
    static QStringList Codes();
    // True when a form is bound to the code.
    static bool IsBound(const QString &code);
    // Tests start from no bindings.
    static void Clear();
};
