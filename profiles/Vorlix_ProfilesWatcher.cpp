/*
 * Watches the store's folder and runs one check about 150 ms after the last event in a burst. The
 * check compares the store file's current stamp with the one the store last saw.
 */
#include "profiles/Vorlix_ProfilesWatcher.h"

#include "profiles/Vorlix_ProfilesDB.h"

#include <QFileInfo>

Vorlix_ProfilesWatcher::Vorlix_ProfilesWatcher(const Vorlix_ProfilesDB *store, QObject *parent)
    : QObject(parent)
    , store(store)
{
    settle.setSingleShot(true);
    settle.setInterval(150);
    connect(&settle, &QTimer::timeout, this, &Vorlix_ProfilesWatcher::check);
    // QTimer::start restarts a running timer, so each new event pushes the check back.
    connect(&watcher, &QFileSystemWatcher::directoryChanged, &settle, qOverload<>(&QTimer::start));
    watcher.addPath(QFileInfo(store->storePath()).absolutePath());
}

void Vorlix_ProfilesWatcher::check()
{
    if (Vorlix_ProfilesDB::fileStamp(store->storePath()) != store->storeStampSeen())
        Q_EMIT changedElsewhere();
}
