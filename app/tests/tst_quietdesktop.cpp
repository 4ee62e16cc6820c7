// Do-not-disturb while a meditation plays, against fake desktop services on a private bus:
// each desktop's way held and given back, a user's own choice kept, a claim a crash left
// behind given back at the next start, and a desktop without any of them left alone.
// The fakes answer from a thread of their own, as another program would; GNOME's setting is
// the real gsettings on a keyfile of the test's own.
#include "app/QuietDesktopGuard.h"
#include "dbus/FakeQuietDesktop.h"
#include "dbus/PrivateBus.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

enum class Desktop
{
    Plasma,
    Dunst,
    Xfce,
    Gnome
};

// GNOME's settings in a keyfile of the test's own, through the real gsettings.
struct GnomeSettings
{
    QTemporaryDir config;
    const QByteArray savedBackend = qgetenv("GSETTINGS_BACKEND");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedDesktop = qgetenv("XDG_CURRENT_DESKTOP");

    GnomeSettings()
    {
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    }
    ~GnomeSettings()
    {
        qputenv("GSETTINGS_BACKEND", savedBackend);
        qputenv("XDG_CONFIG_HOME", savedConfig);
        qputenv("XDG_CURRENT_DESKTOP", savedDesktop);
    }

    static QString Run(const QStringList &arguments)
    {
        QProcess gsettings;
        gsettings.start(QStringLiteral("gsettings"), arguments);
        if (!gsettings.waitForFinished(5000) || gsettings.exitCode() != 0)
            return QStringLiteral("failed");
        return QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
    }
    bool BannersShown() const
    {
        return Run({QStringLiteral("get"), QStringLiteral("org.gnome.desktop.notifications"),
                    QStringLiteral("show-banners")}) == QLatin1String("true");
    }
    void ShowBanners(bool shown) const
    {
        Run({QStringLiteral("set"), QStringLiteral("org.gnome.desktop.notifications"),
             QStringLiteral("show-banners"),
             shown ? QStringLiteral("true") : QStringLiteral("false")});
    }
};

// The desktop's services, served from their own thread.
struct FakeDesktop
{
    PrivateBus bus;
    QThread thread;
    std::unique_ptr<FakePlasmaNotifications> plasma;
    std::unique_ptr<FakeDunst> dunst;
    std::unique_ptr<FakeXfconf> xfconf;
    std::unique_ptr<GnomeSettings> gnome;

    explicit FakeDesktop(std::optional<Desktop> desktop)
    {
        thread.start();
        QDBusConnection connection = bus.Connect(QStringLiteral("desktop"));
        if (desktop == Desktop::Plasma) {
            plasma = std::make_unique<FakePlasmaNotifications>();
            plasma->moveToThread(&thread);
            registered = plasma->Register(connection);
        } else if (desktop == Desktop::Dunst) {
            dunst = std::make_unique<FakeDunst>();
            dunst->moveToThread(&thread);
            registered = dunst->Register(connection);
        } else if (desktop == Desktop::Xfce) {
            xfconf = std::make_unique<FakeXfconf>();
            xfconf->moveToThread(&thread);
            registered = xfconf->Register(connection);
        } else if (desktop == Desktop::Gnome) {
            gnome = std::make_unique<GnomeSettings>();
            registered = gnome->config.isValid();
        }
    }
    ~FakeDesktop()
    {
        thread.quit();
        thread.wait();
    }

    // Whether the desktop holds its notifications back now.
    bool Quiet() const
    {
        if (plasma)
            return plasma->Inhibited();
        if (dunst)
            return dunst->paused;
        if (gnome)
            return !gnome->BannersShown();
        return xfconf && xfconf->doNotDisturb.value_or(false);
    }
    // The user switches do-not-disturb on or off by hand.
    void SetByUser(bool quiet)
    {
        if (dunst)
            dunst->paused = quiet;
        if (xfconf)
            xfconf->doNotDisturb = quiet;
        if (gnome)
            gnome->ShowBanners(!quiet);
    }

