/*
 * Tests the reply parser's four readers: server status, ban table, reserved-slot table and
 * variable line. Each *_data slot fills named columns, and its matching slot fetches them, feeds
 * the reply to one parse function and compares the reading field by field. The describe helpers
 * flatten players, bans and reserved slots into "|"-joined strings, so a whole list compares in
 * one QCOMPARE and a mismatch prints readably. Two randomized tests build lines with a fixed seed
 * and check the parser against a reference computed here with QString::simplified and split. The
 * variable test swaps the default locale around the parse call and restores the C locale
 * afterwards.
 */
#include "console/Vorlix_ReplyParser.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

// Reading the server's status, ban-list, reserved-slot-list and variable replies.
class tst_replyparser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs every private slot as a test; a slot named X_data supplies the rows, and slot X
    // then runs once per row.
    void status_data();
    void status();
    void statusHeaderLabels_data();
    void statusHeaderLabels();
    void playerLines_data();
    void playerLines();
    void bans_data();
    void bans();
    void reservedSlots_data();
    void reservedSlots();
    void tableCellsAsSimplifyThenSplit();
    void playerLinesAsSplitThenSimplify();
    void variable_data();
    void variable();
};

namespace {

// A full status reply: a header block framed by dashed rules, then "Connection Status:" and one
// line per player. The third player's name is literally "name", which checks that a value equal to
// a key word is still read as the name.
const QString kRealStatus = QStringLiteral(
    "-----------------------------------------\n"
    "Server Status:\n"
    "name: Vorlix Test Server\n"
    "ip: 192.168.1.20\n"
    "version: 1.3.9.4\n"
    "level: Multiplayer/c3mp_airport\n"
    "gamerules: TeamDeathMatch\n"
    "players: 3/16\n"
    "time remaining: 12:30\n"
    "-----------------------------------------\n"
    "Connection Status:\n"
    "name: Bob  id: 3  ip: 10.0.0.5:640  ping: 48  state: 3 profile: 77\n"
    "name: Philip  id: 4  ip: 10.0.0.6:641  ping: 120  state: 3 profile: 78\n"
    "name: name  id: 5  ip: 10.0.0.7:642  ping: 0  state: 1 profile: 79\n");

// Field order is name|id|ip|ping|state|profile, and every expected player string in the data rows
// follows it. Rows expect -1 for numbers and an empty ip when the line did not set them.
QString describe(const SPlayer &p)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(p.name)
        .arg(p.id)
        .arg(p.ip)
        .arg(p.ping)
        .arg(p.state)
        .arg(p.profile);
}

// Keeps list order, so the tests also check that players come back in reply order.
QStringList describe(const QList<SPlayer> &players)
{
    QStringList out;
    for (const SPlayer &p : players)
        out << describe(p);
    return out;
}

// Order is name|profile|timeRemaining; the time stays text, so values such as "permanent" pass
// through.
QStringList describe(const QList<SBan> &bans)
{
    QStringList out;
    for (const SBan &b : bans)
        out << QStringLiteral("%1|%2|%3").arg(b.name).arg(b.profile).arg(b.timeRemaining);
    return out;
}

// Order is name|profile.
QStringList describe(const QList<SReservedSlot> &reserved)
{
    QStringList out;
    for (const SReservedSlot &s : reserved)
        out << QStringLiteral("%1|%2").arg(s.name).arg(s.profile);
    return out;
}

// Frames the rows with the parser's own rule and heading lines and a closing rule, each ending in
// "\n". Row reading is therefore tested inside the real table shape. Rows are appended as given,
// so each must carry its own bars.
QString banTable(const QStringList &rows)
{
    QString text = Vorlix_ReplyParser::banRule + "\n" + Vorlix_ReplyParser::banHeading + "\n"
                   + Vorlix_ReplyParser::banRule + "\n";
    for (const QString &row : rows)
        text += row + "\n";
    return text + Vorlix_ReplyParser::banRule + "\n";
}

} // namespace

