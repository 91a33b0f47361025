/*
 * Encrypts text into a marked, printable form and back, with a key read from its file on each
 * call. protect tries to create the key file when it cannot load one, then encrypts under a fresh
 * nonce; unprotect only loads the key, decrypts and verifies the tag. Both report failure by a
 * null string. A protected value can be read only as long as the key file it was made under is
 * kept.
 */
#include "platform/secretbox.h"

#include "platform/programfolder.h"

#include <QByteArray>
#include <QFile>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
const QLatin1String kKeyFile("emr.key");

// Wipes the key from memory when it goes out of scope.
struct Key {
    QByteArray bytes;
    ~Key()
    {
        if (!bytes.isEmpty())
            OPENSSL_cleanse(bytes.data(), bytes.size());
    }
    bool valid() const { return bytes.size() == kKeyBytes; }
    const unsigned char *data() const { return reinterpret_cast<const unsigned char *>(bytes.constData()); }
};

QByteArray keyPath()
{
    return QFile::encodeName(ProgramFolder::file(kKeyFile));
}

bool readKey(int fd, Key *key)
{
    struct stat st;
    // The length must match exactly, so a truncated file is refused rather than used as a key.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != kKeyBytes)
        return false;
    // Takes group and other access away from a key file of our own; under another owner the mode
    // is left alone. Reading goes on even if the change fails.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && st.st_uid == geteuid())
        fchmod(fd, S_IRUSR | S_IWUSR);
    key->bytes.resize(kKeyBytes);
    return read(fd, key->bytes.data(), kKeyBytes) == kKeyBytes;
}

bool loadKey(Key *key)
{
    // O_NOFOLLOW refuses a symbolic link in place of the key file. The checks in readKey then
    // apply to the opened file itself, whatever happens to its name.
    const int fd = open(keyPath().constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool ok = readKey(fd, key);
    close(fd);
    return ok;
}

// O_EXCL makes two programs starting together agree on one key: the loser reads the
// winner's file.
bool createKey(Key *key)
{
    const int fd = open(keyPath().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        S_IRUSR | S_IWUSR);
    if (fd < 0)
        return loadKey(key);
    key->bytes.resize(kKeyBytes);
    // fsync puts the key's bytes on disk before a value is encrypted under them.
    bool ok = RAND_bytes(reinterpret_cast<unsigned char *>(key->bytes.data()), kKeyBytes) == 1
            && write(fd, key->bytes.constData(), kKeyBytes) == kKeyBytes && fsync(fd) == 0;
    close(fd);
    if (!ok) {
        // A half-written file would block later attempts: loadKey refuses its size and O_EXCL
        // refuses to replace it.
        unlink(keyPath().constData());
        key->bytes.clear();
    }
    return ok;
}

}

bool SecretBox::isProtected(const QString &value)
{
    return value.startsWith(QLatin1String(Marker));
}

QString SecretBox::protect(const QString &plain)
{
    Key key;
    // A key file that exists but cannot be used is not replaced, since createKey opens with
    // O_EXCL; the result is then null.
    if (!loadKey(&key) && !createKey(&key))
        return {};
    const QByteArray text = plain.toUtf8();
    // GCM output is as long as its input: 8 bytes of text take 12 + 8 + 16 = 36 bytes, which are
    // 48 base64 characters after the marker.
    QByteArray out(kNonceBytes + text.size() + kTagBytes, '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    auto *cipher = nonce + kNonceBytes;
    // GCM loses its protection when a nonce repeats under one key. With a random one, protecting
    // the same text twice gives different values, so compare plain texts, not protected ones.
    if (RAND_bytes(nonce, kNonceBytes) != 1)
        return {};
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1
            && EVP_EncryptUpdate(ctx, cipher, &len,
                                 reinterpret_cast<const unsigned char *>(text.constData()), text.size()) == 1
            && EVP_EncryptFinal_ex(ctx, cipher + len, &len) == 1
            && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, cipher + text.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    return QLatin1String(Marker) + QString::fromLatin1(out.toBase64());
}

QString SecretBox::unprotect(const QString &value)
{
    if (!isProtected(value))
        return {};
    const QByteArray encoded = value.mid(int(qstrlen(Marker))).toLatin1();
    // By default Qt skips characters that are not base64; here they make the value invalid. The
    // least size is 28 bytes, nonce and tag around no text.
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kNonceBytes + kTagBytes)
        return {};
    Key key;
    // The key is not created here, because a new key could not open an existing value.
    if (!loadKey(&key))
        return {};
    const QByteArray &in = decoded.decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(in.constData());
    const auto *cipher = nonce + kNonceBytes;
    const int cipherSize = in.size() - kNonceBytes - kTagBytes;
    QByteArray tag = in.right(kTagBytes);
    QByteArray plain(cipherSize, '\0');
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    // The tag is compared in the Final call, so what Update wrote is unverified until that
    // succeeds, and a failure wipes it.
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1
            && EVP_DecryptUpdate(ctx, out, &len, cipher, cipherSize) == 1
            && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1
            && EVP_DecryptFinal_ex(ctx, out + len, &len) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return {};
    }
    QString result = QString::fromUtf8(plain);
    OPENSSL_cleanse(plain.data(), plain.size());
    // Null means failure to callers, so a successful result must not be null.
    return result.isNull() ? QString(QLatin1String("")) : result;
}
