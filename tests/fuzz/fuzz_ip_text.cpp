// The IPv4 text helpers: whatever is typed or stored, an accepted address is four octets that
// read back to the same address.

#include "FuzzSupport.h"

#include "core/Vorlix_IPStringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    const Vorlix_IPStringUtils utils;

    bool ok = false;
    const QStringList parts = utils.split(text, ok);
    FUZZ_CHECK(ok == !parts.isEmpty());
    if (ok)
        FUZZ_CHECK(parts.size() == 4);

    const QList<int> octets = utils.toInt(text, ok);
    FUZZ_CHECK(ok == (octets.size() == 4));
    if (!ok)
        return 0;
    for (int octet : octets)
        FUZZ_CHECK(octet >= utils.minOctet() && octet <= utils.maxOctet());

    bool written = false;
    const QString again = utils.toString(octets.at(0), octets.at(1), octets.at(2), octets.at(3), written);
    FUZZ_CHECK(written);
    bool reread = false;
    FUZZ_CHECK(utils.toInt(again, reread) == octets);
    FUZZ_CHECK(reread);
    return 0;
}
