#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A profile store in the test's private settings file, written and read behind the store's back.
namespace TestSupport {

class ProfileStoreFixture
{
public:
    // Identity, catalogue and application context (logger to the console and the log file).
    static void startFrame();

    // Removes every profile key and the master key file.
    static void reset();

    // Writes the index list and the given lines (index -> line) as an earlier run would have.
    static void writeStore(const QString &indexes, const QMap<uint, QString> &lines);

    static void setValue(const QString &key, const QString &value);
    static void removeValue(const QString &key);
    static bool contains(const QString &key);
    static QString value(const QString &key);
    static QString line(uint index) { return value(QStringLiteral("PROFILE_N_%1").arg(index)); }
    static QStringList fields(uint index);

    static QString settingsPath();
    static QString keyFilePath();
    // What is on disk right now.
    static QString settingsFileText();
    static QString logFileText();
};

} // namespace TestSupport