void tst_replyparser::status_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("hasLines");
    QTest::addColumn<bool>("hasPlayerLines");
    QTest::addColumn<QStringList>("server"); // name, ip, version, level, gameRules
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("maxPlayers");
    QTest::addColumn<QString>("time"); // "null" for a null time
    QTest::addColumn<QStringList>("playerRows");

    // The parser fills a string field with "UNKNOWN" when its label never appears, as every row
    // without that label expects.
    const QStringList unknown = {"UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN"};

    QTest::newRow("real reply")
        << kRealStatus << true << true
        << QStringList({"Vorlix Test Server", "192.168.1.20", "1.3.9.4", "Multiplayer/c3mp_airport",
                        "TeamDeathMatch"})
        << 3 << 16 << "12:30:00"
        << QStringList({"Bob|3|10.0.0.5:640|48|3|77", "Philip|4|10.0.0.6:641|120|3|78",
                        "name|5|10.0.0.7:642|0|1|79"});
    // Same expectations as the plain reply, so a trailing "\r" on each line must not leak into any
    // value.
    QTest::newRow("real reply, CR LF")
        << QString(kRealStatus).replace("\n", "\r\n") << true << true
        << QStringList({"Vorlix Test Server", "192.168.1.20", "1.3.9.4", "Multiplayer/c3mp_airport",
                        "TeamDeathMatch"})
        << 3 << 16 << "12:30:00"
        << QStringList({"Bob|3|10.0.0.5:640|48|3|77", "Philip|4|10.0.0.6:641|120|3|78",
                        "name|5|10.0.0.7:642|0|1|79"});
    // An empty reply has no lines, leaves both player counts at -1 and keeps a valid zero time.
    // Only an out-of-range time gives a null one.
    QTest::newRow("empty") << "" << false << false << unknown << -1 << -1 << "00:00:00" << QStringList();
    QTest::newRow("line feeds only") << "\n\n\n"
                                     << false << false << unknown << -1 << -1 << "00:00:00" << QStringList();
    // Without the "Connection Status:" marker every line counts as header. The later "name:" line
    // replaces "A", so the last label wins, and "Bob id: 1" becomes the server name.
    QTest::newRow("no Connection Status: all header")
        << "Server Status:\nname: A\nplayers: 0/8\nname: Bob id: 1\n"
        << true << false
        << QStringList({"Bob id: 1", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN"}) << 0 << 8 << "00:00:00"
        << QStringList();
    // hasPlayerLines needs at least one line after the marker; the marker alone leaves it false.
    QTest::newRow("nothing after Connection Status")
        << "Server Status:\nname: A\nConnection Status:\n"
        << true << false
        << QStringList({"A", "UNKNOWN", "UNKNOWN", "UNKNOWN", "UNKNOWN"}) << -1 << -1 << "00:00:00"
        << QStringList();
    // A blank line after the marker counts as a player line but yields no player.
    QTest::newRow("blank player line: a line, no player")
        << "Connection Status:\n   \n"
        << true << true << unknown << -1 << -1 << "00:00:00"
        << QStringList();
    // The player count is read only when the value splits at "/" into exactly two pieces; one or
    // three pieces leave both counts at -1.
    QTest::newRow("players with one piece")
        << "players: 3\nConnection Status:\n"
        << true << false << unknown << -1 << -1 << "00:00:00"
        << QStringList();
    QTest::newRow("players with three pieces")
        << "players: 3/16/2\n"
        << true << false << unknown << -1 << -1 << "00:00:00" << QStringList();
    // With two pieces each one is trimmed and converted on its own: "a" fails and gives 0, while "
    // 16 " gives 16.
    QTest::newRow("players not numbers")
        << "players: a/ 16 \n"
        << true << false << unknown << 0 << 16 << "00:00:00" << QStringList();
    // "12:30" reads as 12:30:00, but "25:00" is out of range and gives a null time.
    QTest::newRow("time out of range")
        << "time remaining: 25:00\n"
        << true << false << unknown << -1 << -1 << "null" << QStringList();
    // A three-part value leaves the default zero time untouched rather than producing a null one.
    QTest::newRow("time with seconds ignored")
        << "time remaining: 1:02:03\n"
        << true << false << unknown << -1 << -1 << "00:00:00" << QStringList();
    // Each non-blank line after the marker makes a player, even one with no keys; all its fields
    // keep their defaults.
    QTest::newRow("player line without keys")
        << "Connection Status:\nhello world\nfoo\n"
        << true << true << unknown << -1 << -1 << "00:00:00"
        << QStringList({"|-1||-1|-1|-1", "|-1||-1|-1|-1"});
    // "name:" takes the next piece, "id:", as its value, yet that piece still acts as a key, so 7
    // becomes the id. A ping of "x" converts to 0.
    QTest::newRow("player without name")
        << "Connection Status:\nname: id: 7 ip: 1.2.3.4:5 ping: x state: 3 profile: 9\n"
        << true << true
        << unknown << -1 << -1 << "00:00:00" << QStringList({"id:|7|1.2.3.4:5|0|3|9"});
    // Keys match only whole pieces, so "ip" as a value and "stateless" are never taken as keys. In
    // "name: id id: 4" the bare "id" is the name.
    QTest::newRow("player keys read as whole pieces")
        << "Connection Status:\nname: Skipper id: 2 ip: ip ping: 5 state: 3 profile: 1\n"
           "name: stateless id: 3\nname: id id: 4\n"
        << true << true
        << unknown << -1 << -1 << "00:00:00"
        << QStringList({"Skipper|2|ip|5|3|1", "stateless|3||-1|-1|-1", "id|4||-1|-1|-1"});
    // Pieces are cut only at spaces, so "Bob\tid:" stays one piece and is then simplified to "Bob
    // id:". Because that piece is not a key, the following 3 is dropped.
    QTest::newRow("player line with tabs")
        << "Connection Status:\nname: Bob\tid: 3\n"
        << true << true << unknown << -1 << -1 << "00:00:00"
        << QStringList({"Bob id:|-1||-1|-1|-1"});
}

void tst_replyparser::status()
{
    QFETCH(QString, reply);
    QFETCH(bool, hasLines);
    QFETCH(bool, hasPlayerLines);
    QFETCH(QStringList, server);
    QFETCH(int, players);
    QFETCH(int, maxPlayers);
    QFETCH(QString, time);
    QFETCH(QStringList, playerRows);

    const SStatusReading reading = Vorlix_ReplyParser::parseStatus(reply);
    QCOMPARE(reading.hasLines, hasLines);
    QCOMPARE(reading.hasPlayerLines, hasPlayerLines);
    const SServer &s = reading.server;
    QCOMPARE(QStringList({s.name, s.ip, s.version, s.level, s.gameRules}), server);
    QCOMPARE(s.players, players);
    QCOMPARE(s.maxPlayers, maxPlayers);
    // "null" in the time column means the reading must hold a null QTime; any other value is
    // compared as HH:mm:ss.
    if (time == "null")
        QVERIFY(s.timeRemaining.isNull());
    else
        QCOMPARE(s.timeRemaining.toString("HH:mm:ss"), time);
    QCOMPARE(describe(reading.players), playerRows);
}

// Header lines are told apart by their leading label, so a value holding another key's text
// stays where it belongs.
void tst_replyparser::statusHeaderLabels_data()
{
    // field names the SServer member the test line should set, and value is what it must hold.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");

    QTest::newRow("level holding ip") << "level: Multiplayer/c3mp_airport"
                                      << "level"
                                      << "Multiplayer/c3mp_airport";
    // Leading blanks, the tab after the colon and a trailing "\r" are all stripped from the value.
    QTest::newRow("level holding ip, indented") << "  level:\tMultiplayer/c3mp_swamp_boat\r"
                                                << "level"
                                                << "Multiplayer/c3mp_swamp_boat";
    // Runs of inner blanks collapse to one, as with QString::simplified.
    QTest::newRow("name holding version") << "name: Version  Two ip"
                                          << "name"
                                          << "Version Two ip";
    // Only the leading label is removed, so a repeated "name:" stays in the value.
    QTest::newRow("name holding its own label") << "name: name: x"
                                                << "name"
                                                << "name: x";
    QTest::newRow("version holding name") << "version: 1.3 named"
                                          << "version"
                                          << "1.3 named";
    QTest::newRow("gamerules holding players") << "gamerules: players"
                                               << "gameRules"
                                               << "players";
    // A label with nothing after it sets an empty string, not "UNKNOWN".
    QTest::newRow("empty name") << "name:"
                                << "name"
                                << "";
    // Labels are case-sensitive.
    QTest::newRow("label in other case ignored") << "IP: A"
                                                 << "ip"
                                                 << "UNKNOWN";
    // A label matches only at the start of the line, after any leading white space, never inside a
    // word.
    QTest::newRow("key inside a word ignored") << "ship: A"
                                               << "ip"
                                               << "UNKNOWN";
}

void tst_replyparser::statusHeaderLabels()
{
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(QString, value);

    // A name holding "Connection Status" must not end the header either.
    const QString reply = "Server Status:\nname: Connection Status fans\n" + line + "\n";
    const SStatusReading reading = Vorlix_ReplyParser::parseStatus(reply);
    QVERIFY(!reading.hasPlayerLines);
    const SServer &s = reading.server;
    const QHash<QString, QString> fields = {{"name", s.name}, {"ip", s.ip}, {"version", s.version}, {"level", s.level}, {"gameRules", s.gameRules}};
    QCOMPARE(fields.value(field), value);
    // Every other field must stay at "UNKNOWN". The exception is name, which keeps the first
    // line's value unless the row's own line sets name, because the later label wins.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == "name" && field != "name")
            QCOMPARE(it.value(), QStringLiteral("Connection Status fans"));
        else if (it.key() != field)
            QCOMPARE(it.value(), QStringLiteral("UNKNOWN"));
    }
}