    bool registered = true;
};

// The desktop answered every request the guard sent.
bool Answered(const QuietDesktopGuard &guard)
{
    return QTest::qWaitFor([&guard] { return !guard.Asking(); }, 5000);
}

} // namespace

Q_DECLARE_METATYPE(Desktop)

class TestQuietDesktop : public QObject
{
    Q_OBJECT

private slots:
    void heldForTheMeditationAndGivenBack_data();
    void heldForTheMeditationAndGivenBack();
    void aQuietTheUserChoseIsLeftAlone_data();
    void aQuietTheUserChoseIsLeftAlone();
    void aClaimACrashLeftIsGivenBackAtTheNextStart_data();
    void aClaimACrashLeftIsGivenBackAtTheNextStart();
    void withoutADesktopServiceNothingHappens();
    void aMarkerThatCannotBeWrittenLeavesTheDesktopAsItIs();
    void aDesktopSlowToAnswerNeverHoldsTheProgramUp();
    void theLastReleaseWaitsForAHungDesktopOnlyBriefly();
};

void TestQuietDesktop::heldForTheMeditationAndGivenBack_data()
{
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Plasma: an inhibition, no marker") << Desktop::Plasma << false;
    QTest::newRow("dunst: paused, noted") << Desktop::Dunst << true;
    QTest::newRow("Xfce: its setting, noted") << Desktop::Xfce << true;
    QTest::newRow("GNOME: its banners, noted") << Desktop::Gnome << true;
}

void TestQuietDesktop::heldForTheMeditationAndGivenBack()
{
    QFETCH(Desktop, desktop);
    QFETCH(bool, stored);
    FakeDesktop fake(desktop);
    QVERIFY(fake.bus.IsRunning());
    QVERIFY(fake.registered);
    QTemporaryDir dir;
    const QString marker = QuietMarkerFileIn(dir.path() + QLatin1Char('/'));
    {
        QuietDesktopGuard guard(fake.bus.Connect(QStringLiteral("nesvara")), marker);
        guard.Hold();
        QVERIFY(Answered(guard));
        QVERIFY(guard.Holding());
        QVERIFY(fake.Quiet());
        QCOMPARE(QFile::exists(marker), stored);
        // A second start while one runs takes nothing more.
        guard.Hold();
        QVERIFY(Answered(guard));
        if (fake.plasma)
            QCOMPARE(fake.plasma->cookies.size(), 1);
        guard.Release();
        QVERIFY(!guard.Holding());
        QVERIFY(Answered(guard));
        QVERIFY(!fake.Quiet());
        QVERIFY(!QFile::exists(marker));

        // Closing the program while one runs gives it back too.
        guard.Hold();
        QVERIFY(Answered(guard));
        QVERIFY(fake.Quiet());
    }
    QVERIFY(!fake.Quiet());
    QVERIFY(!QFile::exists(marker));
    if (fake.plasma)
        QCOMPARE(fake.plasma->lastApp, QStringLiteral(NESVARA_APP_ID));
}

void TestQuietDesktop::aQuietTheUserChoseIsLeftAlone_data()
{
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<bool>("quietBefore");
    QTest::newRow("dunst paused before the start") << Desktop::Dunst << true;
    QTest::newRow("Xfce quiet before the start") << Desktop::Xfce << true;
    QTest::newRow("dunst: switched off and on again meanwhile") << Desktop::Dunst << false;
    QTest::newRow("Xfce: switched off and on again meanwhile") << Desktop::Xfce << false;
    QTest::newRow("GNOME quiet before the start") << Desktop::Gnome << true;
}

