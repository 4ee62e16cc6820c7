// Playlist files damaged on disk, and saves killed half-way. A file loads whole, exactly as
// its bytes say, or is refused with the collection in memory left as it was; a killed save
// leaves the old file or the new one.
#include "BigCollections.h"
#include "CollectionTestTools.h"

#include "playlists/CollectionLoader.h"
#include "playlists/Mp3FilesList.h"
#include "shell/AtomicSave.h"
#include "shell/Errors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The file's fields read by hand, independent of the loader, with the same rules: a
// length or count of zero or less is empty, and nothing may claim more than is left.
class HandReader
{
public:
    explicit HandReader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    qsizetype left() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos == m_bytes.size(); }
    // Where every count and length of the file starts.
    const std::vector<qsizetype> &countOffsets() const { return m_countOffsets; }

    qint32 integer()
    {
        if (!take(4))
            return 0;
        return qFromLittleEndian<qint32>(m_bytes.constData() + m_pos - 4);
    }
    qint32 count()
    {
        m_countOffsets.push_back(m_pos);
        return integer();
    }
    double real()
    {
        if (!take(8))
            return 0.0;
        return std::bit_cast<double>(qFromLittleEndian<quint64>(m_bytes.constData() + m_pos - 8));
    }
    QString string()
    {
        const qint32 units = count();
        if (!m_ok || units <= 0)
            return QString();
        if (!take(qint64(units) * 2))
            return QString();
        QString text(units, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(m_bytes.constData() + m_pos - qint64(units) * 2, units,
                                    text.data());
        return text;
    }
    QStringList strings()
    {
        const qint32 items = count();
        QStringList texts;
        if (!m_ok || items <= 0)
            return texts;
        if (qint64(items) * 4 > left()) {
            m_ok = false;
            return texts;
        }
        for (qint32 i = 0; i < items && m_ok; ++i)
            texts << string();
        return texts;
    }
    void fail() { m_ok = false; }

private:
    bool take(qint64 size)
    {
        if (!m_ok || size > left()) {
            m_ok = false;
            return false;
        }
        m_pos += qsizetype(size);
        return true;
    }

    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
    std::vector<qsizetype> m_countOffsets;
};

// Under AddressSanitizer a child takes six times longer to start (0.27 s against 0.045):
// fewer kills keep the test within a couple of minutes there.
#ifdef NESVARA_SANITIZED
constexpr int kKills = 150;
#else
constexpr int kKills = 300;
#endif

enum class Verdict
{
    Loads,
    StreamDamage,
    TooManyPlaylists
};

struct HandDecoding
{
    Verdict verdict = Verdict::StreamDamage;
    std::unique_ptr<TMp3FilesList> list;
    std::vector<qsizetype> countOffsets;
};

HandDecoding decodeByHand(const QByteArray &bytes)
{
    HandDecoding result;
    HandReader reader(bytes);
    const qint32 count = reader.count();
    if (!reader.ok() || count < 0)
        return result;
    if (count > TMp3FilesList::kCapacity) {
        result.verdict = Verdict::TooManyPlaylists;
        return result;
    }
    if (qint64(count) * 16 > reader.left())
        return result;
    auto list = std::make_unique<TMp3FilesList>();
    list->SetListsCount(count);
    for (qint32 i = 0; i < count && reader.ok(); ++i) {
        list->at(i).mp3files = reader.strings();
        list->at(i).name = reader.string();
        list->at(i).Vol = reader.real();
    }
    list->FLastBigFolder = reader.string();
    list->FLastBigFolderReadType = reader.integer();
    list->FLastBigFoldersList = reader.strings();
    result.countOffsets = reader.countOffsets();
    if (!reader.ok() || !reader.atEnd())
        return result;
    list->FChanged = false;
    result.verdict = Verdict::Loads;
    result.list = std::move(list);
    return result;
}

// Several playlists, one of them empty, Cyrillic and a four-byte character, a folder
// history: every kind of field the file has.
std::unique_ptr<TMp3FilesList> validCollection()
{
    auto list = std::make_unique<TMp3FilesList>();
    const QString names[] = {QStringLiteral("Дождь"), QString(), QStringLiteral("🎵 Ноты"),
                             QStringLiteral("Утро")};
    for (int i = 0; i < 4; ++i) {
        list->AddList(names[i]);
        list->at(i).Vol = 0.2 * (i + 1);
        for (int f = 0; f < (i == 1 ? 0 : i + 1); ++f)
            list->at(i).mp3files << QStringLiteral("/Музыка/%1/%2.mp3").arg(i).arg(f);
    }
    list->FLastBigFolder = QStringLiteral("/Музыка");
    list->FLastBigFolderReadType = 1;
    list->FLastBigFoldersList = {QStringLiteral("/Музыка"), QStringLiteral("/Старое"), QString()};
    return list;
}

