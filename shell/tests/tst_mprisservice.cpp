// The media-player service on a private bus, seen by a client the way the desktop's media
// panel sees it: its name, its properties, the methods it answers and what it announces.

#include "dbus/PrivateBus.h"
#include "shell/MprisService.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>

// Registering both enums with the metatype system lets them live in a QVariant, which the QTest
// data columns and the QSignalSpy arguments below depend on.
Q_DECLARE_METATYPE(TMediaCommand)
Q_DECLARE_METATYPE(TPlaybackStatus)

namespace {

// The two MPRIS interface names are taken from the service itself, so the test always asks for
// exactly the interfaces it registers.
const QString kRoot = QString::fromLatin1(TMprisService::kRootInterface);
const QString kPlayer = QString::fromLatin1(TMprisService::kPlayerInterface);
// All property reads and writes go through the standard D-Bus properties interface, by its Get and
// Set methods, rather than through the player interfaces directly.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// A fixed playing state that the tests reuse and vary one field at a time. Its length of 12
// minutes is 12 × 60 × 1000 × 1000 = 720,000,000 microseconds, the figure the metadata test
// expects back as mpris:length.
TMediaState playingState()
{
    TMediaState state;
    state.status = TPlaybackStatus::Playing;
    state.meditationNumber = 1;
    state.technique = QStringLiteral("Осознание дыхания");
    state.instructor = QStringLiteral("Марвана");
    state.lengthUs = 12LL * 60 * 1000 * 1000;
    state.volume = 0.5;
    return state;
}

// Collects the PropertiesChanged signals the client receives.
class PropertiesChangedLog : public QObject
{
    Q_OBJECT

public:
    // Filled in step with interfaces, so index i in both lists belongs to the same received
    // signal.
    QList<QVariantMap> changes;
    QStringList interfaces;

public slots:
    // PropertiesChanged carries the interface name first and the map of changed properties second.
    // The map arrives as a QDBusArgument, so qdbus_cast is needed to turn it into a QVariantMap. A
    // missing argument yields an empty entry rather than a crash.
    void onMessage(const QDBusMessage &message)
    {
        const QVariantList args = message.arguments();
        interfaces.append(args.value(0).toString());
        changes.append(qdbus_cast<QVariantMap>(args.value(1)));
    }
};

} // namespace

// Each test function runs against a fresh private bus, a fresh service and a fresh client
// connection built in init and dropped in cleanup, so no state or subscription carries over from
// one test to the next.
class TestMprisService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theProgramIsKnownByNameAndIdentity();
    void playerPropertiesFollowTheState();
    void positionAdvancesOnlyWhilePlaying();
    void positionStopsAtTheLength();
    void changesAreAnnouncedOnlyWhenSomethingChanged();
    void theWordsOfThePhraseAreTheTracksText();
    void methodsArriveAsCommands_data();
    void methodsArriveAsCommands();
    void aCommandThatRunsLongDoesNotHoldTheReply();
    void volumeSetFromTheDesktopIsKeptWithinRange();
    void aSecondCopyOfTheProgramTakesANameOfItsOwn();
    void withoutABusNothingIsRegistered();

private:
    QDBusMessage call(const QString &interface, const QString &method,
                      const QVariantList &args = {});
    QVariant property(const QString &interface, const QString &name);

    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<TMprisService> m_service;
    // Built from an empty connection name, this stays unconnected until init opens the panel's
    // connection.
    QDBusConnection m_client{QString()};
};

void TestMprisService::init()
{
    // Without this registration QSignalSpy could not record the TMediaCommand argument of
    // commandRequested.
    qRegisterMetaType<TMediaCommand>();
    m_bus = std::make_unique<PrivateBus>();
    // Every later step needs the daemon, so the test stops here rather than fail on each call in
    // turn.
    if (!m_bus->IsRunning())
        QFAIL("dbus-daemon could not be started");
    // The service and the client sit on two separate connections, so every call the client makes
    // passes through the daemon just as it would between two processes.
    m_service = std::make_unique<TMprisService>();
    QVERIFY(m_service->Register(m_bus->Connect(QStringLiteral("program"))));
    m_client = m_bus->Connect(QStringLiteral("panel"));
    QVERIFY(m_client.isConnected());
}

