/*
 * Checks which ProgramLanguage LanguageFromEnvironment chooses from the four locale variables.
 * Each row of the table sets LANGUAGE, LC_ALL, LC_MESSAGES and LANG, and the test hands the
 * function a lookup over that table instead of the real environment. The rows fix the precedence
 * LANGUAGE, then LC_ALL, then LC_MESSAGES, then LANG, with an empty value treated as unset. They
 * also pin down how a value is matched to Russian.
 */
#include "shell/ProgramLanguage.h"

#include <QHash>
#include <QTest>

// Needed so that the enum can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(ProgramLanguage)

class TestProgramLanguage : public QObject
{
    Q_OBJECT

private slots:
    void languageFollowsTheDesktop_data();
    void languageFollowsTheDesktop();
};

void TestProgramLanguage::languageFollowsTheDesktop_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("lcAll");
    QTest::addColumn<QString>("lcMessages");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<ProgramLanguage>("expected");
    const auto ru = ProgramLanguage::Russian;
    const auto en = ProgramLanguage::English;
    // All empty: the fallback is English.
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << ""
                                 << "" << en;
    QTest::newRow("C locale") << ""
                              << ""
                              << ""
                              << "C.UTF-8" << en;
    QTest::newRow("Russian LANG") << ""
                                  << ""
                                  << ""
                                  << "ru_RU.UTF-8" << ru;
    // A bare language code without territory or codeset still counts.
    QTest::newRow("bare ru") << ""
                             << ""
                             << ""
                             << "ru" << ru;
    // Only the language part decides; the territory does not.
    QTest::newRow("Russian in Ukraine") << ""
                                        << ""
                                        << ""
                                        << "ru_UA.UTF-8" << ru;
    QTest::newRow("modifier") << ""
                              << ""
                              << ""
                              << "ru@petr1708" << ru;
    // "rue" starts with "ru" but must not match, so the language code is compared whole.
    QTest::newRow("Rusyn is not Russian") << ""
                                          << ""
                                          << ""
                                          << "rue_SK.UTF-8" << en;
    QTest::newRow("German") << ""
                            << ""
                            << ""
                            << "de_DE.UTF-8" << en;
    // LC_MESSAGES outranks LANG even when it names English.
    QTest::newRow("LC_MESSAGES over LANG") << ""
                                           << ""
                                           << "en_GB.UTF-8"
                                           << "ru_RU.UTF-8" << en;
    QTest::newRow("LC_MESSAGES Russian") << ""
                                         << ""
                                         << "ru_RU.UTF-8"
                                         << "en_US.UTF-8" << ru;
    // LC_ALL outranks both LC_MESSAGES and LANG.
    QTest::newRow("LC_ALL over both") << ""
                                      << "ru_RU.UTF-8"
                                      << "en_GB.UTF-8"
                                      << "de_DE" << ru;
    // Only LANGUAGE's first entry counts: "en_GB:ru" gives English although LC_ALL is Russian.
    QTest::newRow("LANGUAGE first") << "en_GB:ru"
                                    << "ru_RU.UTF-8"
                                    << ""
                                    << "" << en;
    QTest::newRow("LANGUAGE Russian") << "ru:en"
                                      << ""
                                      << ""
                                      << "C" << ru;
    // Empty entries in the list are skipped, so "::ru_RU" is read as ru_RU and beats LANG.
    QTest::newRow("LANGUAGE empty entries") << "::ru_RU"
                                            << ""
                                            << ""
                                            << "en_US" << ru;
    // A list of nothing but colons has no entry, so the choice falls through to LANG.
    QTest::newRow("LANGUAGE only colons") << ":"
                                          << ""
                                          << ""
                                          << "ru_RU.UTF-8" << ru;
}

void TestProgramLanguage::languageFollowsTheDesktop()
{
    QFETCH(QString, language);
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(ProgramLanguage, expected);
    const QHash<QString, QString> environment{{QStringLiteral("LANGUAGE"), language},
                                              {QStringLiteral("LC_ALL"), lcAll},
                                              {QStringLiteral("LC_MESSAGES"), lcMessages},
                                              {QStringLiteral("LANG"), lang}};
    // The lookup maps each variable name to its table value; an absent name would yield an empty
    // QString.
    const ProgramLanguage chosen = LanguageFromEnvironment(
        [&](const char *name) { return environment.value(QString::fromLatin1(name)); });
    QCOMPARE(chosen, expected);
}

QTEST_GUILESS_MAIN(TestProgramLanguage)
#include "tst_programlanguage.moc"
