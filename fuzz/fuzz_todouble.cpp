// Numbers as users type them, with either decimal mark.

#include <OstivShared/sharedhelpers.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    bool ok = false;
    const double value = SharedHelpers::toDoubleEx(text, &ok);
    if (!ok && value != 0.0)
        __builtin_trap(); // a refused text reads as 0
    return 0;
}
