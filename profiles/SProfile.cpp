/*
 * Builds a profile from its five connection fields and compares two profiles by name alone,
 * ignoring every other field.
 */
#include "profiles/SProfile.h"

SProfile::SProfile(const QString &name, const QString &host, const QString &password,
                   quint16 game_port, quint16 http_port)
    : name(name)
    , host(host)
    , password(password)
    , game_port(game_port)
    , http_port(http_port)
{
}

bool SProfile::operator==(const SProfile &other) const
{
    return name == other.name;
}