std::unique_ptr<TMp3FilesList> previousContent()
{
    auto list = std::make_unique<TMp3FilesList>();
    list->SetBasicMusic(QStringLiteral("/prog/"));
    list->FLastBigFolder = QStringLiteral("/before");
    list->FLastBigFoldersList = {QStringLiteral("/before")};
    list->FChanged = true;
    return list;
}

QByteArray le32(qint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

class TestPlaylistDamage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QByteArray m_valid;

    QString file(const QString &name) const { return m_tmp.filePath(name); }

    // Every file in the folder besides `path` and the test's own fixtures.
    QStringList leftoversBeside(const QString &path) const
    {
        QStringList names = QDir(m_tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &own :
             {QFileInfo(path).fileName(), QStringLiteral("valid.bin"), QStringLiteral("lists.bin")})
            names.removeAll(own);
        return names;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        validCollection()->SaveToFile(file(QStringLiteral("valid.bin")));
        m_valid = fileBytes(file(QStringLiteral("valid.bin")));
        // The hand reading agrees with the program on the valid file.
        const HandDecoding decoded = decodeByHand(m_valid);
        QVERIFY(decoded.verdict == Verdict::Loads);
        auto saved = validCollection();
        saved->FChanged = false;
        QCOMPARE(describe(*decoded.list), describe(*saved));
    }

    void damagedFileLoadsAsWrittenOrChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("mustFail");
        for (qsizetype size = 0; size < m_valid.size(); ++size)
            QTest::addRow("cut to %d bytes", int(size)) << m_valid.left(size) << true;

        QRandomGenerator random(2001);
        for (int variant = 0; variant < 300; ++variant) {
            QByteArray bytes = m_valid;
            const int changes = 1 + int(random.bounded(4));
            for (int i = 0; i < changes; ++i) {
                const qsizetype at = qsizetype(random.bounded(quint32(bytes.size())));
                bytes[at] = random.bounded(2) ? char(bytes[at] ^ char(1 << random.bounded(8)))
                                              : char(random.bounded(256));
            }
            QTest::addRow("changed bytes %d", variant) << bytes << false;
        }

        // Every count and length of the file, in turn, replaced by one far too big, one
        // just too big, and negative ones.
        const std::vector<qsizetype> offsets = decodeByHand(m_valid).countOffsets;
        QVERIFY(offsets.size() > 20);
        for (const qsizetype offset : offsets) {
            const qint32 stored = qFromLittleEndian<qint32>(m_valid.constData() + offset);
            for (const qint32 value : {std::numeric_limits<qint32>::max(), 0x40000000, 0x7FFFFFF0,
                                       stored + 1, -1, std::numeric_limits<qint32>::min()}) {
                QByteArray bytes = m_valid;
                bytes.replace(offset, 4, le32(value));
                QTest::addRow("count at %d set to %d", int(offset), value)
                    << bytes << (value >= 0x40000000);
            }
        }
    }

    void damagedFileLoadsAsWrittenOrChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, mustFail);
        const QString path = file(QStringLiteral("lists.bin"));
        writeBytes(path, bytes);
        const HandDecoding expected = decodeByHand(bytes);
        if (mustFail)
            QVERIFY(expected.verdict != Verdict::Loads);

        auto list = previousContent();
        const QStringList before = describe(*list);
        if (expected.verdict == Verdict::Loads) {
            list->LoadFromFile(path);
            QCOMPARE(describe(*list), describe(*expected.list));
            for (qint32 i = list->flistscount; i < TMp3FilesList::kCapacity; ++i)
                QVERIFY(list->flists[std::size_t(i)].name.isEmpty() &&
                        list->flists[std::size_t(i)].mp3files.isEmpty());
            return;
        }
        try {
            list->LoadFromFile(path);
            QFAIL("a damaged file was loaded");
        } catch (const NesvaraError &error) {
            const bool range = dynamic_cast<const RangeError *>(&error) != nullptr;
            QCOMPARE(range, expected.verdict == Verdict::TooManyPlaylists);
            QVERIFY(range || dynamic_cast<const StreamError *>(&error) != nullptr);
            QVERIFY2(error.text().contains(QDir::toNativeSeparators(path)),
                     qPrintable(error.text()));
        }
        QCOMPARE(describe(*list), before);
    }

    // A child process saves the two versions of a full collection in turn and is killed
    // (SIGKILL) at random moments, hundreds of times: the file must then always hold one
    // whole version, and what a killed save left behind must not disturb later ones.
    void killedSaveLeavesAWholeOldOrNewFile()
    {
        const QString path = file(QStringLiteral("musiclists.bin"));
        // Each version's file, saved here once: the same bytes must be on disk after a kill.
        QByteArray versionBytes[2];
        QStringList versionText[2];
        qint64 savingNs = 0;
        for (int version : {0, 1}) {
            const auto collection = BigCollection(version + 1);
            QElapsedTimer clock;
            clock.start();
            collection->SaveToFile(path);
            savingNs += clock.nsecsElapsed();
            versionBytes[version] = fileBytes(path);
            versionText[version] = describe(*collection);
        }
        QVERIFY(versionBytes[0].size() > 1000000 && versionBytes[0] != versionBytes[1]);
        // Kills spread over the first three saves or so, however fast this build saves.
        const quint32 delayRangeUs = quint32(std::max<qint64>(savingNs / 2 / 1000 * 3, 5000));
        bool loadedOnce[2] = {false, false};

        QRandomGenerator random(8);
        int found[2] = {0, 0};
        // How many kills came after 0, 1, 2 and 3 or more finished saves.
        int afterSaves[4] = {0, 0, 0, 0};
        const int kills = kKills;
        int onDisk = 1; // the version the file holds
        int killsLeavingATemporary = 0;
        for (int kill = 0; kill < kills; ++kill) {
            QProcess saver;
            saver.start(QStringLiteral(NESVARA_SAVE_FOREVER), {path});
            QVERIFY2(saver.waitForStarted(10000), qPrintable(saver.errorString()));
            QVERIFY2(saver.waitForReadyRead(30000), saver.readAllStandardError().constData());
            QCOMPARE(saver.readLine().trimmed(), QByteArray("saving"));
            QThread::usleep(random.bounded(delayRangeUs));
            saver.kill();
            QVERIFY(saver.waitForFinished(10000));
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit); // killed, not ended by itself
            const int saves = int(saver.readAllStandardOutput().count("saved\n"));
            ++afterSaves[std::min(saves, 3)];

            const QByteArray onDiskBytes = fileBytes(path);
            const int version = onDiskBytes == versionBytes[0]   ? 0
                                : onDiskBytes == versionBytes[1] ? 1
                                                                 : -1;
            QVERIFY2(version >= 0,
                     qPrintable(QStringLiteral("kill %1: the file is neither version, %2 bytes")
                                    .arg(kill)
                                    .arg(onDiskBytes.size())));
            // The last save that finished, or the one the kill interrupted after its rename.
            const int lastSaved = saves == 0 ? onDisk : (saves - 1) % 2;
            QVERIFY2(version == lastSaved || version == saves % 2,
                     qPrintable(QStringLiteral("kill %1: an older version is back").arg(kill)));
            onDisk = version;
            ++found[version];

            // A kill while writing leaves nothing; one between naming the new content and
            // the rename leaves it under the one temporary name, which start-up removes.
            const QStringList left = leftoversBeside(path);
            QVERIFY2(left.isEmpty() ||
                         left == QStringList{QFileInfo(SaveTemporaryName(path)).fileName()},
                     qPrintable(left.join(QLatin1Char(' '))));
            killsLeavingATemporary += left.isEmpty() ? 0 : 1;
            auto started = std::make_unique<TMp3FilesList>();
            LoadCollectionOrDefaults(*started, path,
                                     [](TMp3FilesList &) { QFAIL("defaults taken"); });
            QCOMPARE(leftoversBeside(path), QStringList());
            if (!loadedOnce[version]) { // the file the killed process left loads as that version
                auto loaded = std::make_unique<TMp3FilesList>();
                loaded->LoadFromFile(path);
                QCOMPARE(describe(*loaded), versionText[version]);
                loadedOnce[version] = true;
            }
        }
        qInfo("%d kills within %u us of the first save; after 0, 1, 2, 3+ finished saves: %d, %d, "
              "%d, %d; "
              "version 1 found %d times, version 2 %d times",
              kills, delayRangeUs, afterSaves[0], afterSaves[1], afterSaves[2], afterSaves[3],
              found[0], found[1]);
        // Kills landed both inside the first save and after saves had finished.
        QVERIFY(afterSaves[0] > 0 && afterSaves[1] + afterSaves[2] + afterSaves[3] > 0);

        qInfo("kills that left the temporary file until the next start: %d",
              killsLeavingATemporary);
        QCOMPARE(leftoversBeside(path), QStringList());
        const int other = 1 - onDisk;
        BigCollection(other + 1)->SaveToFile(path);
        auto loaded = std::make_unique<TMp3FilesList>();
        loaded->LoadFromFile(path);
        QCOMPARE(describe(*loaded), versionText[other]);
    }
};

QTEST_GUILESS_MAIN(TestPlaylistDamage)
#include "tst_playlistdamage.moc"