// Quiet before the start: not ours, kept after the end. Switched by the user meanwhile: the
// value is theirs now, and the end leaves it.
void TestQuietDesktop::aQuietTheUserChoseIsLeftAlone()
{
    QFETCH(Desktop, desktop);
    QFETCH(bool, quietBefore);
    FakeDesktop fake(desktop);
    QVERIFY(fake.bus.IsRunning());
    QTemporaryDir dir;
    const QString marker = QuietMarkerFileIn(dir.path() + QLatin1Char('/'));
    fake.SetByUser(quietBefore);
    QuietDesktopGuard guard(fake.bus.Connect(QStringLiteral("nesvara")), marker);
    guard.Hold();
    QVERIFY(Answered(guard));
    QCOMPARE(guard.Holding(), !quietBefore);
    if (!quietBefore) {
        fake.SetByUser(false);
        guard.Release();
        QVERIFY(Answered(guard));
        QVERIFY(!fake.Quiet());
        fake.SetByUser(true);
        QVERIFY(!QFile::exists(marker));
        guard.Hold();
        QVERIFY(Answered(guard));
        QVERIFY(!guard.Holding());
    }
    guard.Release();
    QVERIFY(Answered(guard));
    QVERIFY(fake.Quiet());
    QVERIFY(!QFile::exists(marker));
}

void TestQuietDesktop::aClaimACrashLeftIsGivenBackAtTheNextStart_data()
{
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<QByteArray>("claim");
    QTest::addColumn<bool>("stillOurs");
    QTest::newRow("dunst still paused") << Desktop::Dunst << QByteArray("dunst\n") << true;
    QTest::newRow("Xfce still quiet") << Desktop::Xfce << QByteArray("xfce\n") << true;
    QTest::newRow("GNOME still without banners") << Desktop::Gnome << QByteArray("gnome\n") << true;
    QTest::newRow("dunst resumed by the user meanwhile")
        << Desktop::Dunst << QByteArray("dunst\n") << false;
}

void TestQuietDesktop::aClaimACrashLeftIsGivenBackAtTheNextStart()
{
    QFETCH(Desktop, desktop);
    QFETCH(QByteArray, claim);
    QFETCH(bool, stillOurs);
    FakeDesktop fake(desktop);
    QVERIFY(fake.bus.IsRunning());
    QTemporaryDir dir;
    const QString marker = QuietMarkerFileIn(dir.path() + QLatin1Char('/'));
    {
        QFile file(marker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(claim), claim.size());
    }
    fake.SetByUser(stillOurs);
    QuietDesktopGuard guard(fake.bus.Connect(QStringLiteral("nesvara")), marker);
    guard.RestoreLeftover();
    QVERIFY(Answered(guard));
    QVERIFY(!fake.Quiet());
    QVERIFY(!QFile::exists(marker));
}

// No desktop service at all: nothing is held, nothing is noted, and a leftover claim waits
// for a start where its desktop answers.
void TestQuietDesktop::withoutADesktopServiceNothingHappens()
{
    FakeDesktop fake(std::nullopt);
    QVERIFY(fake.bus.IsRunning());
    QTemporaryDir dir;
    const QString marker = QuietMarkerFileIn(dir.path() + QLatin1Char('/'));
    QuietDesktopGuard guard(fake.bus.Connect(QStringLiteral("nesvara")), marker);
    guard.Hold();
    QVERIFY(Answered(guard));
    QVERIFY(!guard.Holding());
    QVERIFY(!QFile::exists(marker));
    guard.Release();

    QFile file(marker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("xfce\n") == 5);
    file.close();
    guard.RestoreLeftover();
    QVERIFY(Answered(guard));
    QVERIFY(QFile::exists(marker));

    // Without a bus either.
    QuietDesktopGuard offline(QDBusConnection(QStringLiteral("nowhere")), marker);
    offline.Hold();
    QVERIFY(Answered(offline));
    QVERIFY(!offline.Holding());
}

void TestQuietDesktop::aMarkerThatCannotBeWrittenLeavesTheDesktopAsItIs()
{
    FakeDesktop fake(Desktop::Dunst);
    QVERIFY(fake.bus.IsRunning());
    QuietDesktopGuard guard(fake.bus.Connect(QStringLiteral("nesvara")),
                            QStringLiteral("/nonexistent-folder/quiet.claim"));
    guard.Hold();
    QVERIFY(Answered(guard));
    QVERIFY(!guard.Holding());
    QVERIFY(!fake.Quiet());
}