void tst_replyparser::playerLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("player");

    QTest::newRow("all keys") << "name: Bob id: 3 ip: 10.0.0.5:640 ping: 48 state: 3 profile: 77"
                              << "Bob|3|10.0.0.5:640|48|3|77";
    // Keys may come in any order, and absent keys keep their defaults.
    QTest::newRow("other order") << "profile: 1 ping: 2 name: Z"
                                 << "Z|-1||2|-1|1";
    QTest::newRow("name containing ip") << "name: Philip ip: 1.1.1.1:1"
                                        << "Philip|-1|1.1.1.1:1|-1|-1|-1";
    QTest::newRow("name is a key word") << "name: profile id: 9"
                                        << "profile|9||-1|-1|-1";
    // A key at the end of the line with no piece after it sets nothing.
    QTest::newRow("key at the end") << "name: Bob ping:"
                                    << "Bob|-1||-1|-1|-1";
    // Signed numbers convert, so "+6" reads as 6 and "-5" as -5.
    QTest::newRow("negative and signed numbers") << "name: A ping: -5 id: +6"
                                                 << "A|6||-5|-1|-1";
}

void tst_replyparser::playerLines()
{
    QFETCH(QString, line);
    QFETCH(QString, player);

    // The line has no trailing newline and must still be read as exactly one player.
    const SStatusReading reading = Vorlix_ReplyParser::parseStatus("Connection Status:\n" + line);
    QCOMPARE(reading.players.size(), 1);
    QCOMPARE(describe(reading.players.first()), player);
}

