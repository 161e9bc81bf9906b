#include "console/Vorlix_ReplyParser.h"

#include <QLocale>
#include <QStringView>

#include <cmath>
#include <cstring>

const QString Vorlix_ReplyParser::banRule =
    QStringLiteral("+--------------------------------+----------+--------------+");
const QString Vorlix_ReplyParser::banHeading =
    QStringLiteral("|              Name              | Profile  |Time Remaining|");
const QString Vorlix_ReplyParser::reservedSlotRule =
    QStringLiteral("+--------------------------------+----------+");
const QString Vorlix_ReplyParser::reservedSlotHeading =
    QStringLiteral("|              Name              | Profile  |");

namespace {

const QString kNameMarker = QStringLiteral("$3");
const QString kValueMarker = QStringLiteral("$6");
const QString kConnectionStatus = QStringLiteral("Connection Status");

// Calls f with every non-empty line of text, cut at line feeds; a carriage return stays in its
// line (simplifying removes it later).
template<typename F>
void forEachLine(QStringView text, F f)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = size;
        if (end > start)
            f(text.sliced(start, end - start));
        start = end + 1;
    }
}

// The text without white space at either end.
QStringView trimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Table cells are padded with blanks on the right: skip those four at a time.
    const quint64 fourBlanks = Q_UINT64_C(0x0020002000200020);
    while (end - begin >= 4) {
        quint64 chunk;
        std::memcpy(&chunk, text.data() + end - 4, sizeof chunk);
        if (chunk != fourBlanks)
            break;
        end -= 4;
    }
    while (begin < end && (text[begin] == u' ' || text[begin].isSpace()))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1].isSpace()))
        --end;
    return text.sliced(begin, end - begin);
}

// True when simplifying would not change the text: no white space at either end and no white
// space inside other than single blanks. Most table cells and pieces are like that.
bool isSimplified(QStringView text)
{
    if (text.isEmpty())
        return true;
    if (text.front().isSpace() || text.back().isSpace())
        return false;
    bool previousBlank = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Printable ASCII is never a blank: only the rest is asked.
        if ((u <= u' ' || u >= 0x7f) && c.isSpace()) {
            if (u != u' ' || previousBlank)
                return false;
            previousBlank = true;
        } else {
            previousBlank = false;
        }
    }
    return true;
}

QString simplified(QStringView text)
{
    text = trimmedView(text);
    return isSimplified(text) ? text.toString() : text.toString().simplified();
}

// Substring test for the table rules and headings. Lines are short and the needles long, so a
// scan for the needle's first character followed by a comparison beats a general search.
bool containsText(QStringView line, QStringView needle)
{
    const qsizetype last = line.size() - needle.size();
    const QChar first = needle.front();
    for (qsizetype i = 0; i <= last; ++i) {
        if (line[i] == first && line.sliced(i, needle.size()) == needle)
            return true;
    }
    return false;
}

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// Decimal conversion of the whole text; anything that is not an integer gives 0. Plain digits
// are read here directly, everything else by the toolkit's conversion, whose rules stay the
// reference.
int toNumber(QStringView text)
{
    const qsizetype size = text.size();
    if (size > 0 && size <= 9) {
        int number = 0;
        qsizetype i = 0;
        for (; i < size; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            number = number * 10 + (c - u'0');
        }
        if (i == size)
            return number;
    }
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok ? number : 0;
}

int toNumber(const QString &text)
{
    return toNumber(QStringView(text));
}

// Cuts a table line into its cells as simplifying the line and splitting it at "|" without
// empty pieces would: an empty cell is dropped, and so is a blank one at either end of the line
// (simplifying trims it away); every other blank cell stays as a cell. Returns false, leaving
// cells partly filled, when the line has more than wanted cells.
// True when one of the four characters at text is "|" (a zero-lane test on the XOR).
bool hasBar(const QChar *text)
{
    quint64 chunk;
    std::memcpy(&chunk, text, sizeof chunk);
    const quint64 v = chunk ^ Q_UINT64_C(0x007c007c007c007c);
    return ((v - Q_UINT64_C(0x0001000100010001)) & ~v & Q_UINT64_C(0x8000800080008000)) != 0;
}

