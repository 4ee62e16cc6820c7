// Writes valid options, playlist, journal CSV, extra options and practices files, written by
// the program's own savers, as the fuzzers' starting corpora:
//   make_fuzz_seeds OPTIONS_DIR PLAYLISTS_DIR JOURNAL_CSV_DIR EXTRA_OPTIONS_DIR PRACTICES_DIR
#include "journal/JournalCsv.h"
#include "playlists/Mp3FilesList.h"
#include "settings/BellPlan.h"
#include "settings/ExtraOptions.h"
#include "settings/OptionsData.h"
#include "settings/Practices.h"
#include "settings/Reminders.h"
#include "shell/Errors.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

// Default-constructed options saved as they are, then the same object with most fields changed, so
// the corpus holds both a plain file and one whose fields are mostly set.
void WriteOptionsSeeds(const QDir &dir)
{
    TOptionsData options;
    options.SaveToFile(dir.filePath(QStringLiteral("zero.bin")));

    options.FMedInstructor = 1;
    options.FMedTechnique = TMedTech::mtRandomBodyPartsEnum;
    options.FMedLenMin = 60;
    options.FRemIntTech1Sec = 30;
    options.FRemIntTech3MSec = 2000;
    options.FRemIntTech6MSec = 500;
    options.FConcIntSec = 90;
    options.FPlayNidra = true;
    options.FNidraFileNum = 3;
    options.FPlayMusic = true;
    options.FMusicPosition = 2;
    options.FMusicFileNum = 4;
    // A negative sub-file number is kept in a seed, so the fuzzer starts from a file where that
    // field is signed.
    options.FMusicSubFileNum = -1;
    options.FPlaySound = true;
    options.FBackSoundFileNum = 2;
    options.FVolume = 0.75;
    options.FDoNotPlayIntro = true;
    options.FSwitchOffComputerAfterMeditation = true;
    options.SaveToFile(dir.filePath(QStringLiteral("full.bin")));
}

// One list object is reused, so each file builds on the previous state until Clear empties it for
// the hand-made collection.
void WritePlaylistSeeds(const QDir &dir)
{
    auto list = std::make_unique<TMp3FilesList>();
    list->SaveToFile(dir.filePath(QStringLiteral("empty.bin")));

    list->SetBasicMusic(QStringLiteral("/opt/nesvara/"));
    list->SaveToFile(dir.filePath(QStringLiteral("music.bin")));

    list->SetBasicBackSounds(QStringLiteral("/opt/nesvara/"));
    list->SaveToFile(dir.filePath(QStringLiteral("backsounds.bin")));

    // List i gets i files and volume 0.25 × (i + 1): list 0 is empty at 0.25 and list 3 holds
    // three files at 1.0.
    list->Clear();
    for (int i = 0; i < 4; ++i) {
        list->AddList(QStringLiteral("Список %1").arg(i));
        list->at(i).Vol = 0.25 * (i + 1);
        for (int f = 0; f < i; ++f)
            list->at(i).mp3files << QStringLiteral("/Музыка/%1/трек %2.mp3").arg(i).arg(f);
    }
    list->FLastBigFolder = QStringLiteral("/Музыка");
    list->FLastBigFolderReadType = 1;
    list->FLastBigFoldersList = {QStringLiteral("/Музыка"), QStringLiteral("/Старое")};
    list->SaveToFile(dir.filePath(QStringLiteral("several.bin")));
}