// The answers wait on the desktop's side: the event loop goes on meanwhile, and a Stop made
// before the hold was answered gives the hold back as soon as it is taken.
void TestQuietDesktop::aDesktopSlowToAnswerNeverHoldsTheProgramUp()
{
    FakeDesktop fake(Desktop::Xfce);
    QVERIFY(fake.bus.IsRunning());
    QTemporaryDir dir;
    const QString marker = QuietMarkerFileIn(dir.path() + QLatin1Char('/'));
    fake.xfconf->stalled = true;
    QuietDesktopGuard guard(fake.bus.Connect(QStringLiteral("nesvara")), marker);
    guard.Hold();
    bool loopRan = false;
    QTimer::singleShot(0, [&loopRan] { loopRan = true; });
    QVERIFY(QTest::qWaitFor([&] { return loopRan && fake.xfconf->held > 0; }, 5000));
    QVERIFY(guard.Asking());
    QVERIFY(!guard.Holding());

    QMetaObject::invokeMethod(fake.xfconf.get(), &FakeXfconf::AnswerHeld);
    QVERIFY(Answered(guard));
    QVERIFY(guard.Holding());
    QVERIFY(fake.Quiet());

    fake.xfconf->stalled = true;
    guard.Release();
    guard.Hold();
    guard.Release();
    QVERIFY(QTest::qWaitFor([&] { return fake.xfconf->held > 0; }, 5000));
    QVERIFY(guard.Asking());
    QMetaObject::invokeMethod(fake.xfconf.get(), &FakeXfconf::AnswerHeld);
    QVERIFY(Answered(guard));
    QVERIFY(!fake.Quiet());
    QVERIFY(!QFile::exists(marker));

    // Stopped while the hold is still asked: given back once it is taken.
    fake.xfconf->stalled = true;
    guard.Hold();
    QVERIFY(QTest::qWaitFor([&] { return fake.xfconf->held > 0; }, 5000));
    guard.Release();
    QVERIFY(!guard.Holding());
    while (guard.Asking()) {
        QMetaObject::invokeMethod(fake.xfconf.get(), &FakeXfconf::AnswerHeld);
        fake.xfconf->stalled = false;
        QTest::qWait(10);
    }
    QVERIFY(!fake.Quiet());
    QVERIFY(!QFile::exists(marker));
}

// A desktop that stops answering while the program closes: the guard goes well within one
// call's timeout and keeps its note, so that the next start gives the setting back.
void TestQuietDesktop::theLastReleaseWaitsForAHungDesktopOnlyBriefly()
{
    FakeDesktop fake(Desktop::Xfce);
    QVERIFY(fake.bus.IsRunning());
    QTemporaryDir dir;
    const QString marker = QuietMarkerFileIn(dir.path() + QLatin1Char('/'));
    QElapsedTimer closing;
    {
        QuietDesktopGuard guard(fake.bus.Connect(QStringLiteral("nesvara")), marker);
        guard.Hold();
        QVERIFY(Answered(guard));
        QVERIFY(guard.Holding());
        fake.xfconf->stalled = true;
        closing.start();
    }
    QVERIFY(closing.elapsed() < DesktopQuiet::kCallTimeoutMs);
    QVERIFY(fake.xfconf->held > 0);
    QVERIFY(QFile::exists(marker));
    QMetaObject::invokeMethod(fake.xfconf.get(), &FakeXfconf::AnswerHeld);

    // A desktop that answers in time is given its setting back as the guard goes.
    {
        QuietDesktopGuard guard(fake.bus.Connect(QStringLiteral("nesvara")), marker);
        QVERIFY(QTest::qWaitFor([&] { return !fake.xfconf->stalled; }, 5000));
        guard.RestoreLeftover();
    }
    QVERIFY(!fake.Quiet());
    QVERIFY(!QFile::exists(marker));
}

QTEST_GUILESS_MAIN(TestQuietDesktop)
#include "tst_quietdesktop.moc"
