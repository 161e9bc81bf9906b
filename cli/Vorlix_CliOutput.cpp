#include "cli/Vorlix_CliOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

QString Vorlix_CliOutput::table(const QStringList &headings, const QList<QStringList> &rows)
{
    QList<int> widths;
    for (const QString &heading : headings)
        widths.append(int(heading.size()));
    for (const QStringList &row : rows) {
        for (int i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = qMax(widths[i], int(row.at(i).size()));
    }

    auto line = [&widths](const QStringList &cells) { return tableLine(widths, cells); };

    QString text = line(headings);
    QStringList rules;
    for (int width : widths)
        rules.append(QString(width, QLatin1Char('-')));
    text += line(rules);
    for (const QStringList &row : rows)
        text += line(row);
    return text;
}

QString Vorlix_CliOutput::tableLine(const QList<int> &widths, const QStringList &cells)
{
    QString text;
    for (int i = 0; i < widths.size(); ++i) {
        const QString cell = cells.value(i);
        // The last column is not padded, so lines carry no trailing blanks.
        text += i + 1 < widths.size() ? cell.leftJustified(widths.at(i)) + QStringLiteral("  ") : cell;
    }
    return text + QLatin1Char('\n');
}

void Vorlix_CliOutput::print(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.endsWith('\n'))
        bytes.append('\n');
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void Vorlix_CliOutput::printJson(const QJsonValue &value)
{
    QJsonDocument document;
    if (value.isArray())
        document = QJsonDocument(value.toArray());
    else
        document = QJsonDocument(value.toObject());
    print(QString::fromUtf8(document.toJson(QJsonDocument::Indented)));
}

void Vorlix_CliOutput::printError(const QString &message)
{
    // One line, whatever the message holds.
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QByteArray bytes = QStringLiteral("vorlix-cli: %1\n").arg(line).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}
