#ifndef OSTIVSHARED_CRYPTO_H
#define OSTIVSHARED_CRYPTO_H

#include "ostivshared_export.h"

#include <QString>

/**
 * Turns a text into printable cipher text and back: a random start byte, an XOR chain over the
 * eight bytes of a 64-bit key, zlib compression when it pays, and a CRC-16 that tells a damaged or
 * foreign cipher text. The byte format is fixed, so that every build reads what another wrote.
 *
 * This is obfuscation for stored settings (connection passwords and the like), not protection
 * against an attacker: the key ships with the library. It is read from the system-wide setting
 * "CryptoKey" of the organisation "Morvane", application "OstivShared" (a 64-bit number, decimal or
 * 0x-prefixed hexadecimal), and defaults to the key every earlier build used.
 *
 * Stateless and safe to call from any thread.
 */
class OSTIVSHARED_EXPORT Crypto
{
public:
    /** @return the Base64 text of a new cipher envelope; two calls give different texts. */
    static QString encryptToString(const QString &text);
    /**
     * @return the plain text, or an empty string when @p cipherText is not a valid cipher text
     * (a wrong format version also writes a warning). A compressed text that declares or inflates
     * to more than 1 MiB is refused the same way, so a forged cipher text cannot exhaust memory.
     */
    static QString decryptToString(const QString &cipherText);

private:
    Crypto() = delete;
    static quint64 getKey();
};

#endif
