#include "net/Vorlix_ReconnectPolicy.h"
#include "net/Vorlix_Reconnector.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

// When a lost connection is tried again: the pauses, the ends of the attempts, and the
// countdown that runs them.
class tst_reconnect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pausesGrowToTheCeiling_data();
    void pausesGrowToTheCeiling();
    void whenTheAttemptsEnd();
    void countdownThenAttempt();
    void stopCancelsThePause();
};

void tst_reconnect::pausesGrowToTheCeiling_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<int>("base");
    QTest::newRow("1") << 1 << 1000;
    QTest::newRow("2") << 2 << 2000;
    QTest::newRow("3") << 3 << 4000;
    QTest::newRow("5") << 5 << 16000;
    QTest::newRow("6: the ceiling") << 6 << 30000;
    QTest::newRow("40") << 40 << 30000;
}

void tst_reconnect::pausesGrowToTheCeiling()
{
    QFETCH(int, attempt);
    QFETCH(int, base);
    // Jitter only shortens, by at most a fifth: never past the ceiling, never under 0.8 of it.
    for (int i = 0; i < 200; ++i) {
        const int pause = Vorlix_ReconnectPolicy::standardPause(attempt);
        QVERIFY2(pause <= base && pause >= base - base / 5, qPrintable(QString::number(pause)));
    }
}

void tst_reconnect::whenTheAttemptsEnd()
{
    QList<int> asked;
    Vorlix_ReconnectPolicy policy([&asked](int attempt) {
        asked << attempt;
        return 5;
    });
    // A refused password: at once.
    QCOMPARE(policy.next(Vorlix_ReconnectPolicy::Refused), -1);
    QCOMPARE(policy.attempt(), 0);

    // A lost connection: on and on.
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(policy.next(Vorlix_ReconnectPolicy::Lost), 5);
    QCOMPARE(policy.attempt(), 12);
    QCOMPARE(asked.first(), 1);
    QCOMPARE(asked.last(), 12);

    // A busy service: no attempt after the tenth.
    policy.reset();
    for (int i = 1; i <= 9; ++i)
        QCOMPARE(policy.next(Vorlix_ReconnectPolicy::Busy), 5);
    QCOMPARE(policy.next(Vorlix_ReconnectPolicy::Lost), 5); // the tenth attempt
    QCOMPARE(policy.next(Vorlix_ReconnectPolicy::Busy), -1);
    QCOMPARE(policy.attempt(), 10);
    QCOMPARE(policy.next(Vorlix_ReconnectPolicy::Refused), -1);
}

void tst_reconnect::countdownThenAttempt()
{
    Vorlix_Reconnector reconnector;
    reconnector.setPauseFunction([](int) { return 1200; });
    QSignalSpy countdown(&reconnector, &Vorlix_Reconnector::countdown);
    QSignalSpy due(&reconnector, &Vorlix_Reconnector::attemptDue);
    QVERIFY(reconnector.schedule(Vorlix_ReconnectPolicy::Lost));
    QVERIFY(reconnector.isActive());
    QCOMPARE(countdown.count(), 1);
    QCOMPARE(countdown.at(0), (QList<QVariant>{2, 1})); // 1.2 s shows as 2 s
    QTRY_COMPARE_WITH_TIMEOUT(due.count(), 1, 10000);
    QCOMPARE(due.at(0).at(0).toInt(), 1);
    // The seconds count down (a loaded machine may skip a tick, never go back up).
    int previous = 2;
    for (const QList<QVariant> &shown : std::as_const(countdown)) {
        QVERIFY(shown.at(0).toInt() >= 1 && shown.at(0).toInt() <= previous);
        QCOMPARE(shown.at(1).toInt(), 1);
        previous = shown.at(0).toInt();
    }
    QVERIFY(reconnector.isActive()); // until the owner reports the outcome

    QVERIFY(reconnector.schedule(Vorlix_ReconnectPolicy::Lost));
    QCOMPARE(countdown.last().at(1).toInt(), 2);
    reconnector.stop();
    QVERIFY(!reconnector.isActive());
    QCOMPARE(reconnector.attempt(), 0);
}

void tst_reconnect::stopCancelsThePause()
{
    Vorlix_Reconnector reconnector;
    reconnector.setPauseFunction([](int) { return 50; });
    QSignalSpy due(&reconnector, &Vorlix_Reconnector::attemptDue);
    QVERIFY(reconnector.schedule(Vorlix_ReconnectPolicy::Busy));
    reconnector.stop();
    QVERIFY(TestSupport::nothingHappensWithin(300, [&] { return due.count() > 0; })); // several pauses' worth
    QVERIFY(!reconnector.schedule(Vorlix_ReconnectPolicy::Refused));
    QVERIFY(!reconnector.isActive());
}

QTEST_GUILESS_MAIN(tst_reconnect)
#include "tst_reconnect.moc"
