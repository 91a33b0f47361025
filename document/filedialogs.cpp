#include "document/filedialogs.h"

#include <QFileDialog>

namespace {
FileDialogs::Responder &responder()
{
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

void FileDialogs::setResponder(Responder r)
{
    responder() = std::move(r);
}
