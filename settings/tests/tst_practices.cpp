// The saved practices: the list's rules, the file's bytes and damage, start-up's handling of
// a damaged file, and how a practice finds its playlists by name.

#include "OptionsTestTools.h"
#include "settings/PracticeChoices.h"
#include "settings/Practices.h"
#include "shell/Errors.h"
#include "shell/StreamHelper.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// A named practice with a fixed volume, so practices built here differ only where a test sets
// them.
TPractice practice(const QString &name, qint32 minutes = 20)
{
    TPractice result;
    result.name = name;
    result.options.FMedLenMin = minutes;
    result.options.FVolume = 0.5;
    return result;
}

// The tests below depend on both the names and the order. The morning practice is added first and
// carries back-sound and music names; the evening one carries neither.
TPracticeList twoPractices()
{
    TPracticeList list;
    TPractice morning = practice(QStringLiteral("Утро"), 15);
    morning.options.FPlaySound = true;
    morning.options.FBackSoundFileNum = 2;
    morning.backSoundName = QStringLiteral("Дождь");
    morning.musicName = QStringLiteral("Флейта");
    list.Add(morning);
    list.Add(practice(QStringLiteral("Вечер перед сном"), 40));
    return list;
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one read
// the same.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file written field by field, to build damage that the list would never write.
class RawFile
{
public:
    RawFile &integer(qint32 value)
    {
        return write([&](TMyStreamHelper &s) { s.hfWriteInteger(value); });
    }
    RawFile &text(const QString &value)
    {
        return write([&](TMyStreamHelper &s) { s.hfWriteString(value); });
    }
    RawFile &options(const TOptionsData &value)
    {
        m_bytes += bytesOf(value);
        return *this;
    }
    // Three empty strings. As the rows below build them, each practice record is a name, 61 option
    // bytes, then these three strings.
    RawFile &emptyNames() { return text({}).text({}).text({}); }
    RawFile &raw(const QByteArray &bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    RawFile &write(const std::function<void(TMyStreamHelper &)> &field)
    {
        // The buffer wraps m_bytes opened for appending, so each field lands after the ones before
        // it, in the stream helper's own encoding of integers and strings.
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::Append);
        TMyStreamHelper stream(buffer);
        field(stream);
        return *this;
    }

    QByteArray m_bytes;
};

RawFile header(qint32 count)
{
    RawFile file;
    // Every file built here starts with the list version and the practice count; the rows below
    // vary one or the other.
    file.integer(TPracticeList::kVersion).integer(count);
    return file;
}

void addList(TMp3FilesList &lists, const QString &name, qsizetype files = 1)
{
    lists.AddList(name);
    for (qsizetype i = 0; i < files; ++i)
        lists.at(lists.flistscount - 1).mp3files
            << QStringLiteral("/sounds/%1-%2.mp3").arg(name).arg(i);
}

} // namespace

class TestPractices : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryPracticeInOrder();
    void damagedFileChangesNothing_data();
    void damagedFileChangesNothing();
    void startUpKeepsADamagedFileAsBakAndReportsIt();
    void startUpIsSilentWithoutAFileAndDoesNotWaitForAFifo();
    void aSaveThatCannotReplaceTheFileThrowsAndKeepsIt();
    void namesAreRefused_data();
    void namesAreRefused();
    void renameKeepsOwnNameInAnotherCase();
    void moveRemoveAndReplaceKeepTheOthers();
    void practiceFindsItsPlaylistsByNameAfterTheyMoved();
    void practiceSaysWhatIsGoneAndKeepsTheRest();
};

void TestPractices::roundTripKeepsEveryPracticeInOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("practices.bin"));
    const TPracticeList saved = twoPractices();
    saved.SaveToFile(path);
    const QByteArray bytes = fileBytes(path);
    // Version 1, two practices, the first named "Утро" (4 units), then its 61 option bytes.
    QCOMPARE(bytes.left(12), QByteArray::fromHex("010000000200000004000000"));
    // The name "Утро" takes 8 bytes after its length, so its options start at offset 20 and must
    // match byte for byte.
    QCOMPARE(bytes.mid(12 + 8, TOptionsData::kFileSize), bytesOf(saved.at(0).options));

    TPracticeList loaded;
    // Starts non-empty so the comparison proves a load replaces the list instead of adding to it.
    loaded.Add(practice(QStringLiteral("будет заменена")));
    loaded.LoadFromFile(path);
    QCOMPARE(loaded, saved);
    // ToBytes must give exactly what SaveToFile wrote.
    QCOMPARE(loaded.ToBytes(), bytes);

    TPracticeList empty;
    empty.SaveToFile(path);
    // An empty list is only version 1 and a count of 0: eight bytes.
    QCOMPARE(fileBytes(path), QByteArray::fromHex("0100000000000000"));
    loaded.LoadFromFile(path);
    QCOMPARE(loaded.Count(), 0);
}

