/*
 * Checks that the console-command builders produce exact command strings and refuse arguments that
 * could split one command into several. Each builder shares one signature: it takes an argument,
 * writes the command into an output string, returns whether it succeeded, and may fill an optional
 * error reason. built_data and refused_data each supply rows of builder pointer and argument,
 * which built and refused then run. The fixed commands and the two-argument builders are checked
 * directly.
 */
#include "console/Vorlix_ConsoleCommands.h"

#include <QTest>

// Building console commands, and refusing arguments that would smuggle in further commands.
class tst_commands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixedCommands();
    void built_data();
    void built();
    void twoArguments();
    void refused_data();
    void refused();
};

using Builder = bool (*)(const QString &, QString &, QString *);
// Registering the function-pointer type lets a builder be stored in a QTest data column through
// addColumn<Builder> and read back with QFETCH.
Q_DECLARE_METATYPE(Builder)

void tst_commands::fixedCommands()
{
    // These commands take no argument, so each must equal its literal command word exactly.
    QCOMPARE(Vorlix_ConsoleCommands::status(), QStringLiteral("status"));
    QCOMPARE(Vorlix_ConsoleCommands::banStatus(), QStringLiteral("ban_status"));
    QCOMPARE(Vorlix_ConsoleCommands::reservedSlotList(), QStringLiteral("net_list_reserved_slot"));
    QCOMPARE(Vorlix_ConsoleCommands::startGame(), QStringLiteral("gl_startgame"));
    QCOMPARE(Vorlix_ConsoleCommands::playlistWord(), QStringLiteral("startplaylist"));
}

void tst_commands::built_data()
{
    QTest::addColumn<Builder>("builder");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("command");

    QTest::newRow("kick") << Builder(&Vorlix_ConsoleCommands::kick) << "Bob"
                          << "kick Bob";
    // A name that looks like QString::arg placeholders must come out unchanged, not filled in.
    QTest::newRow("kick, placeholder in name") << Builder(&Vorlix_ConsoleCommands::kick) << "%1%2"
                                               << "kick %1%2";
    QTest::newRow("kick, unicode name") << Builder(&Vorlix_ConsoleCommands::kick) << "Jürgen"
                                        << "kick Jürgen";
    // kick keeps an inner blank ("Big Bob" gives "kick Big Bob"), whereas gameRules and map refuse
    // a blank in their argument.
    QTest::newRow("kick, blank in name") << Builder(&Vorlix_ConsoleCommands::kick) << "Big Bob"
                                         << "kick Big Bob";
    QTest::newRow("ban") << Builder(&Vorlix_ConsoleCommands::ban) << "Bob_2"
                         << "ban Bob_2";
    QTest::newRow("ban_remove") << Builder(&Vorlix_ConsoleCommands::banRemove) << "Bob"
                                << "ban_remove Bob";
    QTest::newRow("add slot") << Builder(&Vorlix_ConsoleCommands::addReservedSlot) << "Ann"
                              << "net_add_reserved_slot Ann";
    QTest::newRow("remove slot") << Builder(&Vorlix_ConsoleCommands::removeReservedSlot) << "Ann"
                                 << "net_remove_reserved_slot Ann";
    QTest::newRow("gamerules") << Builder(&Vorlix_ConsoleCommands::gameRules) << "TeamDeathMatch"
                               << "gl_gamerules TeamDeathMatch";
    QTest::newRow("map") << Builder(&Vorlix_ConsoleCommands::map) << "c3mp_river"
                         << "gl_map c3mp_river";
    // readVariable returns the bare variable name with no command word in front.
    QTest::newRow("read variable") << Builder(&Vorlix_ConsoleCommands::readVariable) << "g_timelimit"
                                   << "g_timelimit";
}

void tst_commands::built()
{
    QFETCH(Builder, builder);
    QFETCH(QString, argument);
    QFETCH(QString, command);

    // Presetting the output to "stale" means the comparison can only pass if the builder overwrote
    // it.
    QString built = QStringLiteral("stale");
    QString error = QStringLiteral("stale");
    QVERIFY(builder(argument, built, &error));
    QCOMPARE(built, command);
}