bool splitCells(QStringView line, QStringView *cells, int wanted, int &count)
{
    count = 0;
    const qsizetype size = line.size();
    const QChar *chars = line.data();
    qsizetype start = 0;
    for (qsizetype end = 0; end <= size; ++end) {
        // Skip four characters at a time while none of them is a bar.
        while (end + 4 <= size && !hasBar(chars + end))
            end += 4;
        if (end < size && chars[end] != u'|')
            continue;
        const QStringView cell(chars + start, end - start);
        const bool atEdge = start == 0 || end == size;
        if (!cell.isEmpty() && !(atEdge && isBlank(cell))) {
            if (count == wanted)
                return false;
            cells[count++] = cell;
        }
        start = end + 1;
    }
    return true;
}

// The value of a header line that starts with label, simplified; a null string when the line
// does not start with it. Matching the leading label rather than any substring keeps a line
// such as "level: Multiplayer/c3mp_airport" (which holds "ip") where it belongs.
QString headerValue(const QString &line, QLatin1String label)
{
    if (!line.startsWith(label))
        return QString();
    const QString value = line.mid(label.size()).trimmed();
    return value.isNull() ? QStringLiteral("") : value;
}

// Stores a header line that starts with one of the labels; false for any other line.
bool readHeaderLine(const QString &line, SServer &server)
{
    QString value;
    if (!(value = headerValue(line, QLatin1String("name:"))).isNull()) {
        server.name = value;
    } else if (!(value = headerValue(line, QLatin1String("version:"))).isNull()) {
        server.version = value;
    } else if (!(value = headerValue(line, QLatin1String("ip:"))).isNull()) {
        server.ip = value;
    } else if (!(value = headerValue(line, QLatin1String("level:"))).isNull()) {
        server.level = value;
    } else if (!(value = headerValue(line, QLatin1String("gamerules:"))).isNull()) {
        server.gameRules = value;
    } else if (!(value = headerValue(line, QLatin1String("players:"))).isNull()) {
        const QStringList pieces = value.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (pieces.size() == 2) {
            server.players = toNumber(pieces.at(0));
            server.maxPlayers = toNumber(pieces.at(1));
        }
    } else if (!(value = headerValue(line, QLatin1String("time remaining:"))).isNull()) {
        const QStringList pieces = value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (pieces.size() == 2)
            server.timeRemaining = QTime(toNumber(pieces.at(0)), toNumber(pieces.at(1)), 0, 0);
    } else {
        return false;
    }
    return true;
}

enum class PlayerField {
    None,
    Name,
    Id,
    Ip,
    Ping,
    State,
    Profile
};

bool equalsAscii(QStringView text, const char *ascii)
{
    for (const QChar c : text) {
        if (*ascii == 0 || c.unicode() != char16_t(uchar(*ascii)))
            return false;
        ++ascii;
    }
    return *ascii == 0;
}

PlayerField playerKey(QStringView piece)
{
    // A key is a whole piece, so a player called "name" or "Philip" is read as a name.
    if (piece.size() < 3 || piece.size() > 8 || piece.back() != u':')
        return PlayerField::None;
    if (equalsAscii(piece, "name:"))
        return PlayerField::Name;
    if (equalsAscii(piece, "id:"))
        return PlayerField::Id;
    if (equalsAscii(piece, "ip:"))
        return PlayerField::Ip;
    if (equalsAscii(piece, "ping:"))
        return PlayerField::Ping;
    if (equalsAscii(piece, "state:"))
        return PlayerField::State;
    if (equalsAscii(piece, "profile:"))
        return PlayerField::Profile;
    return PlayerField::None;
}

// One player line: each key piece names the field the next piece fills.
bool readPlayerLine(QStringView line, SPlayer &player)
{
    bool anyPiece = false;
    PlayerField pending = PlayerField::None;
    const QChar *chars = line.data();
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (i < size) {
        if (chars[i] == u' ') {
            ++i;
            continue;
        }
        // Pieces of printable ASCII, the usual case, need no simplifying.
        const qsizetype start = i;
        bool plain = true;
        for (; i < size && chars[i] != u' '; ++i) {
            const char16_t c = chars[i].unicode();
            plain = plain && c > u' ' && c < 0x7f;
        }
        anyPiece = true;
        const QStringView raw(chars + start, i - start);
        const QString pieceText = plain || isSimplified(raw) ? QString() : raw.toString().simplified();
        const QStringView piece = pieceText.isNull() ? raw : QStringView(pieceText);
        switch (pending) {
        case PlayerField::Name:
            player.name = piece.toString();
            break;
        case PlayerField::Id:
            player.id = toNumber(piece);
            break;
        case PlayerField::Ip:
            player.ip = piece.toString();
            break;
        case PlayerField::Ping:
            player.ping = toNumber(piece);
            break;
        case PlayerField::State:
            player.state = toNumber(piece);
            break;
        case PlayerField::Profile:
            player.profile = toNumber(piece);
            break;
        case PlayerField::None:
            break;
        }
        pending = playerKey(piece);
    }
    return anyPiece;
}

} // namespace

