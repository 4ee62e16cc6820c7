// The journal's database: what is recorded comes back whole, short meditations are left
// out, merges add only new meditations and all at once, and a damaged, locked or
// unwritable database never costs a meditation more than its own row.
#include "JournalTestTools.h"
#include "journal/JournalTransfer.h"
#include "journal/PendingMeditations.h"
#include "journal/PendingNotes.h"
#include "journal/PracticeJournal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// While it lives, no file of this process grows past `bytes`: every write beyond fails as on
// a full disk (EFBIG instead of ENOSPC, and no root needed to make it).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        m_set = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        limit = m_old;
        limit.rlim_cur = bytes;
        m_set = m_set && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { Lift(); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool Set() const { return m_set; }
    void Lift()
    {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        m_set = false;
        std::signal(SIGXFSZ, m_oldSignal);
    }

private:
    rlimit m_old{};
    void (*m_oldSignal)(int) = SIG_DFL;
    bool m_set = false;
};

std::vector<JournalEntry> loadAll(PracticeJournal &journal)
{
    std::vector<JournalEntry> entries;
    const Outcome outcome = journal.Load(entries);
    if (!outcome.ok() || !outcome.message.isEmpty())
        qWarning("load: %s", qPrintable(outcome.message));
    return entries;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A second connection to the same file, as another program would hold it.
class OtherConnection
{
public:
    explicit OtherConnection(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        m_open = db.open();
    }
    ~OtherConnection()
    {
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    bool exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(name(), false));
        const bool ok = m_open && query.exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return ok;
    }
    QVariant value(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(name(), false));
        return m_open && query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }

private:
    static QString name() { return QStringLiteral("other"); }
    bool m_open = false;
};