// Reports failure instead of throwing, so the journal seeds can be checked as one boolean in main.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An empty journal, a usual one, one with every awkward value the format carries, and one
// written before notes, with a column fewer.
bool WriteJournalCsvSeeds(const QDir &dir)
{
    JournalEntry usual;
    // A +3 hour offset keeps the seed's times away from UTC, so the offset is written and read
    // back.
    usual.start = QDateTime(QDate(2026, 3, 8), QTime(6, 5, 9), Qt::OffsetFromUTC, 3 * 3600);
    usual.plannedMinutes = 20;
    usual.meditatedSeconds = 1234;
    usual.technique = QStringLiteral("Дыхание с напоминаниями");
    usual.instructor = QStringLiteral("Женский (Марвейн)");
    usual.background = QStringLiteral("Дождь");
    usual.note = QStringLiteral("Спокойно");
    JournalEntry awkward = usual;
    // A whole negative day as offset and the largest 32-bit seconds count push the date and number
    // fields to their edges.
    awkward.start = QDateTime::fromSecsSinceEpoch(253402300800LL, Qt::OffsetFromUTC, -86400);
    awkward.meditatedSeconds = 2147483647;
    // Leading =, quote-then-@, space-minus and + characters, plus commas, quotes and CRLF inside
    // fields, make the export's quoting and escaping show up in the seed.
    awkward.technique = QStringLiteral("=HYPERLINK(\"http://example.com\", \"x\")");
    awkward.instructor = QStringLiteral("'@SUM(A1)");
    awkward.preparation = QStringLiteral("две\r\nстроки, \"кавычки\"");
    awkward.background = QStringLiteral(" -5 ");
    awkward.ending = JournalEnding::WindowClosed;
    awkward.note = QStringLiteral("+1, \"ещё\"\r\nстрока");
    JournalEntry early = usual;
    // A large negative epoch time with an offset of 19815 s (5 h 30 min 15 s) needs seconds in the
    // offset.
    early.start = QDateTime::fromSecsSinceEpoch(-100000000000LL, Qt::OffsetFromUTC, 19815);
    early.ending = JournalEnding::MissingPhrase;
    early.note.clear();
    // Written by hand after a byte-order mark, with eight header columns and no note column,
    // because JournalToCsv only writes the current layout.
    const QByteArray beforeNotes =
        QStringLiteral("\uFEFFНачало,\"План, мин\",\"Медитация, с\",Техника,Инструктор,"
                       "Подготовка,Фоновый звук,Завершение\r\n"
                       "2026-03-08T06:05:09+03:00,20,1234,Тишина,,,Дождь,до конца\r\n")
            .toUtf8();
    // The && chain stops at the first failed write, so later journal files are skipped once one
    // fails.
    return WriteFile(dir.filePath(QStringLiteral("before-notes.csv")), beforeNotes) &&
           WriteFile(dir.filePath(QStringLiteral("empty.csv")), JournalToCsv({})) &&
           WriteFile(dir.filePath(QStringLiteral("usual.csv")), JournalToCsv({usual})) &&
           WriteFile(dir.filePath(QStringLiteral("awkward.csv")),
                     JournalToCsv({usual, awkward, early}));
}

// Throws instead of returning false, so an unwritable extra-options seed ends main through its
// catch.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw FileError(QStringLiteral("Не удаётся записать \"%1\"").arg(path));
}

// Both flags and set volumes of this version, the version before the volumes, and a later
// version's file with fields this one does not know.
void WriteExtraOptionsSeeds(const QDir &dir)
{
    TExtraOptions extraOptions;
    // The first file is the default object, saved before any field is changed.
    extraOptions.SaveToFile(dir.filePath(QStringLiteral("notify.bin")));
    extraOptions.FNotifyWhenDone = false;
    extraOptions.FVoiceVolume = 0.8;
    extraOptions.FBackSoundVolume = 0.3;
    extraOptions.FBellVolume = 0.0;
    extraOptions.SaveToFile(dir.filePath(QStringLiteral("quiet.bin")));
    // Hand-made version 1 file: a little-endian 1 in four bytes, then the flag byte, with no
    // volumes.
    WriteBytes(dir.filePath(QStringLiteral("version1.bin")), QByteArray("\x01\x00\x00\x00\x01", 5));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    extraOptions.WriteTo(buffer);
    QByteArray later = buffer.data();
    // Only the low byte of the little-endian version is overwritten, making it 3; the three
    // appended bytes stand for fields this version does not know.
    later[0] = 3;
    WriteBytes(dir.filePath(QStringLiteral("later.bin")), later + QByteArray("\x07\x07\x07", 3));
}