void tst_replyparser::bans_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("hasLines");
    QTest::addColumn<QStringList>("rows");

    // Padded cells are trimmed. The rule and heading lines produce no rows, and the time column is
    // kept as text.
    QTest::newRow("real table")
        << banTable({"|Bob                             |77        |00:59:12      |",
                     "|Philip                          |1234567   |permanent     |"})
        << true << QStringList({"Bob|77|00:59:12", "Philip|1234567|permanent"});
    QTest::newRow("CR LF") << banTable({"| Bob | 77 | 1h |"}).replace("\n", "\r\n") << true << QStringList({"Bob|77|1h"});
    QTest::newRow("empty") << "" << false << QStringList();
    QTest::newRow("line feeds only") << "\n\n"
                                     << false << QStringList();
    // A table with no rows still reports hasLines but gives an empty list.
    QTest::newRow("table without rows") << banTable({}) << true << QStringList();
    // Rows are not merged by profile, so duplicates are all returned in order.
    QTest::newRow("same profile twice is still read") << banTable({"|A|5|1|", "|B|5|2|"}) << true << QStringList({"A|5|1", "B|5|2"});
    // Only rows with exactly three non-empty cells become bans; four or two cells give nothing.
    QTest::newRow("four columns ignored") << banTable({"|A|5|1|x|"}) << true << QStringList();
    QTest::newRow("two columns ignored") << banTable({"|A|5|"}) << true << QStringList();
    // The heading is recognized only in its exact text. Other spacing makes it an ordinary row,
    // and "Profile" converts to 0.
    QTest::newRow("heading with other spacing is a row")
        << "| Name | Profile | Time Remaining |\n"
        << true << QStringList({"Name|0|Time Remaining"});
    // Any line containing the exact heading text is skipped, even with other text around it.
    QTest::newRow("heading inside a longer line skipped")
        << ">>" + Vorlix_ReplyParser::banHeading + "<<\n"
        << true << QStringList();
    // As in simplify-then-split, the blank-only cell survives splitting and then simplifies to an
    // empty name, while a truly empty cell between two bars is dropped.
    QTest::newRow("blank cell inside kept")
        << "|   | 5 | 1h |\n"
        << true << QStringList({"|5|1h"});
    // Outer bars are optional.
    QTest::newRow("no outer bars") << "Bob | 7 | 2h\n"
                                   << true << QStringList({"Bob|7|2h"});
    QTest::newRow("empty cell dropped") << "|Bob||7|2h|\n"
                                        << true << QStringList({"Bob|7|2h"});
    // A profile that is not a number reads as 0 and the row is still kept.
    QTest::newRow("profile not a number") << "|Bob|x7|2h|\n"
                                          << true << QStringList({"Bob|0|2h"});
    QTest::newRow("inner blanks simplified") << "|Big   Bob|  7 |2 h  left|\n"
                                             << true << QStringList({"Big Bob|7|2 h left"});
    QTest::newRow("reserved-slot rule is not a ban rule")
        << Vorlix_ReplyParser::reservedSlotRule + "\n"
        << true << QStringList();
}

