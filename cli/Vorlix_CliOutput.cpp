#include "cli/Vorlix_CliOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

bool isControl(char16_t c)
{
    // C0 is 0x00 to 0x1f, DEL is 0x7f and C1 is 0x80 to 0x9f; tab and line feed count as control
    // characters too.
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

} // namespace

QString Vorlix_CliOutput::terminalSafe(const QString &text, bool keepLineBreaks)
{
    // A first pass counts the escapes. Text without any is returned as it is, and the second pass
    // can reserve its size exactly.
    qsizetype unsafe = 0;
    for (const QChar c : text) {
        if (isControl(c.unicode()) && !(keepLineBreaks && c == QLatin1Char('\n')))
            ++unsafe;
    }
    if (unsafe == 0)
        return text;
    QString safe;
    // Each escape replaces one character with four, e.g. ESC (0x1b) becomes "\x1b", hence three
    // extra per unsafe character.
    safe.reserve(text.size() + unsafe * 3);
    for (const QChar c : text) {
        if (isControl(c.unicode()) && !(keepLineBreaks && c == QLatin1Char('\n')))
            safe += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            safe += c;
    }
    return safe;
}

QByteArray Vorlix_CliOutput::terminalSafeJson(const QByteArray &json)
{
    // In UTF-8, DEL is 0x7f and C1 is 0xc2 followed by 0x80 to 0x9f; both only occur inside
    // JSON strings, where a \u escape means the same character.
    QByteArray safe;
    safe.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const uchar c = uchar(json.at(i));
        if (c == 0x7f) {
            safe += "\\u007f";
        } else if (c == 0xc2 && i + 1 < json.size() && uchar(json.at(i + 1)) >= 0x80 && uchar(json.at(i + 1)) <= 0x9f) {
            safe += "\\u00" + QByteArray::number(uchar(json.at(i + 1)), 16);
            ++i;
        } else {
            safe += char(c);
        }
    }
    return safe;
}

QString Vorlix_CliOutput::table(const QStringList &headings, const QList<QStringList> &rows)
{
    // Escapes first, so that the columns line up as they are shown.
    QList<QStringList> safeRows;
    safeRows.reserve(rows.size());
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells.append(terminalSafe(cell, false));
        safeRows.append(cells);
    }

    // Widths start at the headings and grow to the longest escaped cell. A heading "Name" (4) and
    // a cell "Alexander" (9) give a column 9 wide. Cells past the number of headings are not
    // measured.
    QList<int> widths;
    for (const QString &heading : headings)
        widths.append(int(heading.size()));
    for (const QStringList &row : std::as_const(safeRows)) {
        for (int i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = qMax(widths[i], int(row.at(i).size()));
    }

    auto line = [&widths](const QStringList &cells) { return tableLine(widths, cells); };

    QString text = line(headings);
    QStringList rules;
    for (int width : widths)
        rules.append(QString(width, QLatin1Char('-')));
    text += line(rules);
    for (const QStringList &row : std::as_const(safeRows))
        text += line(row);
    return text;
}

QString Vorlix_CliOutput::tableLine(const QList<int> &widths, const QStringList &cells)
{
    QString text;
    // Cells missing from a short row print as empty, and cells beyond the widths are not printed;
    // columns are separated by two blanks.
    for (int i = 0; i < widths.size(); ++i) {
        const QString cell = cells.value(i);
        // The last column is not padded, so lines carry no trailing blanks.
        text += i + 1 < widths.size() ? cell.leftJustified(widths.at(i)) + QStringLiteral("  ") : cell;
    }
    return text + QLatin1Char('\n');
}

namespace {

void writeLine(QByteArray bytes, FILE *stream)
{
    // Flushed after every line, so standard output and standard error interleave in the order they
    // were written.
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void Vorlix_CliOutput::print(const QString &text)
{
    // Line feeds are kept, so multi-line text such as a table keeps its shape; standard output is
    // written as UTF-8.
    writeLine(terminalSafe(text, true).toUtf8(), stdout);
}

void Vorlix_CliOutput::printJson(const QJsonValue &value)
{
    QJsonDocument document;
    // Only an array is wrapped as an array; any other value goes through toObject.
    if (value.isArray())
        document = QJsonDocument(value.toArray());
    else
        document = QJsonDocument(value.toObject());
    // Indented QJsonDocument output escapes C0 itself, so only DEL and C1 still need rewriting.
    writeLine(terminalSafeJson(document.toJson(QJsonDocument::Indented)), stdout);
}

void Vorlix_CliOutput::printError(const QString &message)
{
    // One line of a readable length, whatever the message holds.
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Example: a 1000-character reply keeps its first 400 characters followed by "... (cut, 1000
    // characters in all)". When character 400 is the first half of a surrogate pair, only 399 are
    // kept.
    if (line.size() > kMaxErrorLength) {
        const qsizetype total = line.size();
        // Never between the two halves of a surrogate pair.
        line.truncate(line.at(kMaxErrorLength - 1).isHighSurrogate() ? kMaxErrorLength - 1 : kMaxErrorLength);
        line += QStringLiteral("... (cut, %1 characters in all)").arg(total);
    }
    // Standard error is written in the local 8-bit encoding, unlike standard output.
    writeLine(QStringLiteral("vorlix-cli: %1").arg(terminalSafe(line, false)).toLocal8Bit(), stderr);
}