SStatusReading Vorlix_ReplyParser::parseStatus(const QString &reply)
{
    SStatusReading reading;
    bool inHeader = true;
    forEachLine(reply, [&reading, &inHeader](QStringView line) {
        reading.hasLines = true;
        if (inHeader) {
            const QString text = line.toString().simplified();
            // A labelled line stays a header line even when its value holds "Connection Status".
            if (!readHeaderLine(text, reading.server) && text.contains(kConnectionStatus))
                inHeader = false;
            return;
        }
        reading.hasPlayerLines = true;
        SPlayer player;
        if (readPlayerLine(line, player))
            reading.players.append(std::move(player));
    });
    return reading;
}

SBanReading Vorlix_ReplyParser::parseBans(const QString &reply)
{
    SBanReading reading;
    reading.hasLines = forEachBan(reply, [&reading](const SBan &ban) { reading.bans.append(ban); });
    return reading;
}

bool Vorlix_ReplyParser::forEachBan(const QString &reply, const std::function<void(const SBan &)> &visit)
{
    bool hasLines = false;
    forEachLine(reply, [&hasLines, &visit](QStringView line) {
        hasLines = true;
        if (containsText(line, banRule) || containsText(line, banHeading))
            return;
        QStringView cells[3];
        int count = 0;
        if (!splitCells(line, cells, 3, count) || count != 3)
            return;
        SBan ban;
        ban.name = simplified(cells[0]);
        // Any white space left inside makes the number invalid, simplified or not.
        ban.profile = toNumber(trimmedView(cells[1]));
        ban.timeRemaining = simplified(cells[2]);
        visit(ban);
    });
    return hasLines;
}

SReservedSlotReading Vorlix_ReplyParser::parseReservedSlots(const QString &reply)
{
    SReservedSlotReading reading;
    forEachLine(reply, [&reading](QStringView line) {
        reading.hasLines = true;
        if (containsText(line, reservedSlotRule) || containsText(line, reservedSlotHeading))
            return;
        QStringView cells[2];
        int count = 0;
        if (!splitCells(line, cells, 2, count) || count != 2)
            return;
        SReservedSlot slot;
        slot.name = simplified(cells[0]);
        slot.profile = toNumber(trimmedView(cells[1]));
        reading.reservedSlots.append(std::move(slot));
    });
    return reading;
}

SVariableReading Vorlix_ReplyParser::parseVariable(const QString &reply)
{
    SVariableReading reading;

    const qsizetype start = reply.indexOf(kNameMarker);
    if (start >= 0) {
        const qsizetype from = start + kNameMarker.size();
        const qsizetype end = reply.indexOf(kNameMarker, from);
        reading.entry = end < 0 ? reply.mid(from) : reply.mid(from, end - from);
    }

    reading.name = reading.entry.section(QLatin1Char('='), 0, 0).simplified();
    reading.value = reading.entry.section(QLatin1Char('='), 1, 1)
                        .section(kValueMarker, 1, 1)
                        .section(QLatin1Char(' '), 0, 0)
                        .simplified();

    if (reading.name.isEmpty()) {
        reading.result = SVariableReading::NoName;
        return reading;
    }

    bool ok = false;
    const double number = QLocale::c().toDouble(reading.value, &ok);
    // "nan" or "inf" would reach a spin box as a value it cannot hold.
    if (reading.value.isEmpty() || !ok || !std::isfinite(number)) {
        reading.result = SVariableReading::NoValue;
        return reading;
    }
    reading.number = number;
    reading.result = SVariableReading::Ok;
    return reading;
}
