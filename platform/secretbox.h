#pragma once

#include <QString>

// The "{protected}" form of connection passwords: AES-256-GCM under a key file of this
// installation ("emr.key" in the program folder, owner-only), created on first use.
namespace SecretBox {

inline constexpr const char *Marker = "{protected}";

bool isProtected(const QString &value);

// "{protected}" + base64(nonce | ciphertext | tag); empty when no key is available.
QString protect(const QString &plain);

// The plain text, or a null QString when the value is not protected, was made under
// another key, or is damaged.
QString unprotect(const QString &value);

}
