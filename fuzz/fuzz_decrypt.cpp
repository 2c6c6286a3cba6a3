// Decryption of arbitrary text: whatever a settings file or a user holds where a cipher text belongs.

#include <OstivShared/crypto.h>

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The warning for a foreign format version would flood the output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    Crypto::decryptToString(QString::fromLatin1(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
