#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A file of player names to ban or to give a reserved slot, read for the window and vorlix-cli.
//
// One name a line, UTF-8 (a byte order mark at the start is skipped), LF or CRLF line ends.
// Each line is taken as the Manual ban and Manual slot fields take a typed name: white space at
// the ends dropped and inner runs made one space, then refused when it holds ';' or a control
// character (the game console would run what follows as a command of its own). Blank lines and
// lines starting with '#' are skipped; a name met again is sent once. A refused line costs only
// itself. A file too large, with too many names or that is no regular file is refused whole,
// before anything is sent: a hostile file must neither hang the reader nor fill its memory.
class Vorlix_NameList
{
public:
    static constexpr qint64 kMaxBytes = 1024 * 1024;
    static constexpr int kMaxNames = 10000;

    struct Refusal
    {
        int line = 0; // counted from 1
        QString text; // the line as read, control characters shown as '?'
        QString reason;
    };

    // False with *error set when the file cannot be used at all; nothing is kept then.
    bool read(const QString &fileName, QString *error);
    bool parse(const QByteArray &bytes, QString *error);

    QStringList names;      // to send, in the order of the file
    QList<Refusal> refused; // unsafe lines, in the order of the file
    int duplicates = 0;     // names skipped because they came before

    // "line 3: 'a;b' holds ';' ..." lines for a summary.
    QStringList refusalLines() const;
};
