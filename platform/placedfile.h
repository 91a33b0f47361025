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
    // Makes the temporary file, owner-only, and keeps it open for a writer that writes through
    // Device (e.g. as a transfer goes on); false when it cannot be made.
    bool Open();
    QFileDevice &Device() { return m_file; }
    QString FileName() const { return m_file.fileName(); }
    // Closes the temporary file when it is open and renames it over the target; false when that
    // fails. A writer through Device flushes first to know that every byte was written.
    bool Place();

private:
    QFileInfo m_target;
    QTemporaryFile m_file;
};
