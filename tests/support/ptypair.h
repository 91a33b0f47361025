#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair standing in for a serial card reader: the reader opens the terminal's
// device, the test writes the reader's bytes into the other side.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString device() const { return m_device; }
    // All bytes written; false on a failure.
    bool write(const QByteArray &bytes);

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_device;
};