// No practice, and two with Cyrillic names, one naming every kind of playlist.
void WritePracticesSeeds(const QDir &dir)
{
    // The same list is saved empty first, then again after both practices are added.
    TPracticeList practices;
    practices.SaveToFile(dir.filePath(QStringLiteral("empty.bin")));
    TPractice evening;
    evening.name = QStringLiteral("Вечер");
    evening.options.FMedLenMin = 30;
    evening.options.FPlaySound = true;
    evening.options.FBackSoundFileNum = 1;
    evening.preparationName = QStringLiteral("Йога-нидра");
    evening.musicName = QStringLiteral("Флейта");
    evening.backSoundName = QStringLiteral("Дождь");
    practices.Add(evening);
    TPractice morning;
    morning.name = QStringLiteral("Утро");
    morning.options.FMedInstructor = 1;
    practices.Add(morning);
    // The evening practice names a preparation, a music and a background playlist; the morning one
    // only changes the instructor.
    practices.SaveToFile(dir.filePath(QStringLiteral("two.bin")));
}

// No bells, every kind of interval with its sounds, and a practice without a set end.
void WriteBellPlanSeeds(const QDir &dir)
{
    // One plan is changed step by step, so every later file keeps the bells and sounds set before
    // it.
    TBellPlan plan;
    plan.SaveToFile(dir.filePath(QStringLiteral("none.bin")));
    plan.startBell = plan.endBell = true;
    plan.startSound = plan.endSound = QStringLiteral("Поющая чаша.mp3");
    plan.intervalSound = QStringLiteral("Деревянный брусок.mp3");
    plan.interval = TBellInterval::Every;
    plan.SaveToFile(dir.filePath(QStringLiteral("every.bin")));
    plan.interval = TBellInterval::Random;
    plan.SaveToFile(dir.filePath(QStringLiteral("random.bin")));
    plan.interval = TBellInterval::Segments;
    // Segments and the unended flag are set only for the last file, so the every and random seeds
    // leave them unchanged.
    plan.segmentsMin = {25, 5, 25};
    plan.unended = true;
    plan.SaveToFile(dir.filePath(QStringLiteral("segments.bin")));
}

// No reminders, and two on different days, one naming a practice.
void WriteRemindersSeeds(const QDir &dir)
{
    TReminderList reminders;
    reminders.SaveToFile(dir.filePath(QStringLiteral("empty.bin")));
    TReminder morning;
    // The morning reminder keeps the default weekdays and no practice; the evening one sets the
    // five low bits of the weekday mask and names a practice.
    morning.minuteOfDay = 7 * 60;
    reminders.Add(morning);
    TReminder evening;
    evening.minuteOfDay = 21 * 60 + 30;
    evening.weekdays = 0x1f;
    evening.practice = QStringLiteral("Вечер");
    reminders.Add(evening);
    reminders.SaveToFile(dir.filePath(QStringLiteral("two.bin")));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name plus seven folders; the bells and reminders folders come after the five
    // listed in the header comment.
    if (args.size() != 8) {
        std::fprintf(
            stderr,
            "usage: make_fuzz_seeds OPTIONS_DIR PLAYLISTS_DIR JOURNAL_CSV_DIR EXTRA_OPTIONS_DIR "
            "PRACTICES_DIR BELLS_DIR REMINDERS_DIR\n");
        return 2;
    }
    try {
        // mkpath's result is ignored here; a missing folder shows up as a failed save inside the
        // try.
        QDir().mkpath(args[1]);
        QDir().mkpath(args[2]);
        WriteOptionsSeeds(QDir(args[1]));
        WritePlaylistSeeds(QDir(args[2]));
        // Journal seed failures return 1 at once, so the folders after it get no seeds.
        if (!QDir().mkpath(args[3]) || !WriteJournalCsvSeeds(QDir(args[3]))) {
            std::fprintf(stderr, "cannot write the journal CSV seeds\n");
            return 1;
        }
        QDir().mkpath(args[4]);
        WriteExtraOptionsSeeds(QDir(args[4]));
        QDir().mkpath(args[5]);
        WritePracticesSeeds(QDir(args[5]));
        QDir().mkpath(args[6]);
        WriteBellPlanSeeds(QDir(args[6]));
        QDir().mkpath(args[7]);
        WriteRemindersSeeds(QDir(args[7]));
    } catch (const NesvaraError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    return 0;
}
