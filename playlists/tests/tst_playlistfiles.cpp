/*
 * Checks the saved playlist collection format against bytes built by hand, and how saving, loading
 * and the start-up loader react to damaged files, unreadable paths, full disks, FIFOs and raw file
 * names. The encoders below write the expected bytes independently of the program. Each test works
 * in its own temporary folder. The tests check three things: whole files round-trip field by
 * field, damaged ones raise an error naming the path while the collection already in memory stays
 * as it was, and start-up falls back to the defaults with a backup copy of the damaged file.
 */
#include "CollectionTestTools.h"

#include "playlists/CollectionLoader.h"
#include "playlists/Mp3FilesList.h"
#include "shell/Errors.h"
#include "shell/FileKinds.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <memory>

#include <QSet>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#endif

namespace {

// Field encoders written out by hand, independent of the program's own encoder.
QByteArray le32(qint32 value)
{
    // Goes through quint32 so negative counts get their two's-complement bytes, low byte first:
    // le32(2) is 02 00 00 00 and le32(-1) is FF FF FF FF.
    const quint32 v = quint32(value);
    const char bytes[] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                          char(v >> 24)};
    return QByteArray(bytes, 4);
}

QByteArray str(const QString &text)
{
    // A string is its length in UTF-16 units followed by each unit low byte first, so str("/m") is
    // 02 00 00 00 2F 00 6D 00, and a four-byte character counts as two units.
    QByteArray bytes = le32(qint32(text.size()));
    for (QChar unit : text)
        bytes += char(unit.unicode() & 0xFF) + QByteArray(1, char(unit.unicode() >> 8));
    return bytes;
}

QByteArray strs(const QStringList &texts)
{
    // A string list is its item count followed by each item encoded as by str.
    QByteArray bytes = le32(qint32(texts.size()));
    for (const QString &text : texts)
        bytes += str(text);
    return bytes;
}

#ifdef Q_OS_UNIX
// The address space this process maps now (VmSize), in bytes; 0 when unknown.
qint64 addressSpaceInUse()
{
    // Returns 0 on systems without /proc, which makes the bounded-memory test fail its check
    // instead of setting a wrong limit.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line reads like "VmSize:   123456 kB": after the seven-character label the first number is
    // taken, in kilobytes, and multiplied by 1024.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}
#endif

// Expected volume fields, eight bytes each, compared verbatim by the layout test, so any change in
// how volumes are written shows up there.
const QByteArray kVol012 = QByteArray::fromHex("b81e85eb51b8be3f");
const QByteArray kVol1 = QByteArray::fromHex("000000000000f03f");
const QByteArray kEmptyTail = QByteArray(12, '\0'); // empty folder, type 0, empty history

// Two playlists: Cyrillic names and files at volume 0.12, and one without files.
std::unique_ptr<TMp3FilesList> smallCollection()
{
    auto list = std::make_unique<TMp3FilesList>();
    list->AddList(QStringLiteral("Ливень"));
    list->at(0).mp3files = {QStringLiteral("/a/Я.mp3"), QStringLiteral("b.mp3")};
    list->at(0).Vol = 0.12;
    list->AddList(QStringLiteral("Пусто"));
    list->FLastBigFolder = QStringLiteral("/m");
    list->FLastBigFolderReadType = 1;
    list->FLastBigFoldersList = {QStringLiteral("/h")};
    return list;
}

QByteArray smallCollectionBytes()
{
    // Per playlist the order is file list, then name, then volume, and after the playlists come
    // the last folder, its read type and the folder history. The second playlist never sets a
    // volume, so its default is expected as kVol1.
    return le32(2) + strs({QStringLiteral("/a/Я.mp3"), QStringLiteral("b.mp3")}) +
           str(QStringLiteral("Ливень")) + kVol012 + strs({}) + str(QStringLiteral("Пусто")) +
           kVol1 + str(QStringLiteral("/m")) + le32(1) + strs({QStringLiteral("/h")});
}

// A collection already in memory that a failed load must leave exactly as it is.
std::unique_ptr<TMp3FilesList> previousContent()
{
    auto list = std::make_unique<TMp3FilesList>();
    list->SetBasicBackSounds(QStringLiteral("/prog/"));
    list->FLastBigFolder = QStringLiteral("/before");
    list->FLastBigFoldersList = {QStringLiteral("/before")};
    list->FChanged = true;
    return list;
}

// Each empty record takes 16 bytes: a zero file count, a zero name length and an eight-byte
// volume.
QByteArray emptyPlaylistRecords(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += strs({}) + str(QString()) + kVol1;
    return bytes;
}

} // namespace

class TestPlaylistFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;

    QString file(const QString &name) const { return m_tmp->filePath(name); }

private slots:
    // Runs before every test function and every data row, so a folder, FIFO or leftover from one
    // row is never seen by the next.
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
    }

    void emptyCollectionIsSixteenZeroBytes()
    {
        auto list = std::make_unique<TMp3FilesList>();
        list->FChanged = true;
        list->SaveToFile(file(QStringLiteral("empty.bin")));
        // Sixteen bytes is a zero playlist count (4) plus the empty folder, read type and history
        // (12). The save must also clear FChanged.
        QCOMPARE(fileBytes(file(QStringLiteral("empty.bin"))), QByteArray(16, '\0'));
        QVERIFY(!list->FChanged);
    }

    void savedBytesFollowTheLayout()
    {
        smallCollection()->SaveToFile(file(QStringLiteral("small.bin")));
        QCOMPARE(fileBytes(file(QStringLiteral("small.bin"))).toHex(' '),
                 smallCollectionBytes().toHex(' '));
    }

    void roundTripKeepsEveryField()
    {
        auto saved = std::make_unique<TMp3FilesList>();
        // Odd reals (negative zero, the smallest denormal, a huge value, NaN) that the save must
        // carry through unchanged, next to names with quotes, spaces, four-byte characters and an
        // empty one.
        const double vols[] = {0.12,  1.0 / 3,
                               -0.0,  std::numeric_limits<double>::denorm_min(),
                               1e308, std::numeric_limits<double>::quiet_NaN()};
        const QString names[] = {QStringLiteral("Мантра \"Не думай\""),
                                 QString(),
                                 QStringLiteral("  пробелы  "),
                                 QStringLiteral("🎵 ноты"),
                                 QStringLiteral("Ёж"),
                                 QStringLiteral("NaN")};
        for (int i = 0; i < 6; ++i) {
            saved->AddList(names[i]);
            saved->at(i).Vol = vols[i];
            for (int f = 0; f < i; ++f)
                saved->at(i).mp3files << QStringLiteral("/Музыка/%1/трек 🎶 %2.MP3").arg(i).arg(f);
        }
        saved->FLastBigFolder = QStringLiteral("/Музыка");
        saved->FLastBigFolderReadType = 2;
        saved->FLastBigFoldersList = {QStringLiteral("/старое"), QString(),
                                      QStringLiteral("/Музыка")};
        saved->SaveToFile(file(QStringLiteral("r.bin")));
        QVERIFY(!saved->FChanged);

        auto loaded = std::make_unique<TMp3FilesList>();
        loaded->SetListsCount(9); // more playlists than the file holds: all are replaced
        loaded->FLastBigFoldersList = {QStringLiteral("/x"), QStringLiteral("/y"),
                                       QStringLiteral("/z"), QStringLiteral("/w")};
        loaded->LoadFromFile(file(QStringLiteral("r.bin")));
        QCOMPARE(describe(*loaded), describe(*saved));
        QVERIFY(!loaded->FChanged);
        // Slots 6 and 8 lie past the six playlists the file holds, so the load must clear them,
        // not keep what was there before.
        QVERIFY(loaded->flists[6].name.isEmpty() && loaded->flists[8].mp3files.isEmpty());
    }

    void damagedFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("rangeError");
        const QByteArray valid = smallCollectionBytes();
        // Every prefix of a valid file, including the empty one, is short of some field and must
        // be a stream error, never a range error.
        for (int size = 0; size < valid.size(); ++size)
            QTest::addRow("cut to %d bytes", size) << valid.left(size) << false;
        QTest::newRow("trailing byte") << valid + QByteArray(1, '\0') << false;
        QTest::newRow("negative count") << le32(-1) + kEmptyTail << false;
        // Five records claimed, but only one 16-byte record and the 12-byte tail follow.
        QTest::newRow("count the bytes cannot hold")
            << le32(5) + emptyPlaylistRecords(1) + kEmptyTail << false;
        QTest::newRow("huge count")
            << le32(std::numeric_limits<qint32>::max()) + kEmptyTail << true;
        // Unlike 2001 (see twoThousandOnePlaylistsLoad), 2002 playlists are refused as a range
        // error even though every record is present.
        QTest::newRow("2002 playlists")
            << le32(2002) + emptyPlaylistRecords(2002) + kEmptyTail << true;
        // One playlist whose file count would need at least four bytes per file, far more than the
        // 12 bytes that remain.
        QTest::newRow("huge file count") << le32(1) + le32(0x40000000) + kEmptyTail << false;
        QTest::newRow("huge string length")
            << le32(1) + le32(1) + le32(std::numeric_limits<qint32>::max()) + str(QString()) +
                   kVol1 + kEmptyTail
            << false;
        // No playlists, an empty folder and type 0, then a history count with no bytes after it at
        // all.
        QTest::newRow("huge history count")
            << le32(0) + str(QString()) + le32(0) + le32(0x7FFFFFF0) << false;
    }

    void damagedFileChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, rangeError);
        const QString path = file(QStringLiteral("damaged.bin"));
        writeBytes(path, bytes);
        auto list = previousContent();
        const QStringList before = describe(*list);
        try {
            list->LoadFromFile(path);
            QFAIL("a damaged file was accepted");
        } catch (const NesvaraError &error) {
            // The column decides which kind of NesvaraError is expected. In every case the message
            // names the file and describe must show the old collection.
            QCOMPARE(dynamic_cast<const RangeError *>(&error) != nullptr, rangeError);
            QVERIFY2(error.text().contains(QDir::toNativeSeparators(path)),
                     qPrintable(error.text()));
        }
        QCOMPARE(describe(*list), before);
    }

