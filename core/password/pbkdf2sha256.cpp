#include "core/password/pbkdf2sha256.h"

// Each iteration hashes one 32-byte value under keys whose first block is already compressed, so
// it costs exactly two block compressions. Only the low-level SHA-256 calls give a compression of
// a prepared block; the generic HMAC copies and frees contexts in every iteration and doubles
// the cost of a login check.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <cstring>

namespace {
constexpr int blockBytes = SHA256_CBLOCK;
constexpr int digestBytes = SHA256_DIGEST_LENGTH;

// The key's inner and outer pads, each compressed as the first block of its hash.
struct HmacKey {
    SHA256_CTX inner;
    SHA256_CTX outer;
};

void prepareKey(const QByteArray &password, HmacKey &key)
{
    unsigned char block[blockBytes] = {};
    if (password.size() > blockBytes)
        SHA256(reinterpret_cast<const unsigned char *>(password.constData()), password.size(), block);
    else
        std::memcpy(block, password.constData(), password.size());
    unsigned char pad[blockBytes];
    for (int i = 0; i < blockBytes; ++i)
        pad[i] = block[i] ^ 0x36;
    SHA256_Init(&key.inner);
    SHA256_Update(&key.inner, pad, blockBytes);
    for (int i = 0; i < blockBytes; ++i)
        pad[i] = block[i] ^ 0x5c;
    SHA256_Init(&key.outer);
    SHA256_Update(&key.outer, pad, blockBytes);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);
}

// The digest of a compressed state, big-endian.
void writeState(const SHA256_CTX &state, unsigned char *digest)
{
    for (int i = 0; i < 8; ++i) {
        const SHA_LONG word = state.h[i];
        digest[4 * i] = static_cast<unsigned char>(word >> 24);
        digest[4 * i + 1] = static_cast<unsigned char>(word >> 16);
        digest[4 * i + 2] = static_cast<unsigned char>(word >> 8);
        digest[4 * i + 3] = static_cast<unsigned char>(word);
    }
}

// HMAC of the salt and the block number: the first value of one output block.
void firstValue(const HmacKey &key, const QByteArray &salt, quint32 blockNumber, unsigned char *value)
{
    const unsigned char number[4] = {static_cast<unsigned char>(blockNumber >> 24),
                                     static_cast<unsigned char>(blockNumber >> 16),
                                     static_cast<unsigned char>(blockNumber >> 8),
                                     static_cast<unsigned char>(blockNumber)};
    SHA256_CTX state = key.inner;
    SHA256_Update(&state, salt.constData(), salt.size());
    SHA256_Update(&state, number, sizeof number);
    SHA256_Final(value, &state);
    state = key.outer;
    SHA256_Update(&state, value, digestBytes);
    SHA256_Final(value, &state);
    OPENSSL_cleanse(&state, sizeof state);
}

// XOR of every value of one output block; value holds the first on entry.
void foldIterations(const HmacKey &key, int iterations, unsigned char *value, unsigned char *result)
{
    std::memcpy(result, value, digestBytes);
    // A 32-byte message after the key's block: padding and the length of 96 bytes in bits.
    unsigned char message[blockBytes] = {};
    std::memcpy(message, value, digestBytes);
    message[digestBytes] = 0x80;
    message[blockBytes - 2] = 0x03;
    SHA256_CTX state;
    for (int i = 1; i < iterations; ++i) {
        state = key.inner;
        SHA256_Transform(&state, message);
        writeState(state, message);
        state = key.outer;
        SHA256_Transform(&state, message);
        writeState(state, message);
        for (int b = 0; b < digestBytes; ++b)
            result[b] ^= message[b];
    }
    OPENSSL_cleanse(message, sizeof message);
    OPENSSL_cleanse(&state, sizeof state);
}
}

QByteArray Pbkdf2Sha256::derive(const QByteArray &password, const QByteArray &salt, int iterations, int keyBytes)
{
    if (iterations < 1 || keyBytes < 1)
        return QByteArray();
    HmacKey key;
    prepareKey(password, key);
    QByteArray derived(keyBytes, Qt::Uninitialized);
    unsigned char value[digestBytes];
    unsigned char block[digestBytes];
    for (int offset = 0, number = 1; offset < keyBytes; offset += digestBytes, ++number) {
        firstValue(key, salt, static_cast<quint32>(number), value);
        foldIterations(key, iterations, value, block);
        std::memcpy(derived.data() + offset, block, std::min(digestBytes, keyBytes - offset));
    }
    OPENSSL_cleanse(&key, sizeof key);
    OPENSSL_cleanse(value, sizeof value);
    OPENSSL_cleanse(block, sizeof block);
    return derived;
}