void tst_commands::twoArguments()
{
    QString variable;
    // The name and value are joined by one blank, so "sv_votingratio" and "0.5" give
    // "sv_votingratio 0.5". A leading minus, as in "-1", is accepted.
    QVERIFY(Vorlix_ConsoleCommands::setVariable("sv_votingratio", "0.5", variable));
    QCOMPARE(variable, QStringLiteral("sv_votingratio 0.5"));
    QVERIFY(Vorlix_ConsoleCommands::setVariable("g_forceWeapon", "-1", variable));
    QCOMPARE(variable, QStringLiteral("g_forceWeapon -1"));

    QString playlist;
    QVERIFY(Vorlix_ConsoleCommands::playlist("startplaylist", "TeamDeathMatch", "BeginnersPlayground", playlist));
    // The word is followed by a blank and the two parts joined by a double underscore:
    // "TeamDeathMatch" and "BeginnersPlayground" give "TeamDeathMatch__BeginnersPlayground".
    QCOMPARE(playlist, QStringLiteral("startplaylist TeamDeathMatch__BeginnersPlayground"));

    // The output is reset to "stale" so the next check proves that a refusal clears it.
    variable = QStringLiteral("stale");
    QVERIFY(!Vorlix_ConsoleCommands::setVariable("g_timelimit", "5;quit", variable));
    QVERIFY(variable.isEmpty());
    QVERIFY(!Vorlix_ConsoleCommands::setVariable("g_timelimit", "5\nquit", variable));
    // A blank in the variable name is refused, because it would turn the name into a name and a
    // value.
    QVERIFY(!Vorlix_ConsoleCommands::setVariable("sv_password x", "5", variable));
    QVERIFY(!Vorlix_ConsoleCommands::setVariable("", "5", variable));
    QVERIFY(!Vorlix_ConsoleCommands::playlist("startplaylist", "Assault", "Pro;quit", playlist));
    QVERIFY(playlist.isEmpty());
    QVERIFY(!Vorlix_ConsoleCommands::playlist("startplaylist", "", "Pro", playlist));
    // The command word itself is checked too, so "start playlist" with a blank is refused.
    QVERIFY(!Vorlix_ConsoleCommands::playlist("start playlist", "Assault", "Pro", playlist));
}

void tst_commands::refused_data()
{
    QTest::addColumn<Builder>("builder");
    QTest::addColumn<QString>("argument");

    // Every row must be refused. The rows cover separators (semicolon, line feed, carriage return,
    // tab), other control characters (NUL, DEL, NEL, U+2028), blanks for builders that take one
    // word, and empty arguments.
    QTest::newRow("kick; ban") << Builder(&Vorlix_ConsoleCommands::kick) << "Bob;ban Ann";
    QTest::newRow("kick, semicolon only") << Builder(&Vorlix_ConsoleCommands::kick) << ";";
    QTest::newRow("kick, line feed") << Builder(&Vorlix_ConsoleCommands::kick) << "Bob\nsv_password x";
    QTest::newRow("ban, carriage return") << Builder(&Vorlix_ConsoleCommands::ban) << "Bob\r";
    QTest::newRow("ban, tab") << Builder(&Vorlix_ConsoleCommands::ban) << "Bob\tAnn";
    // The NUL is appended as a QChar because a NUL inside a plain C string literal would end the
    // string there.
    QTest::newRow("ban_remove, NUL") << Builder(&Vorlix_ConsoleCommands::banRemove) << QString(QStringLiteral("Bob") + QChar(0) + "x");
    QTest::newRow("add slot, DEL") << Builder(&Vorlix_ConsoleCommands::addReservedSlot) << QString("Ann" + QString(QChar(0x7f)));
    QTest::newRow("remove slot, NEL") << Builder(&Vorlix_ConsoleCommands::removeReservedSlot) << QString("Ann" + QString(QChar(0x85)) + "quit");
    QTest::newRow("remove slot, line separator") << Builder(&Vorlix_ConsoleCommands::removeReservedSlot) << QString("Ann" + QString(QChar(0x2028)));
    QTest::newRow("gamerules, semicolon") << Builder(&Vorlix_ConsoleCommands::gameRules) << "Assault;quit";
    QTest::newRow("gamerules, blank") << Builder(&Vorlix_ConsoleCommands::gameRules) << "Team Deathmatch";
    QTest::newRow("gamerules, empty") << Builder(&Vorlix_ConsoleCommands::gameRules) << "";
    QTest::newRow("map, blank turns into two words") << Builder(&Vorlix_ConsoleCommands::map) << "c3mp_dam x";
    // A blank is refused here, so a value cannot ride along with a variable that is only meant to
    // be read.
    QTest::newRow("read variable, name and value") << Builder(&Vorlix_ConsoleCommands::readVariable) << "sv_password secret";
    QTest::newRow("read variable, empty") << Builder(&Vorlix_ConsoleCommands::readVariable) << "";
}

void tst_commands::refused()
{
    QFETCH(Builder, builder);
    QFETCH(QString, argument);

    // The output starts as "stale" so the test can show that a refusal empties it. The error
    // string starts empty so the test can show that a reason was written.
    QString command = QStringLiteral("stale");
    QString error;
    QVERIFY(!builder(argument, command, &error));
    QVERIFY(command.isEmpty());
    QVERIFY(!error.isEmpty());
    // The reason is fit for a log line: no control character of the argument in it.
    for (const QChar c : error)
        QVERIFY(c.category() != QChar::Other_Control && c != QChar::LineSeparator);
    // The error pointer is optional: a builder must still refuse, without crashing, when it is
    // given nullptr.
    QVERIFY(!builder(argument, command, nullptr));
}

// This main creates a console application without a GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_commands)
#include "tst_commands.moc"
