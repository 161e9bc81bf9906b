#pragma once

#include <QString>
#include <QStringList>

// The lines typed on the console's command line, newest last, at most kKeep, kept per profile
// in the settings store. Up and Down walk through them like a shell's history.
class Vorlix_CommandHistory
{
public:
    static constexpr int kKeep = 200;

    // Loads the lines of a profile (an empty name: connections made without one).
    void load(const QString &profile);
    // Adds a line (a repeat of the newest is not stored twice) and saves.
    void add(const QString &line);
    QStringList lines() const { return entries; }

    // The older or newer line from the walking position; current is what the line holds now,
    // given back when walking down past the newest.
    QString older(const QString &current);
    QString newer();
    void resetWalk();

    static QString settingKey(const QString &profile);

private:
    QString profileName;
    QStringList entries;
    int position = -1; // -1: not walking
    QString draft;
};