void TestPractices::damagedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray good = twoPractices().ToBytes();
    TOptionsData badInstructor;
    badInstructor.FMedInstructor = 7;
    QString loneSurrogate = QStringLiteral("Утро");
    // Index 1 becomes a high surrogate with no low one after it, which is not valid UTF-16.
    loneSurrogate[1] = QChar(0xD800);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("version only") << RawFile().integer(1).bytes();
    QTest::newRow("cut in the last practice") << good.left(good.size() - 3);
    // Versions 0 and 2 are both refused; the round trip shows that 1 is the version written.
    QTest::newRow("version 0") << RawFile().integer(0).integer(0).bytes();
    QTest::newRow("a later version") << RawFile().integer(2).integer(0).bytes();
    QTest::newRow("negative count") << header(-1).bytes();
    // Promises three practices but holds one, so reading runs out on the second.
    QTest::newRow("count past the bytes")
        << header(3).text(QStringLiteral("a")).options({}).emptyNames().bytes();
    // A count at the qint32 maximum with no bytes after it must be refused, not read.
    QTest::newRow("huge count") << header(0x7FFFFFFF).bytes();
    QTest::newRow("more than the limit") << header(TPracticeList::kMaxPractices + 1).bytes();
    // A name that claims 0x7FFFFFFF units with only 100 bytes behind it.
    QTest::newRow("huge name length")
        << header(1).integer(0x7FFFFFFF).raw(QByteArray(100, 'x')).bytes();
    QTest::newRow("empty name") << header(1).text({}).options({}).emptyNames().bytes();
    QTest::newRow("name of spaces")
        << header(1).text(QStringLiteral("  ")).options({}).emptyNames().bytes();
    QTest::newRow("spaces around a name")
        << header(1).text(QStringLiteral(" a")).options({}).emptyNames().bytes();
    QTest::newRow("bad UTF-16 in a name")
        << header(1).text(loneSurrogate).options({}).emptyNames().bytes();
    QTest::newRow("line break in a name")
        << header(1).text(QStringLiteral("a\nb")).options({}).emptyNames().bytes();
    QTest::newRow("name too long") << header(1)
                                          .text(QString(TPracticeList::kMaxNameLength + 1, u'я'))
                                          .options({})
                                          .emptyNames()
                                          .bytes();
    // The second name differs only in case, which counts as the same name.
    QTest::newRow("same name twice") << header(2)
                                            .text(QStringLiteral("Утро"))
                                            .options({})
                                            .emptyNames()
                                            .text(QStringLiteral("УТРО"))
                                            .options({})
                                            .emptyNames()
                                            .bytes();
    QTest::newRow("bad instructor")
        << header(1).text(QStringLiteral("a")).options(badInstructor).emptyNames().bytes();
    // A single zero byte after a complete file is enough to refuse it.
    QTest::newRow("bytes after the last practice") << good + QByteArray(1, '\0');
}

void TestPractices::damagedFileChangesNothing()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("practices.bin"));
    writeFile(path, content);
    TPracticeList list = twoPractices();
    try {
        list.LoadFromFile(path);
        QFAIL("a damaged file loaded");
    } catch (const NesvaraError &error) {
        // Every refusal must name the file, and the list keeps its two practices.
        QVERIFY2(error.text().contains(path), qPrintable(error.text()));
    }
    QCOMPARE(list, twoPractices());
}

void TestPractices::startUpKeepsADamagedFileAsBakAndReportsIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("practices.bin"));
    // A header that promises five practices with none behind it.
    const QByteArray damaged = header(5).bytes();
    writeFile(path, damaged);
    TPracticeList list;
    // Start-up does not throw here. It reports through the result, naming the file and the .bak
    // copy and saying the list is empty.
    const TSettingsFileLoad result = LoadPracticesAtStartUp(list, path);
    QVERIFY(!result.fromFile);
    QVERIFY2(result.message.contains(path) &&
                 result.message.contains(path + QStringLiteral(".bak")) &&
                 result.message.contains(QStringLiteral("Список практик пуст")),
             qPrintable(result.message));
    QCOMPARE(list.Count(), 0);
    // Kept and never overwritten unasked.
    QCOMPARE(fileBytes(path), damaged);
    QCOMPARE(fileBytes(path + QStringLiteral(".bak")), damaged);
}

