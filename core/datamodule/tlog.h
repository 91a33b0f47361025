#pragma once

#include <QFile>

// The program's log file "LOG.DATE" in the program folder, opened for appending at start and kept
// open until the program ends. Nothing is written to it.
class TLog {
public:
    TLog();
    bool isOpen() const { return m_file.isOpen(); }
    QString fileName() const { return m_file.fileName(); }

private:
    QFile m_file;
};