void tst_replyparser::bans()
{
    QFETCH(QString, reply);
    QFETCH(bool, hasLines);
    QFETCH(QStringList, rows);

    const SBanReading reading = Vorlix_ReplyParser::parseBans(reply);
    QCOMPARE(reading.hasLines, hasLines);
    QCOMPARE(describe(reading.bans), rows);
}

void tst_replyparser::reservedSlots_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("hasLines");
    QTest::addColumn<QStringList>("rows");

    const QString rule = Vorlix_ReplyParser::reservedSlotRule;
    const QString heading = Vorlix_ReplyParser::reservedSlotHeading;
    // Same framing as banTable, with two-column rows.
    QTest::newRow("real table")
        << rule + "\n" + heading + "\n" + rule + "\n|Ann                             |42        |\n"
                                                 "|Bob                             |43        |\n"
               + rule + "\n"
        << true << QStringList({"Ann|42", "Bob|43"});
    QTest::newRow("empty") << "" << false << QStringList();
    QTest::newRow("table without rows") << rule + "\n" + heading + "\n" + rule + "\n"
                                        << true << QStringList();
    // Duplicate names are kept as separate entries.
    QTest::newRow("same name twice is still read") << "|Ann|1|\n|Ann|2|\n"
                                                   << true << QStringList({"Ann|1", "Ann|2"});
    // Only rows with exactly two non-empty cells become reserved slots.
    QTest::newRow("three columns ignored") << "|Ann|1|x|\n"
                                           << true << QStringList();
    // The ban heading contains the reserved-slot heading text, so the substring rule skips it here
    // too.
    QTest::newRow("ban heading skipped as it holds the slot heading")
        << Vorlix_ReplyParser::banHeading + "\n"
        << true << QStringList();
}

void tst_replyparser::reservedSlots()
{
    QFETCH(QString, reply);
    QFETCH(bool, hasLines);
    QFETCH(QStringList, rows);

    const SReservedSlotReading reading = Vorlix_ReplyParser::parseReservedSlots(reply);
    QCOMPARE(reading.hasLines, hasLines);
    QCOMPARE(describe(reading.reservedSlots), rows);
}