void TestPractices::startUpIsSilentWithoutAFileAndDoesNotWaitForAFifo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("practices.bin"));
    TPracticeList list;
    // With no file at all, nothing is loaded and the message is empty, so start-up reports
    // nothing.
    TSettingsFileLoad result = LoadPracticesAtStartUp(list, path);
    QVERIFY(!result.fromFile);
    QCOMPARE(result.message, QString());

    twoPractices().SaveToFile(path);
    result = LoadPracticesAtStartUp(list, path);
    QVERIFY(result.fromFile);
    QCOMPARE(list, twoPractices());

    QVERIFY(QFile::remove(path));
    // Opening a FIFO for reading waits for a writer. The test finishing at all, with the FIFO
    // refused by the message below, shows start-up does not read it.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    TPracticeList fromFifo;
    result = LoadPracticesAtStartUp(fromFifo, path);
    QVERIFY(!result.fromFile);
    QVERIFY2(result.message.contains(QStringLiteral("не обычный файл")),
             qPrintable(result.message));
    QCOMPARE(fromFifo.Count(), 0);
}

void TestPractices::aSaveThatCannotReplaceTheFileThrowsAndKeepsIt()
{
    QTemporaryDir dir;
    const QString blocked = dir.filePath(QStringLiteral("practices.bin"));
    // A non-empty directory sits where the file goes, so the save cannot replace it. FileError is
    // expected and the directory's contents survive.
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inside")));
    QVERIFY_THROWS_EXCEPTION(FileError, twoPractices().SaveToFile(blocked));
    QVERIFY(QFileInfo::exists(blocked + QStringLiteral("/inside")));
}

void TestPractices::namesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    // Each row pairs a name with a fragment the error text must contain.
    QTest::newRow("empty") << QString() << QStringLiteral("Введите название");
    QTest::newRow("spaces") << QStringLiteral(" \t ") << QStringLiteral("Введите название");
    // Trimmed and compared without case, " утро " clashes with "Утро", and the message quotes the
    // existing name.
    QTest::newRow("taken, other case")
        << QStringLiteral(" утро ") << QStringLiteral("«Утро» уже есть");
    QTest::newRow("two lines") << QStringLiteral("раз\nдва") << QStringLiteral("одной строкой");
    QTest::newRow("too long") << QString(TPracticeList::kMaxNameLength + 1, u'я')
                              << QStringLiteral("длиннее");
}

// Adding and renaming check the same way, and a refusal changes nothing.
void TestPractices::namesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    TPracticeList list = twoPractices();
    // The add, then the rename of index 1, are tried on the same list. Each is checked for its
    // error text and for leaving the list unchanged. Index 1 is the evening practice, so a clash
    // with "Утро" is a clash with another entry.
    for (const auto &change : {std::function<void()>([&] { list.Add(practice(name)); }),
                               std::function<void()>([&] { list.Rename(1, name); })}) {
        try {
            change();
            QFAIL("the name was taken");
        } catch (const RangeError &error) {
            QVERIFY2(error.text().contains(why), qPrintable(error.text()));
        }
        QCOMPARE(list, twoPractices());
    }
}

void TestPractices::renameKeepsOwnNameInAnotherCase()
{
    TPracticeList list = twoPractices();
    // Index 0 may take its own name in another case. The stored name is trimmed, and IndexOf finds
    // it regardless of case.
    list.Rename(0, QStringLiteral("  УТРО "));
    QCOMPARE(list.at(0).name, QStringLiteral("УТРО"));
    QCOMPARE(list.IndexOf(QStringLiteral("утро")), 0);
    QCOMPARE(list.IndexOf(QStringLiteral("День")), -1);
    // Index 2 is past the two practices, so renaming it is refused.
    QVERIFY_THROWS_EXCEPTION(RangeError, list.Rename(2, QStringLiteral("Ночь")));
}

void TestPractices::moveRemoveAndReplaceKeepTheOthers()
{
    TPracticeList list = twoPractices();
    list.Add(practice(QStringLiteral("День")));
    // Move returns the practice's new index: moving index 0 down by one gives 1.
    QCOMPARE(list.Move(0, +1), 1);
    QCOMPARE(list.at(0).name, QStringLiteral("Вечер перед сном"));
    QCOMPARE(list.at(1).name, QStringLiteral("Утро"));
    // At either end the practice stays where it is.
    QCOMPARE(list.Move(0, -1), 0);
    QCOMPARE(list.Move(2, +1), 2);
    QCOMPARE(list.at(2).name, QStringLiteral("День"));

    // ReplaceChoices takes the new options but keeps the name already at that index.
    list.ReplaceChoices(2, practice(QStringLiteral("другое имя"), 55));
    QCOMPARE(list.at(2).name, QStringLiteral("День"));
    QCOMPARE(list.at(2).options.FMedLenMin, 55);

    // Removing index 1 drops "Утро" and shifts "День" from 2 to 1, so index 2 is then past the
    // end.
    list.Remove(1);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.IndexOf(QStringLiteral("Утро")), -1);
    QCOMPARE(list.at(1).name, QStringLiteral("День"));
    QVERIFY_THROWS_EXCEPTION(RangeError, list.Remove(2));
    QVERIFY_THROWS_EXCEPTION(RangeError, list.Move(-1, 1));
}

