/*
 * Builds the text of an HTTP request head from a method, a path, a version and an ordered list of
 * header fields. Field names are matched ignoring case in every lookup, replacement and removal,
 * and toByteArray() turns the whole head into Latin-1 lines.
 */
#include "net/Vorlix_HttpRequestHeader.h"

namespace {

// Converts to Latin-1 and deletes every CR and LF, so "a\r\nb" becomes "ab". toByteArray() passes
// the method, the path and each field name and value through it.
QByteArray oneLine(const QString &text)
{
    QByteArray bytes = text.toLatin1();
    bytes.replace('\r', QByteArray()).replace('\n', QByteArray());
    return bytes;
}

} // namespace

Vorlix_HttpRequestHeader::Vorlix_HttpRequestHeader(const QString &method, const QString &path,
                                                   int majorVersion, int minorVersion)
    : m_method(method)
    , m_path(path)
    , m_major(majorVersion)
    , m_minor(minorVersion)
{
}

// Only the first matching field changes; a new name is appended after all earlier fields.
void Vorlix_HttpRequestHeader::setValue(const QString &name, const QString &value)
{
    for (auto &field : fields) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0) {
            field.second = value;
            return;
        }
    }
    fields.append(qMakePair(name, value));
}

QString Vorlix_HttpRequestHeader::value(const QString &name) const
{
    for (const auto &field : fields) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second;
    }
    return QString();
}

bool Vorlix_HttpRequestHeader::hasKey(const QString &name) const
{
    for (const auto &field : fields) {
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Vorlix_HttpRequestHeader::removeValue(const QString &name)
{
    // Removes every field with this name, not just the first.
    fields.removeIf([&name](const QPair<QString, QString> &field) {
        return field.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

QByteArray Vorlix_HttpRequestHeader::toByteArray() const
{
    QByteArray head = oneLine(m_method) + ' ' + oneLine(m_path) + " HTTP/"
                      + QByteArray::number(m_major) + '.' + QByteArray::number(m_minor) + "\r\n";
    for (const auto &field : fields)
        head += oneLine(field.first) + ": " + oneLine(field.second) + "\r\n";
    head += "\r\n";
    return head;
}
