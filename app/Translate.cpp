/*
 * Thin wrappers over QCoreApplication::translate; the QString overload passes its key as UTF-8
 * bytes, which that call reads as UTF-8.
 */
#include "app/Translate.h"

#include <QCoreApplication>

QString translate(const char *context, const char *key)
{
    return QCoreApplication::translate(context, key);
}

QString translate(const char *context, const QString &key)
{
    const QByteArray utf8 = key.toUtf8();
    return QCoreApplication::translate(context, utf8.constData());
}
