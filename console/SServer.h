#pragma once

#include <QMetaType>
#include <QString>
#include <QTime>

// The server status record read from a status reply. Fields whose line is missing from a reply
// keep their defaults.
struct SServer
{
    QString name = QStringLiteral("UNKNOWN");
    QString ip = QStringLiteral("UNKNOWN");
    QString version = QStringLiteral("UNKNOWN");
    QString level = QStringLiteral("UNKNOWN");
    QString gameRules = QStringLiteral("UNKNOWN");
    int players = -1;
    int maxPlayers = -1;
    QTime timeRemaining = QTime(0, 0, 0, 0);
};

Q_DECLARE_METATYPE(SServer)
