#pragma once

#include <QByteArray>

// PBKDF2 with HMAC-SHA-256 (RFC 8018), the derivation of the stored password form.
class Pbkdf2Sha256 {
public:
    // keyBytes bytes of derived key; empty when iterations or keyBytes is below 1.
    static QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations, int keyBytes);
};
