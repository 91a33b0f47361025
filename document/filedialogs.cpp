/*
 * Answers each picker from one process-wide responder when it holds a function, and otherwise runs
 * the matching static QFileDialog call. The single-path pickers take the first entry of the
 * responder's list, and an empty list becomes an empty string, which is also what Qt returns for a
 * cancelled dialog.
 */
#include "document/filedialogs.h"

#include <QDir>
#include <QFileDialog>

namespace {
FileDialogs::Responder &responder()
{
    // A function-local static is built on first use, so setResponder can be called before any
    // picker has run.
    static FileDialogs::Responder current;
    return current;
}
}

QStringList FileDialogs::openFiles(QWidget *owner, const QString &caption, const QString &folder,
                                   const QString &filter)
{
    if (responder())
        return responder()({Request::Kind::OpenFiles, caption, folder, filter});
    return QFileDialog::getOpenFileNames(owner, caption, folder, filter);
}

QString FileDialogs::folder(QWidget *owner, const QString &caption, const QString &folder)
{
    if (responder()) {
        const QStringList chosen = responder()({Request::Kind::Folder, caption, folder, QString()});
        return chosen.isEmpty() ? QString() : chosen.first();
    }
    return QFileDialog::getExistingDirectory(owner, caption, folder);
}

QString FileDialogs::openFile(QWidget *owner, const QString &caption, const QString &folder, const QString &filter)
{
    if (responder()) {
        const QStringList chosen = responder()({Request::Kind::OpenFile, caption, folder, filter, QString()});
        return chosen.isEmpty() ? QString() : chosen.first();
    }
    return QFileDialog::getOpenFileName(owner, caption, folder, filter);
}

QString FileDialogs::saveFile(QWidget *owner, const QString &caption, const QString &folder, const QString &filter,
                              const QString &fileName)
{
    if (responder()) {
        const QStringList chosen = responder()({Request::Kind::SaveFile, caption, folder, filter, fileName});
        return chosen.isEmpty() ? QString() : chosen.first();
    }
    // Folder "/tmp" with fileName "a.emr" starts the dialog at "/tmp/a.emr". QDir::filePath
    // returns an absolute fileName unchanged, so folder is then ignored.
    const QString start = fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
    return QFileDialog::getSaveFileName(owner, caption, start, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

void FileDialogs::setResponder(Responder r)
{
    responder() = std::move(r);
}