// Teardown runs in the reverse order of init: the service and the client's connection are dropped
// before the private bus they both use goes away.
void TestMprisService::cleanup()
{
    m_service.reset();
    // Assigning an unconnected connection releases the test's hold on the panel's connection.
    m_client = QDBusConnection(QString());
    m_bus.reset();
}

// Every call goes to the service's plain well-known name and object path, and waits at most 5000
// ms for the reply.
QDBusMessage TestMprisService::call(const QString &interface, const QString &method,
                                    const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(TMprisService::kServiceName),
        QString::fromLatin1(TMprisService::kObjectPath), interface, method);
    message.setArguments(args);
    // The service answers from this very thread: the wait has to keep the event loop going.
    return m_client.call(message, QDBus::BlockWithGui, 5000);
}

// Returns an invalid QVariant on any error reply, so the comparison that follows fails while the
// warning shows the service's error text.
QVariant TestMprisService::property(const QString &interface, const QString &name)
{
    const QDBusMessage reply = call(kProperties, QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning() << "Get" << name << "failed:" << reply.errorMessage();
        return {};
    }
    // Get wraps its answer in a D-Bus variant, and that wrapping has to be taken off before the
    // value can be compared.
    return reply.arguments().value(0).value<QDBusVariant>().variant();
}

