// The desktop's light or dark preference, read from a fake settings portal on a private bus:
// the first answer from new and old portals, the changes that follow, and no portal at all.

#include "dbus/FakeSettingsPortal.h"
#include "dbus/PrivateBus.h"
#include "shell/ColorSchemePortal.h"

#include <QSignalSpy>
#include <QTest>

// The declaration lets QFETCH and QVariant carry the enum. The registration in init lets
// QSignalSpy record it as a signal argument.
Q_DECLARE_METATYPE(TColorScheme)

class TestColorSchemePortal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theFirstAnswerGivesTheScheme_data();
    void theFirstAnswerGivesTheScheme();
    void changesAreFollowed();
    void withoutAPortalNothingChanges();
    void withoutABusNothingIsAsked();

private:
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<FakeSettingsPortal> m_portal;
};

void TestColorSchemePortal::init()
{
    qRegisterMetaType<TColorScheme>();
    // init and cleanup run around each test function, so each one gets a fresh bus and a fresh
    // portal.
    m_bus = std::make_unique<PrivateBus>();
    // Failing in init fails the test function before it runs.
    if (!m_bus->IsRunning())
        QFAIL("dbus-daemon could not be started");
    m_portal = std::make_unique<FakeSettingsPortal>();
}

void TestColorSchemePortal::cleanup()
{
    // The portal goes first, while the bus it is registered on still runs.
    m_portal.reset();
    m_bus.reset();
}

void TestColorSchemePortal::theFirstAnswerGivesTheScheme_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("readOneKnown");
    QTest::addColumn<TColorScheme>("expected");
    QTest::addColumn<QStringList>("calls");
    using enum TColorScheme;
    const QStringList one{QStringLiteral("ReadOne")};
    const QStringList both{QStringLiteral("ReadOne"), QStringLiteral("Read")};
    const auto number = [](uint n) { return QVariant::fromValue(n); };
    QTest::newRow("dark") << number(1) << true << Dark << one;
    QTest::newRow("light") << number(2) << true << Light << one;
    QTest::newRow("no preference") << number(0) << true << NoPreference << one;
    // With readOneKnown false the fake acts as an older portal without ReadOne. The program then
    // falls back to Read, so both calls are recorded, in that order.
    QTest::newRow("dark, old portal") << number(1) << false << Dark << both;
    QTest::newRow("light, old portal") << number(2) << false << Light << both;
    QTest::newRow("unknown number") << number(7) << true << NoPreference << one;
    QTest::newRow("not a number") << QVariant(QStringLiteral("dark")) << true << NoPreference
                                  << one;
}

void TestColorSchemePortal::theFirstAnswerGivesTheScheme()
{
    QFETCH(QVariant, value);
    QFETCH(bool, readOneKnown);
    QFETCH(TColorScheme, expected);
    QFETCH(QStringList, calls);
    // The fake's answer and its methods are set before it takes the portal name.
    m_portal->colorScheme = value;
    m_portal->readOneKnown = readOneKnown;
    QVERIFY(m_portal->Register(m_bus->Connect(QStringLiteral("portal"))));

    TColorSchemePortal scheme(m_bus->Connect(QStringLiteral("program")));
    QSignalSpy changed(&scheme, &TColorSchemePortal::schemeChanged);
    QSignalSpy unavailable(&scheme, &TColorSchemePortal::unavailable);
    // Start only sends the request. The answer arrives later, hence the waits with QTRY.
    QVERIFY(scheme.Start());
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<TColorScheme>(), expected);
    QCOMPARE(scheme.Scheme(), expected);
    // Only these calls are allowed: no repeated or extra requests to the portal.
    QCOMPARE(m_portal->calls, calls);
    QVERIFY(unavailable.isEmpty());
}

void TestColorSchemePortal::changesAreFollowed()
{
    m_portal->colorScheme = QVariant::fromValue(uint(2));
    QVERIFY(m_portal->Register(m_bus->Connect(QStringLiteral("portal"))));
    TColorSchemePortal scheme(m_bus->Connect(QStringLiteral("program")));
    QSignalSpy changed(&scheme, &TColorSchemePortal::schemeChanged);
    QVERIFY(scheme.Start());
    QTRY_COMPARE(scheme.Scheme(), TColorScheme::Light);

    m_portal->ChangeColorScheme(QVariant::fromValue(uint(1)));
    QTRY_COMPARE(scheme.Scheme(), TColorScheme::Dark);
    // Other settings, of the same group or another, are not the colour scheme.
    m_portal->ChangeOtherSetting(QStringLiteral("org.freedesktop.appearance"),
                                 QStringLiteral("accent-color"), QVariant::fromValue(uint(2)));
    m_portal->ChangeOtherSetting(QStringLiteral("org.gnome.desktop.interface"),
                                 QStringLiteral("color-scheme"), QVariant::fromValue(uint(2)));
    m_portal->ChangeColorScheme(QVariant::fromValue(uint(0)));
    QTRY_COMPARE(scheme.Scheme(), TColorScheme::NoPreference);
    // Three changes in all: light from the first answer, then dark, then no preference. The two
    // other settings added none.
    QCOMPARE(changed.size(), 3);
    QCOMPARE(changed.at(1).at(0).value<TColorScheme>(), TColorScheme::Dark);
}

void TestColorSchemePortal::withoutAPortalNothingChanges()
{
    TColorSchemePortal scheme(m_bus->Connect(QStringLiteral("program")));
    QSignalSpy changed(&scheme, &TColorSchemePortal::schemeChanged);
    QSignalSpy unavailable(&scheme, &TColorSchemePortal::unavailable);
    QVERIFY(scheme.Start());
    // With no portal on the bus, the program reports unavailable once and keeps NoPreference
    // without emitting a change.
    QTRY_COMPARE(unavailable.size(), 1);
    QVERIFY(changed.isEmpty());
    QCOMPARE(scheme.Scheme(), TColorScheme::NoPreference);
}

void TestColorSchemePortal::withoutABusNothingIsAsked()
{
    // A connection by a name that was never connected is not usable. Start refuses at once, and
    // nothing arrives in the next 20 ms.
    TColorSchemePortal scheme(QDBusConnection(QStringLiteral("no such bus")));
    QSignalSpy changed(&scheme, &TColorSchemePortal::schemeChanged);
    QVERIFY(!scheme.Start());
    QTest::qWait(20);
    QVERIFY(changed.isEmpty());
}

QTEST_GUILESS_MAIN(TestColorSchemePortal)
#include "tst_colorschemeportal.moc"
