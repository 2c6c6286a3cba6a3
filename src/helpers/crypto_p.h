#ifndef OSTIVSHARED_CRYPTO_P_H
#define OSTIVSHARED_CRYPTO_P_H

// Internal to the library and its tests; never installed.

#include "ostivshared_export.h"

#include <QtGlobal>

namespace CryptoPrivate {
using RandomByteSource = quint8 (*)();

/**
 * Replaces where the random start byte of a cipher text comes from, so that a test can build
 * fixed cipher texts; null restores the system generator.
 */
OSTIVSHARED_EXPORT void setRandomByteSource(RandomByteSource source);
} // namespace CryptoPrivate

#endif
