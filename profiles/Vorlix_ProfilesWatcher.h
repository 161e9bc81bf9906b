#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class Vorlix_ProfilesDB;

// Tells when another process (vorlix-cli, a second window) has changed the profile store, so that
// a view can reload it. The settings file is replaced by a rename on every write, so its folder is
// watched; a change counts only when the file differs from what the store last read or wrote.
class Vorlix_ProfilesWatcher : public QObject
{
    Q_OBJECT

public:
    explicit Vorlix_ProfilesWatcher(const Vorlix_ProfilesDB *store, QObject *parent = nullptr);

Q_SIGNALS:
    void changedElsewhere();

private:
    void check();

    const Vorlix_ProfilesDB *store;
    QFileSystemWatcher watcher;
    // Lets a burst of file events (lock file, scratch file, rename) settle into one check.
    QTimer settle;
};
