#pragma once

#include <QString>

// The catalogue text for (context, key) when the compiled-in catalogue has one, else the key.
QString translate(const char *context, const char *key);
QString translate(const char *context, const QString &key);
