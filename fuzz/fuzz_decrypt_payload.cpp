// Decryption of payloads sealed as the cipher writes them (the key chain, a right checksum or
// digest), so that the fuzzer gets past the integrity check into decompression and UTF-8.

#include "fuzzinput.h"
#include "helpers/crypto_p.h"
#include <OstivShared/crypto.h>

#include <cstddef>
#include <cstdint>

namespace {
constexpr quint64 DefaultKey = 0x5C21A7E94D03B86FULL;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const quint8 flags = input.byte() & 7;
    const quint8 start = input.byte();
    const QString text = Crypto::decryptToString(CryptoPrivate::seal(input.rest(), flags, start, DefaultKey));
    if (text.size() > CryptoPrivate::MaxInflatedSize)
        __builtin_trap(); // more than a payload may inflate to
    return 0;
}