void TestMprisService::theProgramIsKnownByNameAndIdentity()
{
    // As the first copy on the bus, the service holds the plain name with no suffix.
    QCOMPARE(m_service->ServiceName(), QString::fromLatin1(TMprisService::kServiceName));
    QCOMPARE(property(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Nesvara"));
    // The name of the installed menu entry, without ".desktop".
    QCOMPARE(property(kRoot, QStringLiteral("DesktopEntry")).toString(),
             QStringLiteral(NESVARA_APP_ID));
    QCOMPARE(property(kRoot, QStringLiteral("CanRaise")), QVariant(true));
    QCOMPARE(property(kRoot, QStringLiteral("CanQuit")), QVariant(true));
    QCOMPARE(property(kRoot, QStringLiteral("HasTrackList")), QVariant(false));
    QCOMPARE(property(kRoot, QStringLiteral("SupportedUriSchemes")).toStringList(), QStringList());
}

void TestMprisService::playerPropertiesFollowTheState()
{
    // Before any meditation: stopped, and no track to show.
    QCOMPARE(property(kPlayer, QStringLiteral("PlaybackStatus")).toString(),
             QStringLiteral("Stopped"));
    // Before any SetState the metadata is an empty map, not a missing property.
    QVERIFY(qdbus_cast<QVariantMap>(property(kPlayer, QStringLiteral("Metadata"))).isEmpty());

    m_service->SetState(playingState());

    QCOMPARE(property(kPlayer, QStringLiteral("PlaybackStatus")).toString(),
             QStringLiteral("Playing"));
    const QVariant metadataValue = property(kPlayer, QStringLiteral("Metadata"));
    // Checking the wire signature makes sure the metadata is sent as a dictionary of strings to
    // variants, and not as some other container that happens to hold the same values.
    QCOMPARE(metadataValue.value<QDBusArgument>().currentSignature(), QStringLiteral("a{sv}"));
    const QVariantMap metadata = qdbus_cast<QVariantMap>(metadataValue);
    // The track id is built from meditationNumber, which is 1 in playingState.
    QCOMPARE(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
             QStringLiteral("/org/nesvara/Meditation/1"));
    QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(),
             QStringLiteral("Осознание дыхания"));
    QCOMPARE(metadata.value(QStringLiteral("xesam:artist")).toStringList(),
             QStringList{QStringLiteral("Марвана")});
    const QVariant length = metadata.value(QStringLiteral("mpris:length"));
    // The length must arrive as a 64-bit integer: 12 minutes in microseconds, that is 720,000,000.
    QCOMPARE(length.typeId(), QMetaType::LongLong);
    QCOMPARE(length.toLongLong(), 720'000'000LL);

    QCOMPARE(property(kPlayer, QStringLiteral("Volume")).toDouble(), 0.5);
    QCOMPARE(property(kPlayer, QStringLiteral("Rate")).toDouble(), 1.0);

    // These three capabilities are reported false and the next three true.
    for (const char *no : {"CanGoNext", "CanGoPrevious", "CanSeek"})
        QCOMPARE(property(kPlayer, QString::fromLatin1(no)), QVariant(false));
    for (const char *yes : {"CanPlay", "CanPause", "CanControl"})
        QCOMPARE(property(kPlayer, QString::fromLatin1(yes)), QVariant(true));

    TMediaState paused = playingState();
    paused.status = TPlaybackStatus::Paused;
    m_service->SetState(paused);
    QCOMPARE(property(kPlayer, QStringLiteral("PlaybackStatus")).toString(),
             QStringLiteral("Paused"));
}

// Panels poll Position and, between polls, move it on at Rate while the status says
// Playing: it has to grow from the moment the meditation starts, music and preparation
// included, hold while paused and start again at 0 with the next meditation.
void TestMprisService::positionAdvancesOnlyWhilePlaying()
{
    // Position is read in microseconds through Properties.Get.
    const auto position = [this] {
        return property(kPlayer, QStringLiteral("Position")).toLongLong();
    };
    QCOMPARE(position(), 0);

    m_service->SetState(playingState());
    // After 300 ms of playing the position must be at least 300,000 µs. The 5 s upper bound leaves
    // room for a slow run but still rejects a clock that was already running before this SetState.
    QTest::qWait(300);
    const qint64 playing = position();
    QVERIFY2(playing >= 300'000 && playing < 5'000'000, qPrintable(QString::number(playing)));
    // QTRY_VERIFY polls until the position has moved on by at least another 100 ms, which proves
    // it keeps growing and was not fixed once.
    QTRY_VERIFY(position() >= playing + 100'000);

    TMediaState paused = playingState();
    paused.status = TPlaybackStatus::Paused;
    m_service->SetState(paused);
    // Reading the position right after the pause and again 200 ms later must give the same value.
    const qint64 held = position();
    QTest::qWait(200);
    QCOMPARE(position(), held);

    // Going on counts from where the pause held it; a changed length is still the same track.
    TMediaState resumed = playingState();
    // Only the length differs from the held state. The meditationNumber stays 1, so the position
    // goes on counting from held instead of restarting.
    resumed.lengthUs = 30LL * 60 * 1000 * 1000;
    m_service->SetState(resumed);
    QTRY_VERIFY(position() >= held + 100'000);
    QVERIFY(position() < held + 5'000'000);

    TMediaState stopped = resumed;
    stopped.status = TPlaybackStatus::Stopped;
    m_service->SetState(stopped);
    // Stopping drops the position to 0 at once.
    QCOMPARE(position(), 0);

    TMediaState next = playingState();
    next.meditationNumber = 2;
    m_service->SetState(next);
    // A different meditationNumber is a new track, so its position counts from near zero and not
    // from where meditation 1 ended.
    QVERIFY(position() < 5'000'000);
}

// A panel's bar never runs past the end of the track.
void TestMprisService::positionStopsAtTheLength()
{
    TMediaState shortOne = playingState();
    // 50,000 µs is 50 ms. After 150 ms of playing, the position must come out exactly at that
    // length, not 150,000.
    shortOne.lengthUs = 50'000;
    m_service->SetState(shortOne);
    QTest::qWait(150);
    QCOMPARE(property(kPlayer, QStringLiteral("Position")).toLongLong(), 50'000LL);

    // A practice without a set end has no length, and its position runs on.
    TMediaState unended = playingState();
    unended.meditationNumber = 2;
    // With a length of 0 the metadata leaves out mpris:length altogether, and the position is no
    // longer capped.
    unended.lengthUs = 0;
    m_service->SetState(unended);
    QVERIFY(!qdbus_cast<QVariantMap>(property(kPlayer, QStringLiteral("Metadata")))
                 .contains(QStringLiteral("mpris:length")));
    QTest::qWait(150);
    // The position has passed the 50,000 µs cap of the previous track, which shows the cap went
    // away along with the length.
    QVERIFY(property(kPlayer, QStringLiteral("Position")).toLongLong() > 50'000LL);
}

void TestMprisService::changesAreAnnouncedOnlyWhenSomethingChanged()
{
    // The log lives on the stack of this test, and the subscription dies with the client
    // connection in cleanup.
    PropertiesChangedLog log;
    QVERIFY(m_client.connect(QString::fromLatin1(TMprisService::kServiceName),
                             QString::fromLatin1(TMprisService::kObjectPath), kProperties,
                             QStringLiteral("PropertiesChanged"), &log,
                             SLOT(onMessage(QDBusMessage))));
    // The subscription reaches the bus before anything is sent.
    call(kProperties, QStringLiteral("Get"), {kRoot, QStringLiteral("Identity")});

    m_service->SetState(playingState());
    // The first state comes out as a single signal carrying both PlaybackStatus and Metadata.
    QTRY_COMPARE(log.changes.size(), 1);
    QCOMPARE(log.interfaces.at(0), kPlayer);
    QCOMPARE(log.changes.at(0).value(QStringLiteral("PlaybackStatus")).toString(),
             QStringLiteral("Playing"));
    const QVariantMap metadata =
        qdbus_cast<QVariantMap>(log.changes.at(0).value(QStringLiteral("Metadata")));
    QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(),
             QStringLiteral("Осознание дыхания"));

    // The same state again says nothing; a pause says only that.
    m_service->SetState(playingState());
    TMediaState paused = playingState();
    paused.status = TPlaybackStatus::Paused;
    m_service->SetState(paused);
    QTRY_COMPARE(log.changes.size(), 2);
    QCOMPARE(log.changes.at(1).keys(), QStringList{QStringLiteral("PlaybackStatus")});
    QCOMPARE(log.changes.at(1).value(QStringLiteral("PlaybackStatus")).toString(),
             QStringLiteral("Paused"));

    // The next meditation is a new track.
    TMediaState next = playingState();
    next.meditationNumber = 2;
    m_service->SetState(next);
    // A new meditationNumber must bring new Metadata with the new track id.
    QTRY_COMPARE(log.changes.size(), 3);
    QCOMPARE(qdbus_cast<QVariantMap>(log.changes.at(2).value(QStringLiteral("Metadata")))
                 .value(QStringLiteral("mpris:trackid"))
                 .value<QDBusObjectPath>()
                 .path(),
             QStringLiteral("/org/nesvara/Meditation/2"));
    // The 50 ms wait shows that no further signal trails the three that were expected.
    QTest::qWait(50);
    QCOMPARE(log.changes.size(), 3);
}

// Each phrase's words come and go as the track's text; the track stays the same meditation.
void TestMprisService::theWordsOfThePhraseAreTheTracksText()
{
    PropertiesChangedLog log;
    QVERIFY(m_client.connect(QString::fromLatin1(TMprisService::kServiceName),
                             QString::fromLatin1(TMprisService::kObjectPath), kProperties,
                             QStringLiteral("PropertiesChanged"), &log,
                             SLOT(onMessage(QDBusMessage))));
    call(kProperties, QStringLiteral("Get"), {kRoot, QStringLiteral("Identity")});
    // The caption travels in this metadata key only while a phrase is being spoken.
    const QString asText = QStringLiteral("xesam:asText");
    m_service->SetState(playingState());
    QTRY_COMPARE(log.changes.size(), 1);
    QVERIFY(!qdbus_cast<QVariantMap>(log.changes.at(0).value(QStringLiteral("Metadata")))
                 .contains(asText));

    TMediaState speaking = playingState();
    speaking.caption = QStringLiteral("Мягко верните внимание к дыханию.");
    m_service->SetState(speaking);
    QTRY_COMPARE(log.changes.size(), 2);
    // A new caption changes only Metadata: the status is unchanged and so is not announced.
    QCOMPARE(log.changes.at(1).keys(), QStringList{QStringLiteral("Metadata")});
    const QVariantMap told =
        qdbus_cast<QVariantMap>(log.changes.at(1).value(QStringLiteral("Metadata")));
    QCOMPARE(told.value(asText).toString(), speaking.caption);
    // The track id stays that of meditation 1, so panels treat the caption as new text for the
    // same track.
    QCOMPARE(told.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
             QStringLiteral("/org/nesvara/Meditation/1"));
    const QVariantMap read = qdbus_cast<QVariantMap>(property(kPlayer, QStringLiteral("Metadata")));
    QCOMPARE(read.value(asText).toString(), speaking.caption);

    // Between phrases there is no text.
    m_service->SetState(playingState());
    // Clearing the caption is itself a change, so it is announced, with the key gone from the map.
    QTRY_COMPARE(log.changes.size(), 3);
    QVERIFY(!qdbus_cast<QVariantMap>(log.changes.at(2).value(QStringLiteral("Metadata")))
                 .contains(asText));
    QVERIFY(
        !qdbus_cast<QVariantMap>(property(kPlayer, QStringLiteral("Metadata"))).contains(asText));
}

// Each row gives the status the service is set to before the call, and the commands the call is
// expected to emit in order.
void TestMprisService::methodsArriveAsCommands_data()
{
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("method");
    QTest::addColumn<TPlaybackStatus>("status");
    // A list allows a method to map to no command or to several, though every row here expects
    // exactly one.
    QTest::addColumn<QList<TMediaCommand>>("expected");
    using enum TPlaybackStatus;
    using C = TMediaCommand;
    const QString playPause = QStringLiteral("PlayPause");
    // PlayPause is resolved against the current status: Playing gives Pause, and both Paused and
    // Stopped give Play.
    QTest::newRow("PlayPause while playing pauses")
        << kPlayer << playPause << Playing << QList{C::Pause};
    QTest::newRow("PlayPause while paused resumes")
        << kPlayer << playPause << Paused << QList{C::Play};
    QTest::newRow("PlayPause while stopped starts")
        << kPlayer << playPause << Stopped << QList{C::Play};
    QTest::newRow("Play") << kPlayer << QStringLiteral("Play") << Paused << QList{C::Play};
    QTest::newRow("Pause") << kPlayer << QStringLiteral("Pause") << Playing << QList{C::Pause};
    QTest::newRow("Stop") << kPlayer << QStringLiteral("Stop") << Playing << QList{C::Stop};
    QTest::newRow("Raise") << kRoot << QStringLiteral("Raise") << Stopped << QList{C::Raise};
    QTest::newRow("Quit") << kRoot << QStringLiteral("Quit") << Paused << QList{C::Quit};
    // The program decides whether there is a practice to choose.
    QTest::newRow("Next") << kPlayer << QStringLiteral("Next") << Stopped << QList{C::Next};
    QTest::newRow("Previous") << kPlayer << QStringLiteral("Previous") << Stopped
                              << QList{C::Previous};
}

void TestMprisService::methodsArriveAsCommands()
{
    QFETCH(QString, interface);
    QFETCH(QString, method);
    QFETCH(TPlaybackStatus, status);
    QFETCH(QList<TMediaCommand>, expected);

    TMediaState state = playingState();
    state.status = status;
    m_service->SetState(state);
    // The spy is created after SetState, so it records only commands that come from the D-Bus
    // call.
    QSignalSpy commands(m_service.get(), &TMprisService::commandRequested);
    const QDBusMessage reply = call(interface, method);
    // Any method the service does not handle would come back as an error message, not a reply.
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // The short wait gives any command queued behind the reply time to arrive before the count is
    // checked.
    QTest::qWait(20);
    QCOMPARE(commands.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(commands.at(i).at(0).value<TMediaCommand>(), expected.at(i));
}

void TestMprisService::aCommandThatRunsLongDoesNotHoldTheReply()
{
    // Play starts a whole meditation inside the command's handler; the desktop must have its
    // answer long before that ends.
    QDBusPendingCall pending = m_client.asyncCall(QDBusMessage::createMethodCall(
        QString::fromLatin1(TMprisService::kServiceName),
        QString::fromLatin1(TMprisService::kObjectPath), kPlayer, QStringLiteral("Play")));
    // Connecting after asyncCall is still in time: the call is only sent and handled once
    // QTRY_VERIFY runs the event loop.
    bool answeredWhileRunning = false;
    bool handled = false;
    // The handler plays the part of a long Play, spinning the event loop for up to 5 s. If the
    // service replied only after its signal handlers returned, the reply could never finish inside
    // this loop, and answeredWhileRunning would stay false.
    connect(m_service.get(), &TMprisService::commandRequested, this, [&] {
        handled = true;
        QElapsedTimer running;
        running.start();
        while (!pending.isFinished() && running.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        answeredWhileRunning = pending.isFinished() && !pending.isError();
    });
    QTRY_VERIFY(handled);
    QVERIFY(answeredWhileRunning);
}

void TestMprisService::volumeSetFromTheDesktopIsKeptWithinRange()
{
    QSignalSpy volumes(m_service.get(), &TMprisService::volumeRequested);
    // 0.25 lies within range and passes through unchanged. 7.0 is clamped to 1.0 and -1.0 to 0.0.
    for (double asked : {0.25, 7.0, -1.0}) {
        const QDBusMessage reply =
            call(kProperties, QStringLiteral("Set"),
                 {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(asked))});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    }
    // Each Set produces one volumeRequested, out-of-range values included.
    QTRY_COMPARE(volumes.size(), 3);
    QCOMPARE(volumes.at(0).at(0).toDouble(), 0.25);
    QCOMPARE(volumes.at(1).at(0).toDouble(), 1.0);
    QCOMPARE(volumes.at(2).at(0).toDouble(), 0.0);
}

// A second service on its own connection finds the plain name taken, and registers under a name
// that starts with the plain name followed by ".instance".
void TestMprisService::aSecondCopyOfTheProgramTakesANameOfItsOwn()
{
    TMprisService second;
    QVERIFY(second.Register(m_bus->Connect(QStringLiteral("second program"))));
    QVERIFY(second.ServiceName().startsWith(QString::fromLatin1(TMprisService::kServiceName) +
                                            QStringLiteral(".instance")));
    // Registering the second copy leaves the first one's name untouched.
    QCOMPARE(m_service->ServiceName(), QString::fromLatin1(TMprisService::kServiceName));
    // The first copy still answers under the plain name.
    QCOMPARE(property(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Nesvara"));
}

// A connection named "no such bus" was never opened, so Register fails and no name is taken.
void TestMprisService::withoutABusNothingIsRegistered()
{
    TMprisService lonely;
    QVERIFY(!lonely.Register(QDBusConnection(QStringLiteral("no such bus"))));
    QVERIFY(lonely.ServiceName().isEmpty());
    // Even without a bus, SetState still stores the state, and State returns it, compared here
    // with TMediaState equality.
    lonely.SetState(playingState());
    QCOMPARE(lonely.State(), playingState());
}

// A QCoreApplication is enough here, since the test needs an event loop for D-Bus but no widgets.
QTEST_GUILESS_MAIN(TestMprisService)
#include "tst_mprisservice.moc"
