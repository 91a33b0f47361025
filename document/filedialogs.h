#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The file and folder pickers of the document forms, answerable by tests as the message
// service is.
class FileDialogs {
public:
    struct Request {
        enum class Kind { OpenFiles, Folder };
        Kind kind = Kind::OpenFiles;
        QString caption;
        QString folder;  // where the dialog starts
        QString filter;
    };
    // The chosen paths; empty when cancelled.
    using Responder = std::function<QStringList(const Request &)>;

    static QStringList openFiles(QWidget *owner, const QString &caption, const QString &folder, const QString &filter);
    static QString folder(QWidget *owner, const QString &caption, const QString &folder);
    // Replaces the dialogs; an empty responder restores them.
    static void setResponder(Responder responder);
};
