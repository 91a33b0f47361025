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
        enum class Kind { OpenFiles, Folder, OpenFile, SaveFile };
        Kind kind = Kind::OpenFiles;
        QString caption;
        QString folder;  // where the dialog starts
        QString filter;
        QString fileName{}; // the name a save dialog proposes
    };
    // The chosen paths; empty when cancelled.
    using Responder = std::function<QStringList(const Request &)>;

    static QStringList openFiles(QWidget *owner, const QString &caption, const QString &folder, const QString &filter);
    static QString folder(QWidget *owner, const QString &caption, const QString &folder);
    static QString openFile(QWidget *owner, const QString &caption, const QString &folder, const QString &filter);
    // The path to write; an existing file is the caller's question, not the dialog's.
    static QString saveFile(QWidget *owner, const QString &caption, const QString &folder, const QString &filter,
                            const QString &fileName);
    // Replaces the dialogs; an empty responder restores them.
    static void setResponder(Responder responder);
};
