#ifndef OSTIVSHARED_CRYPTO_P_H
#define OSTIVSHARED_CRYPTO_P_H

// Internal to the library and its tests; never installed.

#include "autotestexport_p.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace CryptoPrivate {
using RandomByteSource = quint8 (*)();

/**
 * Replaces where the random start byte of a cipher text comes from, so that a test can build
 * fixed cipher texts; null restores the system generator.
 */
OSTIVSHARED_AUTOTEST_EXPORT void setRandomByteSource(RandomByteSource source);

/**
 * The most a compressed cipher text may inflate to: stored settings are short texts, and a larger
 * payload (declared or actual) is refused like any other broken cipher text.
 */
constexpr int MaxInflatedSize = 1 << 20;

/**
 * The cipher text of @p payload (compressed or not, as @p flags say) with the CRC-16 when @p flags
 * ask for it: what encryptToString writes, and what tests and fuzzers build their inputs with.
 */
OSTIVSHARED_AUTOTEST_EXPORT QString seal(const QByteArray &payload, quint8 flags, quint8 startByte, quint64 key);
} // namespace CryptoPrivate

#endif
