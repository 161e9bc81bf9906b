// Update manifests: every body ends the check with exactly one result, and a later body changes
// nothing.

#include "FuzzSupport.h"

#include "update/Vorlix_Updater.h"

#include <QMetaObject>
#include <QSignalSpy>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QByteArray manifest = FuzzSupport::bytes(data, size);

    Vorlix_Updater updater;
    QSignalSpy upToDate(&updater, &Vorlix_Updater::upToDate);
    QSignalSpy cant(&updater, &Vorlix_Updater::cantCheckForUpdate);
    // The body as the transport hands it over, twice: the second must be ignored.
    FUZZ_CHECK(QMetaObject::invokeMethod(&updater, "receivedData", Qt::DirectConnection, Q_ARG(QByteArray, manifest)));
    FUZZ_CHECK(QMetaObject::invokeMethod(&updater, "receivedData", Qt::DirectConnection, Q_ARG(QByteArray, manifest)));
    FUZZ_CHECK(upToDate.count() + cant.count() == 1);
    FUZZ_CHECK(updater.progress() == 100);
    return 0;
}
