/*
 * For each row, installs the compiled-in translator, looks one text up through translate and
 * removes the translator again. The rows show that a hit returns the catalogue text. An unknown
 * key, an unknown context or a key that differs by one trailing blank returns the key unchanged.
 * missingCatalogueGivesKeys runs with no translator installed and gets the key back.
 */
#include "app/Translate.h"
#include "app/Vorlix_Startup.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

// The compiled-in catalogue and the lookup rule.
class tst_catalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookup_data();
    void lookup();
    void missingCatalogueGivesKeys();
};

void tst_catalogue::lookup_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("loading action") << "LoadingActions"
                                    << "eActionsWidgetOther"
                                    << "Loading widget misc";
    QTest::newRow("first loading action") << "LoadingActions"
                                          << "eActionMainWindow"
                                          << "Loading window";
    QTest::newRow("general title") << "General"
                                   << "Error"
                                   << "Error";
    // The placeholder comes back unfilled; filling it is left to the caller.
    QTest::newRow("placeholder keeps its number") << "General"
                                                  << "Unknown command '%1'"
                                                  << "Unknown command '%1'";
    QTest::newRow("trailing blank is another key") << "LoadingActions"
                                                   << "eActionProfiles "
                                                   << "eActionProfiles ";
    QTest::newRow("unknown key") << "General"
                                 << "No such text"
                                 << "No such text";
    QTest::newRow("unknown context") << "Nowhere"
                                     << "eActionProfiles"
                                     << "eActionProfiles";
}

void tst_catalogue::lookup()
{
    QFETCH(QString, context);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    // The translator is installed anew for each row, and a passing row removes and deletes it
    // again, so missingCatalogueGivesKeys finds no catalogue.
    QTranslator *translator = Vorlix_Startup::installCatalogue(*QCoreApplication::instance());
    // A non-empty translator means the catalogue loaded, so a key returned unchanged below cannot
    // come from a missing catalogue.
    QVERIFY(!translator->isEmpty());
    QCOMPARE(translate(context.toUtf8().constData(), key), expected);
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

void tst_catalogue::missingCatalogueGivesKeys()
{
    QCOMPARE(translate("LoadingActions", "eActionsWidgetOther"), QStringLiteral("eActionsWidgetOther"));
}

QTEST_GUILESS_MAIN(tst_catalogue)
#include "tst_catalogue.moc"