#ifdef Q_OS_UNIX
    void damagedFileIsReadInBoundedMemory_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("huge count") << le32(std::numeric_limits<qint32>::max()) + kEmptyTail;
        // A count the loader accepts (2001 loads elsewhere) but with only the 12-byte tail behind
        // it, so memory must be sized by the bytes present, not by the count.
        QTest::newRow("full count, 16 bytes") << le32(2001) + kEmptyTail;
        QTest::newRow("huge string length") << le32(1) + le32(1) +
                                                   le32(std::numeric_limits<qint32>::max()) +
                                                   str(QString()) + kVol1 + kEmptyTail;
    }

    // A file of a few bytes may claim thousands of playlists; what it takes to refuse it is
    // bounded by its size, not by the largest collection a file may hold. A child limited to
    // 32 MB more address space than it has (under the fuzzing harness's 64 MB) gets a clear
    // refusal, not an allocation failure.
    void damagedFileIsReadInBoundedMemory()
    {
#ifdef NESVARA_SANITIZED
        QSKIP("AddressSanitizer reserves terabytes of address space; the plain build runs this");
#endif
        QFETCH(QByteArray, bytes);
        const QString path = file(QStringLiteral("claims.bin"));
        writeBytes(path, bytes);
        const qint64 inUse = addressSpaceInUse();
        QVERIFY(inUse > 0);
        // The limit is set only in the forked child, so the test process keeps its address space.
        // The child leaves with _exit, so exit handlers and buffered output copied from the parent
        // do not run a second time.
        const pid_t child = ::fork();
        if (child == 0) {
            rlimit limit{};
            ::getrlimit(RLIMIT_AS, &limit);
            // Only the soft limit is lowered, to 32 MB above what the process already maps.
            limit.rlim_cur = rlim_t(inUse + 32 * 1024 * 1024);
            ::setrlimit(RLIMIT_AS, &limit);
            auto list = std::make_unique<TMp3FilesList>();
            try {
                // Exit codes: 0 for a refusal naming the file, 4 for one without the path, 2 for
                // any other exception such as a failed allocation, 3 if the file loaded.
                list->LoadFromFile(path);
            } catch (const NesvaraError &error) {
                ::_exit(error.text().contains(QDir::toNativeSeparators(path)) ? 0 : 4);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(3);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A child killed by a signal, rather than exiting, also counts as a failure here.
        QVERIFY2(WIFEXITED(status), "the child died: the read reserved more than the file holds");
        QCOMPARE(WEXITSTATUS(status), 0);
    }
#endif

    void twoThousandOnePlaylistsLoad()
    {
        const QString path = file(QStringLiteral("full.bin"));
        // 4 bytes of count, 2001 × 16 bytes of records and the 12-byte tail: the largest count the
        // loader accepts, and exactly as many bytes as it claims.
        writeBytes(path, le32(2001) + emptyPlaylistRecords(2001) + kEmptyTail);
        auto list = std::make_unique<TMp3FilesList>();
        list->LoadFromFile(path);
        QCOMPARE(list->flistscount, 2001);
    }

    void unreadableFileIsAFileError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << QStringLiteral("missing.bin");
        QTest::newRow("a folder") << QStringLiteral("folder.bin");
    }

    void unreadableFileIsAFileError()
    {
        QFETCH(QString, name);
        // The folder is made for both rows. In the "missing" row it only sits beside the absent
        // file.
        QVERIFY(QDir(m_tmp->path()).mkdir(QStringLiteral("folder.bin")));
        auto list = previousContent();
        const QStringList before = describe(*list);
        QVERIFY_THROWS_EXCEPTION(FileError, list->LoadFromFile(file(name)));
        QCOMPARE(describe(*list), before);
    }

    void saveIntoAMissingFolderFailsAndCreatesNothing()
    {
        const QString path = file(QStringLiteral("no/such/folder/lists.bin"));
        auto list = smallCollection();
        try {
            list->SaveToFile(path);
            QFAIL("the save did not fail");
        } catch (const FileError &error) {
            QVERIFY2(error.text().contains(QDir::toNativeSeparators(path)),
                     qPrintable(error.text()));
        }
        // A failed save must keep the collection marked as changed and must not create the folders
        // on the way.
        QVERIFY(list->FChanged);
        QVERIFY(!QFileInfo::exists(path));
    }

#ifdef Q_OS_UNIX
    // A disk that fills up in the middle of a save: the file-size limit makes the write
    // fail after 4 KB, whoever runs the test.
    void failedWriteLeavesTheOldFileWhole()
    {
        const QString path = file(QStringLiteral("lists.bin"));
        smallCollection()->SaveToFile(path);
        const QByteArray old = fileBytes(path);

        auto big = std::make_unique<TMp3FilesList>();
        for (int i = 0; i < 200; ++i) {
            big->AddList(QStringLiteral("Список %1").arg(i));
            big->at(i).mp3files = {QStringLiteral("/очень/длинный/путь/к/файлу/%1.mp3").arg(i)};
        }

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, writing past the limit fails with an error instead of killing the
        // process. 200 playlists, each with a long Cyrillic path of about 70 bytes, come to well
        // over 4096 bytes.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool threw = false;
        QString text;
        try {
            big->SaveToFile(path);
        } catch (const NesvaraError &error) {
            threw = true;
            text = error.text();
        }
        // Limit and handler are restored before any check, because a failing QVERIFY returns at
        // once and would leave them in place for later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(threw);
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
        QVERIFY(big->FChanged);
        QCOMPARE(fileBytes(path), old);
        // Besides the old file being intact, no temporary or partial file may remain in the
        // folder.
        QCOMPARE(QDir(m_tmp->path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("lists.bin")});
    }
#endif

    // Names with a line break, an emoji or bytes that are no UTF-8, imported from a folder,
    // survive the file and still name their files.
    void unusualFileNamesSurviveImportAndFile()
    {
        // The files are made with raw open() on the byte names so they reach the disk exactly as
        // written, one of them not valid UTF-8, without going through QString.
        const QByteArray names[] = {"two\nlines.mp3", "\xF0\x9F\x8E\xB5.mp3", "bad\xFF\xFE.mp3"};
        const QByteArray folder = QFile::encodeName(m_tmp->path());
        for (const QByteArray &name : names) {
            const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        auto imported = std::make_unique<TMp3FilesList>();
        // One playlist per file found, so three files give three playlists.
        imported->AddFromDirAsOneFileEach(m_tmp->path(), false);
        QCOMPARE(imported->flistscount, 3);
        const QString path = file(QStringLiteral("lists.bin"));
        imported->SaveToFile(path);
        auto loaded = std::make_unique<TMp3FilesList>();
        loaded->LoadFromFile(path);
        QCOMPARE(describe(*loaded), describe(*imported));
        QSet<QByteArray> onDisk;
        for (qint32 i = 0; i < loaded->flistscount; ++i) {
            // After the save and load, each stored path must still lead to its file, and
            // NativePath must give back the exact bytes the name was created with.
            QVERIFY(IsRegularFile(loaded->at(i).mp3files.at(0)));
            onDisk.insert(NativePath(loaded->at(i).mp3files.at(0)));
        }
        for (const QByteArray &name : names) {
            QVERIFY(onDisk.contains(folder + '/' + name));
            QCOMPARE(::unlink((folder + '/' + name).constData()), 0);
        }
    }

    void startUpTakesTheDefaultsWhenTheFileIsMissing()
    {
        auto list = previousContent();
        const TCollectionLoadResult result = LoadCollectionOrDefaults(
            *list, file(QStringLiteral("musiclists.bin")),
            [](TMp3FilesList &l) { l.SetBasicMusic(QStringLiteral("/prog/")); });
        // A missing file is the normal first start: no message, and neither a backup nor a new
        // file is written.
        QVERIFY(!result.fromFile);
        QVERIFY(result.message.isEmpty());
        QCOMPARE(list->flistscount, 5);
        QCOMPARE(QDir(m_tmp->path()).entryList(QDir::Files), QStringList());
    }

    // A FIFO named musiclists.bin: the defaults at once and a message, no wait for a writer.
    void startUpTakesTheDefaultsForAFifo()
    {
        const QString path = file(QStringLiteral("musiclists.bin"));
        // The loader has to see that this is not a regular file before it opens it, since opening
        // a FIFO for reading waits for a writer.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        auto list = previousContent();
        const TCollectionLoadResult result = LoadCollectionOrDefaults(
            *list, path, [](TMp3FilesList &l) { l.SetBasicMusic(QStringLiteral("/prog/")); });
        QVERIFY(!result.fromFile);
        QVERIFY2(result.message.contains(QStringLiteral("не обычный файл")) &&
                     result.message.contains(QStringLiteral("списки по умолчанию")),
                 qPrintable(result.message));
        QCOMPARE(list->flistscount, 5);
        // A FIFO is not copied to a backup, unlike a damaged regular file.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".bak")));
    }

    void startUpLoadsAValidFile()
    {
        const QString path = file(QStringLiteral("musiclists.bin"));
        smallCollection()->SaveToFile(path);
        auto list = previousContent();
        const TCollectionLoadResult result =
            LoadCollectionOrDefaults(*list, path, [](TMp3FilesList &) { QFAIL("defaults taken"); });
        QVERIFY(result.fromFile);
        QVERIFY(result.message.isEmpty());
        QCOMPARE(list->at(0).name, QStringLiteral("Ливень"));
    }

    void startUpKeepsADamagedFileAsBakAndTakesTheDefaults()
    {
        const QString path = file(QStringLiteral("backsoundslists.bin"));
        const QByteArray damaged = smallCollectionBytes().left(30);
        writeBytes(path, damaged);
        const auto setDefaults = [](TMp3FilesList &l) {
            l.SetBasicBackSounds(QStringLiteral("/prog/"));
        };

        auto list = std::make_unique<TMp3FilesList>();
        TCollectionLoadResult result = LoadCollectionOrDefaults(*list, path, setDefaults);
        QVERIFY(!result.fromFile);
        // The closing quote makes sure the damaged file itself is named, not only as the start of
        // the backup's name.
        QVERIFY2(result.message.contains(QDir::toNativeSeparators(path) + QLatin1Char('"')),
                 qPrintable(result.message));
        QVERIFY2(result.message.contains(QDir::toNativeSeparators(path + QStringLiteral(".bak"))),
                 qPrintable(result.message));
        auto defaults = std::make_unique<TMp3FilesList>();
        setDefaults(*defaults);
        QCOMPARE(describe(*list), describe(*defaults));
        QCOMPARE(fileBytes(path + QStringLiteral(".bak")), damaged);
        QCOMPARE(fileBytes(path), damaged);

        // The next start with the same file reuses its copy ...
        result = LoadCollectionOrDefaults(*list, path, setDefaults);
        // A second start with the same damaged bytes must find the existing backup and make no new
        // one.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".bak.1")));

        // ... and a file damaged differently gets a copy of its own.
        const QByteArray otherDamage = smallCollectionBytes() + QByteArray(3, 'x');
        // Three extra bytes after a valid collection make the file damaged in a different way, so
        // it gets the next free backup name while .bak keeps the first copy.
        writeBytes(path, otherDamage);
        result = LoadCollectionOrDefaults(*list, path, setDefaults);
        QVERIFY2(result.message.contains(QStringLiteral(".bak.1")), qPrintable(result.message));
        QCOMPARE(fileBytes(path + QStringLiteral(".bak.1")), otherDamage);
        QCOMPARE(fileBytes(path + QStringLiteral(".bak")), damaged);
    }
};

QTEST_GUILESS_MAIN(TestPlaylistFiles)
#include "tst_playlistfiles.moc"
