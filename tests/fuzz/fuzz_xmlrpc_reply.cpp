// XML-RPC response bodies: read once, refused or turned into a value; never both silent.

#include "FuzzSupport.h"

#include "net/Vorlix_XmlDocument.h"
#include "net/Vorlix_XmlRpc.h"

#include <QVariant>

#include <cmath>

namespace {

void checkValue(const QVariant &value, int depth)
{
    FUZZ_CHECK(depth <= Vorlix_XmlRpc::kMaxDepth);
    switch (value.typeId()) {
    case QMetaType::Double:
        FUZZ_CHECK(std::isfinite(value.toDouble()));
        break;
    case QMetaType::QVariantList:
        for (const QVariant &item : value.toList())
            checkValue(item, depth + 1);
        break;
    case QMetaType::QVariantMap:
        for (const QVariant &item : value.toMap())
            checkValue(item, depth + 1);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = FuzzSupport::bytes(data, size);
    QString error;
    const QVariant value = Vorlix_XmlRpc::fromXmlRpcResponse(body, error);
    // Success is a value; a refusal always says why.
    if (error.isEmpty())
        FUZZ_CHECK(value.isValid());
    checkValue(value, 0);

    // A refused document keeps nothing of what it read, and says why.
    Vorlix_XmlDocument document;
    QString why;
    if (!document.read(body, Vorlix_XmlDocument::Encoding::Latin1, Vorlix_XmlRpc::limits(), why))
        FUZZ_CHECK(document.root() < 0 && !why.isEmpty());
    else
        FUZZ_CHECK(document.root() == 0 && why.isEmpty());
    return 0;
}
