// The session's view of the phrase that sounds: which one and its words, while it sounds and
// not after; the media controls carry the same words.
#include "SessionRig.h"

#include <QSignalSpy>
#include <QTest>

class TestSessionPhrase : public QObject
{
    Q_OBJECT

private slots:
    void thePhraseAndItsWordsLastAsLongAsItSounds();
    void aPreparationShowsTheCueOfItsPosition();
};

void TestSessionPhrase::thePhraseAndItsWordsLastAsLongAsItSounds()
{
    // Quick start 0–2 s (with words), two minutes of silence, closing phrase (without words).
    SessionRig rig;
    const QString words = QStringLiteral("Устройтесь удобно и закройте глаза.");
    rig.captions.SetFolder(QStringLiteral("/i0/quick"), {{QStringLiteral("0.mp3"), words}});
    MeditationStatus inQuick;
    TMediaState mediaInQuick;
    MeditationStatus inSilence;
    TMediaState mediaInSilence;
    MeditationStatus inClosing;
    QSignalSpy phrases(rig.session.get(), &MeditationSession::phraseChanged);
    rig.host->At(1000, [&] {
        inQuick = rig.session->Status();
        mediaInQuick = rig.session->MediaState();
    });
    rig.host->At(60'000, [&] {
        inSilence = rig.session->Status();
        mediaInSilence = rig.session->MediaState();
    });
    rig.host->At(123'000, [&] { inClosing = rig.session->Status(); });
    QVERIFY(rig.session->Start());

    QVERIFY(inQuick.phrase.has_value());
    QCOMPARE(inQuick.phrase->phase, TPhaseId::pimedbegtechquick);
    QCOMPARE(inQuick.phrase->folder, QStringLiteral("/i0/quick"));
    QCOMPARE(inQuick.phrase->fileName, QStringLiteral("0.mp3"));
    QCOMPARE(inQuick.caption, words);
    QCOMPARE(mediaInQuick.caption, words);

    QVERIFY(!inSilence.phrase.has_value());
    QVERIFY(inSilence.caption.isEmpty());
    QVERIFY(mediaInSilence.caption.isEmpty());

    QVERIFY(inClosing.phrase.has_value());
    QCOMPARE(inClosing.phrase->phase, TPhaseId::pimedend);
    QVERIFY(inClosing.caption.isEmpty());

    QVERIFY(!rig.session->Status().phrase.has_value());
    QVERIFY(rig.session->MediaState().caption.isEmpty());
    // Two phrases, each told as it began and as it ended.
    QCOMPARE(phrases.size(), 4);
}

// A preparation with a WebVTT file: its words follow the recording's position, asked on the
// session's own timer (given real time to fire inside the virtual run), and go with it.
void TestSessionPhrase::aPreparationShowsTheCueOfItsPosition()
{
    const QString recording = QStringLiteral("/i0/prep/01.mp3");
    const QString first = QStringLiteral("Устройтесь удобно.");
    const QString second = QStringLiteral("Дышите спокойно.");
    SessionRig::Setting setting;
    setting.prepare = [&](SessionRig &r) {
        r.voices[0].FNidrasLists->AddList(QStringLiteral("Подготовка"));
        r.voices[0].FNidrasLists->at(0).mp3files = QStringList{recording};
        r.options.FPlayNidra = true;
        r.options.FNidraFileNum = 0;
        r.audio.SetDuration(recording, 20'000);
        r.captions.SetCues(recording, {{0, 3000, first}, {8000, 12'000, second}});
    };
    SessionRig rig(setting);
    const auto captionAt = [&](quint64 at, QString &caption) {
        rig.host->At(at, [&] {
            QTest::qWait(700);
            caption = rig.session->Status().caption;
        });
    };
    QString atStart, between, inSecond, afterCues;
    captionAt(1000, atStart);
    captionAt(5000, between);
    captionAt(9000, inSecond);
    captionAt(15'000, afterCues);
    QVERIFY(rig.session->Start());

    QCOMPARE(atStart, first);
    QCOMPARE(between, QString());
    QCOMPARE(inSecond, second);
    QCOMPARE(afterCues, QString());
    QCOMPARE(rig.session->Status().caption, QString());
}

QTEST_GUILESS_MAIN(TestSessionPhrase)
#include "tst_sessionphrase.moc"
