/*
 * Reads a name file into the names to send, the refused lines and a count of repeats. read checks
 * that the path is a regular file and reads at most one byte past the limit, then hands the bytes
 * to parse. parse splits the lines, decodes each one and screens it. Both functions start by
 * emptying the three results, so a failure leaves nothing behind.
 */
#include "console/Vorlix_NameList.h"

#include "console/Vorlix_ConsoleCommands.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

bool Vorlix_NameList::read(const QString &fileName, QString *error)
{
    names.clear();
    refused.clear();
    duplicates = 0;
    // A pipe or a device could block the reader or never end.
    const QFileInfo info(fileName);
    if (!info.exists()) {
        *error = QStringLiteral("'%1' does not exist").arg(fileName);
        return false;
    }
    if (!info.isFile()) {
        *error = QStringLiteral("'%1' is not a regular file").arg(fileName);
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read '%1': %2").arg(fileName, file.errorString());
        return false;
    }
    // One byte past the limit tells a file that is too large, whatever its size claims.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    // kMaxBytes is 1024 * 1024, so the message reports 1024 KiB.
    if (bytes.size() > kMaxBytes) {
        *error = QStringLiteral("'%1' is larger than %2 KiB: split it").arg(fileName).arg(kMaxBytes / 1024);
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot read '%1': %2").arg(fileName, file.errorString());
        return false;
    }
    return parse(bytes, error);
}

bool Vorlix_NameList::parse(const QByteArray &bytes, QString *error)
{
    names.clear();
    refused.clear();
    duplicates = 0;
    if (bytes.size() > kMaxBytes) {
        *error = QStringLiteral("The list is larger than %1 KiB: split it").arg(kMaxBytes / 1024);
        return false;
    }

    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);

    QSet<QString> seen;
    int lineNumber = 0;
    while (!rest.isEmpty()) {
        // Lines are counted before anything is skipped, blank and comment lines included, so a
        // refusal names the file's own line.
        ++lineNumber;
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView raw = end < 0 ? rest : rest.first(end);
        // A final line without a line end is taken whole, and a file that ends in a line end
        // yields no empty extra line.
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (raw.endsWith('\r'))
            raw.chop(1);

        // A fresh decoder for each line keeps a bad byte sequence from spilling into the next
        // line's decoding.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(raw);
        if (decoder.hasError()) {
            refused.append({lineNumber, Vorlix_ConsoleCommands::printable(text), QStringLiteral("not UTF-8 text")});
            continue;
        }
        // As the manual name fields take it.
        const QString name = text.simplified();
        // The '#' test comes after simplifying, so "  # note" is a comment too.
        if (name.isEmpty() || name.startsWith(QLatin1Char('#')))
            continue;
        const QString problem = Vorlix_ConsoleCommands::argumentProblem(name);
        if (!problem.isEmpty()) {
            refused.append({lineNumber, Vorlix_ConsoleCommands::printable(name), problem});
            continue;
        }
        // Names are told apart exactly, letter case included.
        if (seen.contains(name)) {
            ++duplicates;
            continue;
        }
        // Only distinct accepted names count toward the limit; the first name past 10000 empties
        // every result.
        if (names.size() >= kMaxNames) {
            names.clear();
            refused.clear();
            duplicates = 0;
            *error = QStringLiteral("The list holds more than %1 names: split it").arg(kMaxNames);
            return false;
        }
        seen.insert(name);
        names.append(name);
    }
    return true;
}

QStringList Vorlix_NameList::refusalLines() const
{
    QStringList lines;
    // Each line carries only the line number and the reason, not the refused text.
    for (const Refusal &refusal : refused)
        lines << QStringLiteral("line %1: %2").arg(refusal.line).arg(refusal.reason);
    return lines;
}
