#pragma once

#include <QFileInfo>
#include <QString>
#include <QTemporaryFile>

// A file written whole under a private temporary name in its target's folder and only then renamed
// over the target, so that a failure leaves neither a half file nor a spoilt target. The temporary
// file is owner-only; it goes with the object unless Place put it in place.
class PlacedFile {
public:
    // prefix: what the temporary name starts with, before the target's file name.
    explicit PlacedFile(const QString &target, const QString &prefix = QStringLiteral("."));

    // Makes the empty temporary file, owner-only, for a writer that opens it by FileName; false
    // when it cannot be made.
    bool Create();
    QString FileName() const { return m_file.fileName(); }
    // Renames the temporary file over the target; false when that fails.
    bool Place();

private:
    QFileInfo m_target;
    QTemporaryFile m_file;
};