void TestPractices::practiceFindsItsPlaylistsByNameAfterTheyMoved()
{
    TInstructorVoiceSets voices;
    TMp3FilesList music;
    TMp3FilesList back;
    addList(music, QStringLiteral("Флейта"), 3);
    addList(back, QStringLiteral("Море"));
    addList(back, QStringLiteral("Дождь"));
    // voices[1] holds the preparation lists used when the instructor is 1, as the options below
    // select.
    addList(*voices[1].FNidrasLists, QStringLiteral("Йога-нидра"));
    TOptionsData options;
    options.FMedInstructor = 1;
    options.FPlayNidra = true;
    options.FPlayMusic = true;
    // Sub-file 2 is the third of Флейта's three files. Back sound 2 gives Дождь, the second back
    // list, so back-sound numbers start at 1. The results below show nidra and music numbers start
    // at 0.
    options.FMusicSubFileNum = 2;
    options.FPlaySound = true;
    options.FBackSoundFileNum = 2;
    const TPractice saved =
        PracticeFromChoices(QStringLiteral(" Вечер "), options, voices, music, back);
    QCOMPARE(saved.name, QStringLiteral("Вечер"));
    QCOMPARE(saved.preparationName, QStringLiteral("Йога-нидра"));
    QCOMPARE(saved.musicName, QStringLiteral("Флейта"));
    QCOMPARE(saved.backSoundName, QStringLiteral("Дождь"));

    // Playlists added in front move every number; the second music file is gone.
    addList(*voices[1].FNidrasLists, QStringLiteral("Сканирование"));
    voices[1].FNidrasLists->SwapLists(0, 1);
    back.SwapLists(0, 1);
    addList(music, QStringLiteral("Арфа"));
    music.SwapLists(0, 1);
    music.at(1).mp3files.removeLast();
    // After the swaps, Йога-нидра and Флейта sit at index 1 and Дождь at index 0, so every number
    // comes back as 1. Флейта now has two files, so sub-file 2 falls back to -1 without being
    // listed as missing.
    const TPracticeChoices choices = ChoicesOfPractice(saved, voices, music, back);
    QCOMPARE(choices.missing, QStringList());
    QCOMPARE(choices.options.FNidraFileNum, 1);
    QCOMPARE(choices.options.FMusicFileNum, 1);
    QCOMPARE(choices.options.FMusicSubFileNum, -1);
    QCOMPARE(choices.options.FBackSoundFileNum, 1);
    QVERIFY(choices.options.FPlayNidra && choices.options.FPlayMusic && choices.options.FPlaySound);
}

void TestPractices::practiceSaysWhatIsGoneAndKeepsTheRest()
{
    TInstructorVoiceSets voices;
    TMp3FilesList music;
    TMp3FilesList back;
    addList(back, QStringLiteral("Море"));
    TPractice saved = practice(QStringLiteral("Вечер"), 33);
    saved.options.FPlayNidra = true;
    saved.options.FPlayMusic = true;
    saved.options.FPlaySound = true;
    saved.options.FBackSoundFileNum = 4;
    saved.preparationName = QStringLiteral("Йога-нидра");
    saved.musicName = QStringLiteral("Флейта");
    saved.backSoundName = QStringLiteral("Дождь");
    // None of the saved names exists: there is no nidra list and no music list, and Море is the
    // only back sound.
    const TPracticeChoices choices = ChoicesOfPractice(saved, voices, music, back);
    // One message for each lost choice, in the order preparation, music, back sound.
    QCOMPARE(
        choices.missing,
        QStringList({QStringLiteral("Подготовка «Йога-нидра» не найдена; медитация идёт без неё."),
                     QStringLiteral("Музыка «Флейта» не найдена; медитация идёт без неё."),
                     QStringLiteral("Фоновый звук «Дождь» не найден; медитация идёт без него.")}));
    QVERIFY(!choices.options.FPlayNidra);
    QVERIFY(!choices.options.FPlayMusic);
    // Lost choices are switched off and the back-sound number drops to 0, while the length and
    // volume are kept.
    QCOMPARE(choices.options.FBackSoundFileNum, 0);
    QCOMPARE(choices.options.FMedLenMin, 33);
    QCOMPARE(choices.options.FVolume, 0.5);
}

QTEST_GUILESS_MAIN(TestPractices)
#include "tst_practices.moc"