// The table reader cuts cells without building the simplified line; it must agree with
// simplifying the line and splitting it at "|" on any line, odd white space included.
void tst_replyparser::tableCellsAsSimplifyThenSplit()
{
    // The bar and the space are listed twice so that they appear more often. Tab, "\r" and the
    // other odd white space test which characters the simplify step removes.
    const QList<QChar> alphabet = {u'|', u'|', u' ', u' ', u'\t', u'\r', QChar(0x00a0), u'a', u'7', u'-'};
    // A fixed seed makes every run build the same lines, so a failure can be repeated.
    QRandomGenerator random(20260316);
    for (int round = 0; round < 3000; ++round) {
        QString line;
        // Lengths run from 0 to 13, so empty lines are covered too.
        const int length = random.bounded(14);
        for (int i = 0; i < length; ++i)
            line += alphabet.at(random.bounded(alphabet.size()));

        QStringList expectedBans;
        QStringList expectedSlots;
        // Reference: simplify the whole line, split at bars and drop empty pieces. Each cell is
        // simplified again, and a failed toInt gives a profile of 0.
        const QStringList pieces = line.simplified().split(QLatin1Char('|'), Qt::SkipEmptyParts);
        // Three pieces are expected as a ban and two as a reserved slot; any other count must
        // yield no row in either reader.
        if (pieces.size() == 3) {
            bool ok = false;
            const int profile = pieces.at(1).simplified().toInt(&ok);
            expectedBans << QStringLiteral("%1|%2|%3").arg(pieces.at(0).simplified()).arg(ok ? profile : 0).arg(pieces.at(2).simplified());
        }
        if (pieces.size() == 2) {
            bool ok = false;
            const int profile = pieces.at(1).simplified().toInt(&ok);
            expectedSlots << QStringLiteral("%1|%2").arg(pieces.at(0).simplified()).arg(ok ? profile : 0);
        }
        // The line is percent-encoded so that a failing line with tabs or "\r" prints visibly.
        const QByteArray context = "line: " + line.toUtf8().toPercentEncoding();
        QVERIFY2(describe(Vorlix_ReplyParser::parseBans(line).bans) == expectedBans, context.constData());
        QVERIFY2(describe(Vorlix_ReplyParser::parseReservedSlots(line).reservedSlots) == expectedSlots,
                 context.constData());
    }
}

// The player reader scans pieces by hand; it must agree with splitting the line at blanks and
// simplifying each piece, whatever white space and characters the line holds.
void tst_replyparser::playerLinesAsSplitThenSimplify()
{
    // Tokens are joined without separators, so many of them fuse, such as "name:" followed by "12"
    // into "name:12", which is no longer a key. The case variant "Name:", the bare "name" and "x:"
    // must all stay non-keys.
    const QStringList tokens = {" ", " ", "  ", "\t", "\r", QString(QChar(0x00a0)), "name:", "id:",
                                "ip:", "ping:", "state:", "profile:", "Name:", "name", "Bob", "J\u00fcrgen",
                                "12", "-3", "1.2.3.4:5", "x:"};
    QRandomGenerator random(20261216);
    for (int round = 0; round < 3000; ++round) {
        QString line;
        // The line always has at least one token, but it may still be blanks only.
        const int length = 1 + random.bounded(12);
        for (int i = 0; i < length; ++i)
            line += tokens.at(random.bounded(tokens.size()));

        SPlayer expected;
        bool anyPiece = false;
        QString pending;
        // The reference splits only at spaces, so tabs, "\r" and other white space stay inside a
        // piece until simplified.
        for (const QString &raw : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            anyPiece = true;
            const QString piece = raw.simplified();
            // toInt gives 0 on failure; the number is used only when the pending key is numeric.
            const int number = piece.toInt();
            if (pending == "name:")
                expected.name = piece;
            else if (pending == "id:")
                expected.id = number;
            else if (pending == "ip:")
                expected.ip = piece;
            else if (pending == "ping:")
                expected.ping = number;
            else if (pending == "state:")
                expected.state = number;
            else if (pending == "profile:")
                expected.profile = number;
            // The pending key is updated after the value is stored, so one piece can be both the
            // previous key's value and the next key, as in the "player without name" row.
            pending = QStringList({"name:", "id:", "ip:", "ping:", "state:", "profile:"}).contains(piece)
                          ? piece
                          : QString();
        }

        const SStatusReading reading = Vorlix_ReplyParser::parseStatus("Connection Status:\n" + line);
        const QByteArray context = "line: " + line.toUtf8().toPercentEncoding();
        // Any non-space piece, even a lone tab, must make exactly one player; a line of spaces
        // only makes none.
        QVERIFY2(reading.players.size() == (anyPiece ? 1 : 0), context.constData());
        if (anyPiece)
            QVERIFY2(describe(reading.players.first()) == describe(expected), context.constData());
    }
}