bool runCommand(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A read-only tmpfs mounted over a folder: read-only even for root. Unmounted at the end.
class ReadOnlyMount
{
public:
    explicit ReadOnlyMount(const QString &folder) : m_folder(folder)
    {
        m_mounted = runCommand(QStringLiteral("mount"),
                               {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                QStringLiteral("size=4m"), QStringLiteral("tmpfs"), folder});
    }
    bool mounted() const { return m_mounted; }
    bool makeReadOnly()
    {
        return runCommand(QStringLiteral("mount"),
                          {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder});
    }
    ~ReadOnlyMount()
    {
        if (m_mounted)
            runCommand(QStringLiteral("umount"), {m_folder});
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace

class TestPracticeJournal : public QObject
{
    Q_OBJECT

private slots:
    // Every field comes back as recorded, the offset from UTC too, newest first; the
    // database runs in WAL mode.
    void recordedMeditationsComeBackWholeNewestFirst()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        std::vector<JournalEntry> recorded;
        for (qint64 n : {5, 1, 9, 3}) {
            recorded.push_back(NumberedEntry(n));
            const Outcome outcome = journal.Record(recorded.back());
            QVERIFY2(outcome.ok() && outcome.message.isEmpty(), qPrintable(outcome.message));
        }
        const std::vector<JournalEntry> loaded = loadAll(journal);
        QCOMPARE(loaded.size(), std::size_t(4));
        const qint64 newestFirst[] = {9, 5, 3, 1};
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            QVERIFY2(SameFields(loaded[i], NumberedEntry(newestFirst[i])),
                     qPrintable(loaded[i].technique));
            QVERIFY(loaded[i].id > 0);
        }
        OtherConnection other(journal.Path());
        QCOMPARE(other.value(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("wal"));
        // A second journal object on the same folder sees the same rows.
        PracticeJournal again(dir.path());
        QCOMPARE(loadAll(again).size(), std::size_t(4));
    }

    void shortMeditationsAreLeftOut_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("kept");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("one second short") << kShortestRecordedSeconds - 1 << false;
        QTest::newRow("the threshold") << kShortestRecordedSeconds << true;
    }
    void shortMeditationsAreLeftOut()
    {
        QFETCH(int, seconds);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        JournalEntry entry = NumberedEntry(1);
        entry.meditatedSeconds = seconds;
        QVERIFY(journal.Record(entry).ok());
        QCOMPARE(loadAll(journal).size(), std::size_t(kept ? 1 : 0));
    }

    void removeDeletesOnlyThatRow()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        for (qint64 n = 1; n <= 3; ++n)
            QVERIFY(journal.Record(NumberedEntry(n)).ok());
        const std::vector<JournalEntry> before = loadAll(journal);
        QVERIFY(journal.Remove(before[1].id).ok());
        const std::vector<JournalEntry> after = loadAll(journal);
        QCOMPARE(after.size(), std::size_t(2));
        QVERIFY(SameFields(after[0], NumberedEntry(3)));
        QVERIFY(SameFields(after[1], NumberedEntry(1)));
    }

    // A note is written, replaced and removed by the meditation's id or its start; the page
    // reader and the whole load both show it; deleting the meditation deletes its note.
    void notesBelongToTheirMeditation()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        for (qint64 n = 1; n <= 3; ++n)
            QVERIFY(journal.Record(NumberedEntry(n)).ok());
        std::vector<JournalEntry> entries = loadAll(journal);
        QVERIFY(journal.SetNote(entries[0].id, QStringLiteral("первая")).ok());
        QVERIFY(journal.SetNote(entries[0].id, QStringLiteral("Легко, \"спокойно\"\nвторая строка"))
                    .ok());
        QVERIFY(journal
                    .SetNoteByStart(NumberedEntry(1).start.toOffsetFromUtc(0),
                                    QStringLiteral("по времени"))
                    .ok());
        QVERIFY(journal.SetNote(entries[1].id, QStringLiteral("не нужна")).ok());
        QVERIFY(journal.SetNote(entries[1].id, QStringLiteral("  \n")).ok());
        entries = loadAll(journal);
        QCOMPARE(entries[0].note, QStringLiteral("Легко, \"спокойно\"\nвторая строка"));
        QCOMPARE(entries[1].note, QString());
        QCOMPARE(entries[2].note, QStringLiteral("по времени"));
        std::vector<JournalEntry> rows;
        QVERIFY(journal.LoadRows({entries[2].id, entries[0].id}, rows).ok());
        QCOMPARE(rows[0].note, QStringLiteral("по времени"));
        QCOMPARE(rows[1].note, entries[0].note);

        QVERIFY(journal.Remove(entries[0].id).ok());
        OtherConnection other(journal.Path());
        QCOMPARE(other.value(QStringLiteral("SELECT count(*) FROM notes")).toInt(), 1);
    }

    void noteThatCannotBeWritten()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        QVERIFY(journal.Record(NumberedEntry(1)).ok());
        const qint64 id = loadAll(journal).front().id;
        const Outcome gone = journal.SetNote(id + 1, QStringLiteral("куда?"));
        QVERIFY(!gone.ok());
        QVERIFY2(gone.message.contains(QStringLiteral("больше нет")), qPrintable(gone.message));
        const Outcome noStart = journal.SetNoteByStart(NumberedEntry(2).start, QStringLiteral("x"));
        QVERIFY(!noStart.ok());
        const Outcome tooLong =
            journal.SetNote(id, QString(kLongestNoteChars + 1, QLatin1Char('x')));
        QVERIFY(!tooLong.ok());
        QVERIFY(tooLong.message.contains(QStringLiteral("длиннее")));
        QVERIFY(journal.SetNote(id, QString(kLongestNoteChars, QLatin1Char('x'))).ok());
        QCOMPARE(loadAll(journal).front().note.size(), kLongestNoteChars);
    }

    // A journal made by an older version has no notes table: the meditations table and the
    // schema version stay as they were, the first note makes the table, and a note an older
    // version left behind when it deleted its meditation never shows on the one that takes
    // over its id.
    void olderJournalsAreLeftAsTheyWere()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(PracticeJournal::FileName());
        {
            PracticeJournal fresh(dir.path());
            QVERIFY(fresh.Record(NumberedEntry(1)).ok());
        }
        QString tableSql;
        {
            OtherConnection old(path);
            QVERIFY(old.exec(QStringLiteral("DROP TABLE notes")));
            tableSql = old.value(QStringLiteral(
                                     "SELECT sql FROM sqlite_schema WHERE name = 'meditations'"))
                           .toString();
        }
        PracticeJournal journal(dir.path());
        QCOMPARE(loadAll(journal).front().note, QString());
        QVERIFY(journal.Record(NumberedEntry(2)).ok());
        const qint64 newest = loadAll(journal).front().id;
        QVERIFY(journal.SetNote(newest, QStringLiteral("о второй")).ok());
        {
            // An older version deletes the newest meditation, and its note stays.
            OtherConnection old(path);
            QVERIFY(old.exec(QStringLiteral("DELETE FROM meditations WHERE id = %1").arg(newest)));
            QCOMPARE(old.value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
            QCOMPARE(old.value(QStringLiteral(
                                   "SELECT sql FROM sqlite_schema WHERE name = 'meditations'"))
                         .toString(),
                     tableSql);
        }
        QVERIFY(journal.Record(NumberedEntry(3)).ok());
        const std::vector<JournalEntry> entries = loadAll(journal);
        QCOMPARE(entries.front().id, newest);
        QCOMPARE(entries.front().note, QString());
        std::vector<JournalEntry> rows;
        QVERIFY(journal.LoadRows({newest}, rows).ok());
        QCOMPARE(rows.front().note, QString());
    }

    // A merged meditation's note fills one that is missing, never replaces one written here.
    void mergedNotesNeverReplaceTheUsersOwn()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        QVERIFY(journal.Record(NumberedEntry(1)).ok());
        QVERIFY(journal.Record(NumberedEntry(2)).ok());
        QVERIFY(journal.SetNoteByStart(NumberedEntry(1).start, QStringLiteral("своя")).ok());
        std::vector<JournalEntry> incoming{NumberedEntry(1), NumberedEntry(2), NumberedEntry(3)};
        for (JournalEntry &entry : incoming)
            entry.note = QStringLiteral("из файла");
        int added = 0;
        QVERIFY(journal.Merge(incoming, added).ok());
        QCOMPARE(added, 1);
        const std::vector<JournalEntry> entries = loadAll(journal);
        QCOMPARE(entries[0].note, QStringLiteral("из файла"));
        QCOMPARE(entries[1].note, QStringLiteral("из файла"));
        QCOMPARE(entries[2].note, QStringLiteral("своя"));
    }

    // The same start and length are the same meditation, whatever else differs; the same
    // start with another length is another meditation.
    void mergeAddsOnlyNewMeditations()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        QVERIFY(journal.Record(NumberedEntry(1)).ok());
        JournalEntry sameMeditation = NumberedEntry(1);
        sameMeditation.technique = QStringLiteral("другое имя");
        sameMeditation.start = sameMeditation.start.toOffsetFromUtc(0); // the same moment
        JournalEntry longer = NumberedEntry(1);
        longer.meditatedSeconds += 1;
        int added = -1;
        const Outcome outcome =
            journal.Merge({sameMeditation, longer, NumberedEntry(2), NumberedEntry(2)}, added);
        QVERIFY2(outcome.ok(), qPrintable(outcome.message));
        QCOMPARE(added, 2);
        const std::vector<JournalEntry> loaded = loadAll(journal);
        QCOMPARE(loaded.size(), std::size_t(3));
        for (const JournalEntry &entry : loaded)
            QVERIFY(entry.technique != QStringLiteral("другое имя"));
    }

    // Text columns sort in Russian order, case aside ("Ё" with "Е", small letters among the
    // capitals), the other way round on request; equal texts keep the newest first.
    void textColumnsSortInRussianOrder_data()
    {
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("А to Я") << true
                                << QStringList{QStringLiteral("Алмаз"), QStringLiteral("вдох"),
                                               QStringLiteral("Гора"), QStringLiteral("Ёмкость"),
                                               QStringLiteral("Ёмкость")};
        QTest::newRow("Я to А") << false
                                << QStringList{QStringLiteral("Ёмкость"), QStringLiteral("Ёмкость"),
                                               QStringLiteral("Гора"), QStringLiteral("вдох"),
                                               QStringLiteral("Алмаз")};
    }
    void textColumnsSortInRussianOrder()
    {
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        const QStringList techniques{QStringLiteral("Ёмкость"), QStringLiteral("Гора"),
                                     QStringLiteral("вдох"), QStringLiteral("Алмаз"),
                                     QStringLiteral("Ёмкость")};
        std::vector<JournalEntry> entries;
        for (qsizetype n = 0; n < techniques.size(); ++n) {
            entries.push_back(NumberedEntry(n));
            entries.back().technique = techniques[n];
        }
        int added = 0;
        QVERIFY(journal.Merge(entries, added).ok());
        std::vector<qint64> ids;
        QVERIFY(journal.LoadOrder(PracticeJournal::SortKey::Technique, ascending, ids).ok());
        std::vector<JournalEntry> rows;
        QVERIFY(journal.LoadRows(ids, rows).ok());
        QStringList sorted;
        for (const JournalEntry &row : rows)
            sorted << row.technique;
        QCOMPARE(sorted, expected);
        // Of the two equal ones, the newer comes first either way.
        const auto equal = std::find_if(rows.begin(), rows.end(), [](const JournalEntry &row) {
            return row.technique == QStringLiteral("Ёмкость");
        });
        QVERIFY(equal + 1 != rows.end() && equal->start > (equal + 1)->start);
    }

    // The day totals the window reads through SQL are those counted from the rows: local
    // dates in each row's own offset, before 1970 too.
    void dayTotalsMatchTheRows()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        std::vector<JournalEntry> entries;
        for (qint64 n = 0; n < 200; ++n)
            entries.push_back(NumberedEntry(n * 7));
        entries.push_back(
            EntryAt(QDateTime(QDate(1969, 12, 31), QTime(23, 30), Qt::OffsetFromUTC, -3600), 600));
        entries.push_back(
            EntryAt(QDateTime(QDate(1960, 1, 1), QTime(0, 10), Qt::OffsetFromUTC, 13 * 3600), 900));
        int added = 0;
        QVERIFY(journal.Merge(entries, added).ok());
        std::vector<JournalDayTotal> days;
        std::vector<qint64> ids;
        QVERIFY(journal.LoadOrder(PracticeJournal::SortKey::Technique, true, ids, &days).ok());
        QCOMPARE(ids.size(), entries.size());
        std::map<QDate, std::pair<qint64, qint64>> fromSql, fromRows;
        for (const JournalDayTotal &day : days)
            fromSql[day.day] = {day.count, day.seconds};
        for (const JournalEntry &entry : entries) {
            auto &[count, seconds] = fromRows[JournalDay(entry)];
            ++count;
            seconds += entry.meditatedSeconds;
        }
        QCOMPARE(fromSql.size(), days.size());
        QVERIFY(fromSql == fromRows);
        QVERIFY(fromSql.contains(QDate(1969, 12, 31)) && fromSql.contains(QDate(1960, 1, 1)));
    }

    // A row the database refuses half-way through a merge leaves the journal as it was.
    void failedMergeAddsNothing()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        QVERIFY(journal.Record(NumberedEntry(1)).ok());
        JournalEntry refused = NumberedEntry(3);
        refused.plannedMinutes = -1;
        int added = -1;
        const Outcome outcome = journal.Merge({NumberedEntry(2), refused, NumberedEntry(4)}, added);
        QVERIFY(!outcome.ok());
        QVERIFY(!outcome.message.isEmpty());
        QCOMPARE(added, 0);
        QCOMPARE(loadAll(journal).size(), std::size_t(1));
        QVERIFY(!journal.Disabled());
    }

    void damagedDatabaseIsSetAsideOnce_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << QStringLiteral("garbage");
        QTest::newRow("cut in half") << QStringLiteral("truncated");
        QTest::newRow("pages overwritten") << QStringLiteral("scribbled");
        QTest::newRow("another program's database") << QStringLiteral("foreign");
    }
    // The damaged file is kept as NAME.bak byte for byte, a new journal takes the next
    // meditation, and the problem is told once.
    void damagedDatabaseIsSetAsideOnce()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(PracticeJournal::FileName());
        {
            PracticeJournal journal(dir.path());
            for (qint64 n = 0; n < 400; ++n)
                QVERIFY(journal.Record(NumberedEntry(n)).ok());
        } // closing checkpoints the WAL into the file and removes it
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        QByteArray bytes = fileBytes(path);
        QVERIFY(bytes.size() > 8192);
        if (damage == QLatin1String("garbage")) {
            bytes = QByteArray(5000, 'x');
        } else if (damage == QLatin1String("truncated")) {
            bytes.truncate(bytes.size() / 2);
        } else if (damage == QLatin1String("scribbled")) {
            for (qsizetype i = 4096; i < bytes.size(); i += 97)
                bytes[i] = char(i * 31);
        } else {
            QFile::remove(path);
            OtherConnection other(path);
            QVERIFY(other.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
            QVERIFY(other.exec(QStringLiteral("INSERT INTO notes VALUES ('чужое')")));
        }
        if (damage != QLatin1String("foreign"))
            QVERIFY(writeBytes(path, bytes));
        const QByteArray damaged = fileBytes(path);

        PracticeJournal journal(dir.path());
        const Outcome first = journal.Record(NumberedEntry(1000));
        QVERIFY2(first.ok(), qPrintable(first.message));
        QVERIFY2(first.message.contains(QStringLiteral("начат новый дневник")),
                 qPrintable(first.message));
        QVERIFY2(first.message.contains(path + QStringLiteral(".bak")), qPrintable(first.message));
        QCOMPARE(fileBytes(path + QStringLiteral(".bak")), damaged);

        const Outcome second = journal.Record(NumberedEntry(1001));
        QVERIFY(second.ok());
        QCOMPARE(second.message, QString());
        const std::vector<JournalEntry> loaded = loadAll(journal);
        QCOMPARE(loaded.size(), std::size_t(2));
        QVERIFY(SameFields(loaded[0], NumberedEntry(1001)));
    }

    // A second damage later in the same run is a new problem: told again, and its file
    // kept beside the first one rather than over it.
    void secondDamageKeepsBothCopies()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(PracticeJournal::FileName());
        QVERIFY(writeBytes(path, QByteArray(4096, 'a')));
        {
            PracticeJournal journal(dir.path());
            QVERIFY(!journal.Record(NumberedEntry(1)).message.isEmpty());
        }
        QVERIFY(writeBytes(path, QByteArray(4096, 'b')));
        PracticeJournal journal(dir.path());
        const Outcome outcome = journal.Record(NumberedEntry(2));
        QVERIFY(outcome.ok());
        QVERIFY(outcome.message.contains(path + QStringLiteral(".bak.1")));
        QCOMPARE(fileBytes(path + QStringLiteral(".bak")), QByteArray(4096, 'a'));
        QCOMPARE(fileBytes(path + QStringLiteral(".bak.1")), QByteArray(4096, 'b'));
    }

    // A meditation kept while the journal was busy goes in with the next recording, or at
    // the next open, exactly once: also when the program died between the merge's commit
    // and removing the kept file, and when another program merged it first.
    void keptMeditationsAreMergedOnce_data()
    {
        QTest::addColumn<bool>("alreadyInJournal");
        QTest::addColumn<bool>("byNextOpen");
        QTest::newRow("by the next recording") << false << false;
        QTest::newRow("by the next open") << false << true;
        QTest::newRow("a merge cut off before the file went") << true << false;
        QTest::newRow("cut off, then the next open") << true << true;
    }
    void keptMeditationsAreMergedOnce()
    {
        QFETCH(bool, alreadyInJournal);
        QFETCH(bool, byNextOpen);
        QTemporaryDir dir;
        {
            PracticeJournal journal(dir.path());
            QVERIFY(journal.Record(NumberedEntry(1)).ok());
            if (alreadyInJournal)
                QVERIFY(journal.Record(NumberedEntry(2)).ok());
        }
        const PendingMeditations pending(QDir(dir.path()).filePath(PracticeJournal::FileName()));
        QString error;
        for (qint64 n : {2, 4})
            QVERIFY2(pending.Keep(NumberedEntry(n), error), qPrintable(error));
        PracticeJournal journal(dir.path());
        if (!byNextOpen) {
            const Outcome outcome = journal.Record(NumberedEntry(3));
            QVERIFY2(outcome.ok() && outcome.message.isEmpty(), qPrintable(outcome.message));
        }
        const std::vector<JournalEntry> loaded = loadAll(journal);
        QList<qint64> numbers;
        for (const JournalEntry &entry : loaded) {
            QVERIFY(SameFields(entry, NumberedEntry(EntryNumber(entry))));
            numbers << EntryNumber(entry);
        }
        QCOMPARE(numbers, byNextOpen ? QList<qint64>({4, 2, 1}) : QList<qint64>({4, 3, 2, 1}));
        QVERIFY(!QFileInfo::exists(pending.Folder()));
    }

    // A kept file that is not a meditation is told once, left where it is, and keeps
    // nothing else from being recorded.
    void unreadableKeptFileIsToldOnceAndLeft()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        QVERIFY(journal.Record(NumberedEntry(1)).ok());
        const PendingMeditations pending(journal.Path());
        QVERIFY(QDir().mkpath(pending.Folder()));
        const QString bad = QDir(pending.Folder()).filePath(QStringLiteral("1_60.meditation"));
        QVERIFY(writeBytes(bad, "Nesvara pending meditation 1\nstart_utc=12\nplanned_min=-5\n"));
        const Outcome first = journal.Record(NumberedEntry(2));
        QVERIFY(first.ok());
        QVERIFY2(first.message.contains(QStringLiteral("не прочитана")) &&
                     first.message.contains(bad),
                 qPrintable(first.message));
        const Outcome second = journal.Record(NumberedEntry(3));
        QVERIFY(second.ok());
        QCOMPARE(second.message, QString());
        QCOMPARE(loadAll(journal).size(), std::size_t(3));
        QVERIFY(QFile::exists(bad));
    }

    // The kept file's text holds every field, line breaks and backslashes in texts too;
    // damaged texts are refused, not half read.
    void keptMeditationText()
    {
        JournalEntry entry = NumberedEntry(7);
        entry.technique = QStringLiteral("Тишина \\n с \\ и\r\nстрокой");
        QString problem;
        const JournalEntry back = PendingMeditationFromText(PendingMeditationText(entry), problem);
        QCOMPARE(problem, QString());
        QVERIFY(SameFields(back, entry));
        for (const QByteArray &damaged :
             {QByteArray("не то\n"), PendingMeditationText(entry).replace("ending=", "ending=x"),
              PendingMeditationText(entry).replace("technique=", "technique=\\q"),
              PendingMeditationText(entry).replace("utc_offset=", "utc_offset=9"),
              PendingMeditationText(entry) + "ending=stopped\n"}) {
            PendingMeditationFromText(damaged, problem);
            QVERIFY2(!problem.isEmpty(), damaged.constData());
        }
    }

    void readOnlyDiskShowsTheJournal_data()
    {
        QTest::addColumn<bool>("withJournal");
        QTest::addColumn<QString>("state");
        QTest::newRow("empty folder") << false << QStringLiteral("отключён");
        QTest::newRow("folder holding a journal")
            << true << QStringLiteral("открыт только для чтения");
    }
    // On a read-only disk the journal names the cause, is told once, records nothing and
    // writes nothing; one that exists is still read in full.
    void readOnlyDiskShowsTheJournal()
    {
        QFETCH(bool, withJournal);
        QFETCH(QString, state);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/ro");
        QVERIFY(QDir().mkpath(folder));
        ReadOnlyMount mount(folder);
        if (!mount.mounted())
            QSKIP("mounting a tmpfs needs root with CAP_SYS_ADMIN; without it no folder is "
                  "read-only for root");
        if (withJournal) {
            PracticeJournal journal(folder);
            QVERIFY(journal.Record(NumberedEntry(1)).ok());
        }
        QVERIFY(mount.makeReadOnly());
        const QStringList filesBefore =
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        PracticeJournal journal(folder);
        const Outcome first = journal.Record(NumberedEntry(2));
        QVERIFY(!first.ok());
        QVERIFY2(first.message.contains(state) &&
                     first.message.contains(QStringLiteral("диск доступен только для чтения")) &&
                     first.message.contains(folder),
                 qPrintable(first.message));
        QVERIFY(journal.Disabled());
        QVERIFY2(first.message.startsWith(journal.DisabledReason()), qPrintable(first.message));
        // Each meditation says why it is not recorded: the disk may be writable again by then.
        const Outcome second = journal.Record(NumberedEntry(3));
        QVERIFY(!second.ok());
        QVERIFY2(second.message.contains(QStringLiteral("диск доступен только для чтения")),
                 qPrintable(second.message));
        std::vector<JournalEntry> entries;
        const Outcome read = journal.Load(entries);
        QCOMPARE(read.ok(), withJournal);
        QCOMPARE(read.message, QString());
        QCOMPARE(entries.size(), std::size_t(withJournal ? 1 : 0));
        if (withJournal) {
            QVERIFY(SameFields(entries.front(), NumberedEntry(1)));
            // Sorting by a text column ranks its values in a temporary table of the connection's
            // own, which a read-only journal allows.
            std::vector<qint64> ids;
            QVERIFY(journal.LoadOrder(PracticeJournal::SortKey::Technique, true, ids).ok());
            QCOMPARE(ids.size(), std::size_t(1));
        }
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    }

    void fullDiskThenRoomAgain_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<int>("room");
        QTest::newRow("new journal, nothing fits") << false << 0;
        QTest::newRow("new journal, a small file fits") << false << 2048;
        QTest::newRow("journal in use, nothing fits") << true << 0;
        QTest::newRow("journal in use, a small file fits") << true << 2048;
    }
    // Writes fail as on a full disk: each meditation says so and is kept beside the journal
    // where a small file still fits, else held by the program; once there is room again the
    // next recording stores every one of them exactly once.
    void fullDiskThenRoomAgain()
    {
        QFETCH(bool, inUse);
        QFETCH(int, room);
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        QList<qint64> expected;
        if (inUse) {
            QVERIFY(journal.Record(NumberedEntry(1)).ok());
            expected << 1;
        }
        FileSizeLimit full{rlim_t(room)};
        if (!full.Set())
            QSKIP("the file size limit cannot be set here");
        for (qint64 n : {2, 3}) {
            const Outcome failed = journal.Record(NumberedEntry(n));
            QVERIFY(!failed.ok());
            QCOMPARE(failed.kept, room > 0);
            QVERIFY2(!failed.message.isEmpty(), qPrintable(QString::number(n)));
            QVERIFY2(failed.message.contains(
                         room > 0 ? QStringLiteral("Медитация сохранена отдельно")
                                  : QStringLiteral("Сохранить медитацию отдельно тоже не удалось")),
                     qPrintable(failed.message));
            QCOMPARE(QFile::exists(PendingMeditations(journal.Path()).FileOf(NumberedEntry(n))),
                     room > 0);
            expected << n;
        }
        full.Lift();
        const Outcome next = journal.Record(NumberedEntry(4));
        QVERIFY2(next.ok() && next.message.isEmpty(), qPrintable(next.message));
        expected << 4;
        QVERIFY(!journal.Disabled());
        QList<qint64> numbers;
        for (const JournalEntry &entry : loadAll(journal)) {
            QVERIFY(SameFields(entry, NumberedEntry(EntryNumber(entry))));
            numbers.prepend(EntryNumber(entry));
        }
        QCOMPARE(numbers, expected);
        QVERIFY(!QFileInfo::exists(PendingMeditations(journal.Path()).Folder()));
    }

    void keptMeditationIsThereWhenAsked_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::newRow("the window opens") << QStringLiteral("merge");
        QTest::newRow("a note for it") << QStringLiteral("note");
        QTest::newRow("an export") << QStringLiteral("export");
    }
    // A meditation this program kept beside the open journal (another program held it) is
    // merged when the window opens, before a note for it and before an export: never
    // missing, and its note never refused.
    void keptMeditationIsThereWhenAsked()
    {
        QFETCH(QString, asked);
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        QVERIFY(journal.Record(NumberedEntry(1)).ok());
        QCOMPARE(loadAll(journal).size(), std::size_t(1));
        QString error;
        QVERIFY2(PendingMeditations(journal.Path()).Keep(NumberedEntry(2), error),
                 qPrintable(error));
        QVERIFY(journal.AnyKept());
        JournalEntry expected = NumberedEntry(2);
        if (asked == QStringLiteral("merge")) {
            const Outcome merged = journal.MergeKept();
            QVERIFY2(merged.ok() && merged.message.isEmpty(), qPrintable(merged.message));
        } else if (asked == QStringLiteral("note")) {
            expected.note = QStringLiteral("Спокойно");
            const Outcome noted = journal.SetNoteByStart(expected.start, expected.note);
            QVERIFY2(noted.ok() && noted.message.isEmpty(), qPrintable(noted.message));
        } else {
            const QString csv = dir.filePath(QStringLiteral("out.csv"));
            const JournalTransferResult exported = ExportJournalCsv(journal, csv);
            QVERIFY2(exported.ok() &&
                         exported.message.contains(QStringLiteral("записано медитаций: 2")),
                     qPrintable(exported.message));
        }
        const std::vector<JournalEntry> entries = loadAll(journal);
        QCOMPARE(entries.size(), std::size_t(2));
        QVERIFY(SameFields(entries.front(), expected));
        QVERIFY(!journal.AnyKept());
        QVERIFY(journal.MergeKept().ok());
    }

    // A note kept beside the journal goes in once, the last one typed winning, and never
    // over a note written after it; one for a meditation removed meanwhile is dropped.
    void keptNotesAreMergedInOrder()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        for (qint64 n : {1, 2})
            QVERIFY(journal.Record(NumberedEntry(n)).ok());
        const PendingNotes notes(PendingMeditations(journal.Path()).Folder());
        const qint64 first = NumberedEntry(1).start.toSecsSinceEpoch();
        const qint64 second = NumberedEntry(2).start.toSecsSinceEpoch();
        QString error;
        for (const PendingNote &note :
             {PendingNote{first, NumberedEntry(1).meditatedSeconds, QStringLiteral("раньше")},
              PendingNote{first, std::nullopt, QStringLiteral("позже\nи \\ так")},
              PendingNote{second + 1, std::nullopt, QStringLiteral("ничья")}})
            QVERIFY2(notes.Keep(note, error), qPrintable(error));
        QVERIFY(journal.MergeKept().ok());
        std::vector<JournalEntry> entries = loadAll(journal);
        QCOMPARE(entries.size(), std::size_t(2));
        QCOMPARE(entries.back().note, QStringLiteral("позже\nи \\ так"));
        QCOMPARE(entries.front().note, QString());
        QVERIFY(journal.SetNote(entries.back(), QStringLiteral("своя")).ok());
        QVERIFY(journal.Record(NumberedEntry(3)).ok());
        QCOMPARE(loadAll(journal).back().note, QStringLiteral("своя"));
        QVERIFY(!QFileInfo::exists(PendingMeditations(journal.Path()).Folder()));
        // Damaged kept notes are refused whole.
        for (const QByteArray &damaged :
             {QByteArray("Nesvara pending note 1\ntext=x\n"),
              QByteArray("Nesvara pending note 1\nstart_utc=1\ntext=\\q\n"),
              QByteArray("Nesvara pending note 1\nstart_utc=1\ntext=a\ntext=b\n"),
              QByteArray("Nesvara pending meditation 1\n")}) {
            QString problem;
            PendingNoteFromText(damaged, problem);
            QVERIFY2(!problem.isEmpty(), damaged.constData());
        }
    }

    // A folder in the place of the journal's -wal file is named as the cause; nothing is set
    // aside, and the journal is still read.
    void walThatIsAFolderIsNamed()
    {
        QTemporaryDir dir;
        {
            PracticeJournal journal(dir.path());
            QVERIFY(journal.Record(NumberedEntry(1)).ok());
        }
        PracticeJournal journal(dir.path());
        const QString wal = journal.Path() + QStringLiteral("-wal");
        QVERIFY(QDir().mkpath(wal));
        const Outcome outcome = journal.Record(NumberedEntry(2));
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.message.contains(
                     QStringLiteral("на месте файла \"%1\" находится папка").arg(wal)),
                 qPrintable(outcome.message));
        QVERIFY(!QFile::exists(journal.Path() + QStringLiteral(".bak")));
        std::vector<JournalEntry> entries;
        QVERIFY(journal.Load(entries).ok());
        QCOMPARE(entries.size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestPracticeJournal)
#include "tst_practicejournal.moc"