void tst_replyparser::variable_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("number");

    // The enum values are stored as int because the column is declared int.
    const int ok = SVariableReading::Ok;
    const int noName = SVariableReading::NoName;
    const int noValue = SVariableReading::NoValue;

    // Everything before the "$3" marker is dropped. The name is the text before "=", and the
    // number must start right after "$6" and end at the first blank.
    QTest::newRow("real line") << "    $3g_timelimit = $630 $5[DUMPTODISK, REQUIRE_APP_RESTART]"
                               << ok << "g_timelimit = $630 $5[DUMPTODISK, REQUIRE_APP_RESTART]"
                               << "g_timelimit" << 30.0;
    QTest::newRow("mixed case name") << "    $3g_minPlayerLimit = $65 and more" << ok
                                     << "g_minPlayerLimit = $65 and more"
                                     << "g_minPlayerLimit" << 5.0;
    QTest::newRow("fraction") << "$3sv_votingratio = $60.5 $5" << ok << "sv_votingratio = $60.5 $5"
                              << "sv_votingratio" << 0.5;
    QTest::newRow("negative") << "$3g_forceWeapon = $6-1" << ok << "g_forceWeapon = $6-1"
                              << "g_forceWeapon" << -1.0;
    // The entry stops just before the next "$3", keeping the trailing space.
    QTest::newRow("second entry cut off") << "$3a = $61 $3b = $62" << ok << "a = $61 "
                                          << "a" << 1.0;
    QTest::newRow("second equals sign ends the value") << "$3a = $61 = $62" << ok << "a = $61 = $62"
                                                       << "a" << 1.0;
    // The entry keeps its raw white space, but the name is simplified.
    QTest::newRow("name white space simplified") << "$3  my\t var  = $67" << ok << "  my\t var  = $67"
                                                 << "my var" << 7.0;
    QTest::newRow("no marker") << "g_timelimit = 30" << noName << ""
                               << "" << 0.0;
    QTest::newRow("empty reply") << "" << noName << ""
                                 << "" << 0.0;
    // An empty name gives NoName, but the entry is still filled.
    QTest::newRow("empty name") << "$3 = $65" << noName << " = $65"
                                << "" << 0.0;
    QTest::newRow("value is text") << "$3g_timelimit = $6abc" << noValue << "g_timelimit = $6abc"
                                   << "g_timelimit" << 0.0;
    QTest::newRow("no value marker") << "$3g_timelimit = 30" << noValue << "g_timelimit = 30"
                                     << "g_timelimit" << 0.0;
    // Without "=" the whole entry, simplified, becomes the name, and the result is NoValue.
    QTest::newRow("no equals sign") << "$3g_timelimit $630" << noValue << "g_timelimit $630"
                                    << "g_timelimit $630" << 0.0;
    // A blank between "$6" and the digits is not skipped, so no number is read.
    QTest::newRow("blank after marker") << "$3g_timelimit = $6 30" << noValue << "g_timelimit = $6 30"
                                        << "g_timelimit" << 0.0;
    // "0,5" fails as a whole piece rather than being read as 0 or 0.5.
    QTest::newRow("decimal comma") << "$3sv_votingratio = $60,5" << noValue << "sv_votingratio = $60,5"
                                   << "sv_votingratio" << 0.0;
    // NaN, infinity and overflow to infinity are all rejected, so only finite numbers give Ok.
    QTest::newRow("not a number") << "$3g_timelimit = $6nan" << noValue << "g_timelimit = $6nan"
                                  << "g_timelimit" << 0.0;
    QTest::newRow("infinite") << "$3g_timelimit = $6inf" << noValue << "g_timelimit = $6inf"
                              << "g_timelimit" << 0.0;
    QTest::newRow("too large") << "$3g_timelimit = $61e999" << noValue << "g_timelimit = $61e999"
                               << "g_timelimit" << 0.0;
}

void tst_replyparser::variable()
{
    QFETCH(QString, reply);
    QFETCH(int, result);
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(double, number);

    // The decimal point is "." whatever the user's locale says.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const SVariableReading reading = Vorlix_ReplyParser::parseVariable(reply);
    QLocale::setDefault(QLocale::c());

    QCOMPARE(int(reading.result), result);
    QCOMPARE(reading.entry, entry);
    QCOMPARE(reading.name, name);
    // The number is compared only for Ok readings.
    if (result == SVariableReading::Ok)
        QCOMPARE(reading.number, number);
}

// Builds a main that creates a QCoreApplication and runs every test slot. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_replyparser)
#include "tst_replyparser.moc"
