/*
 * Stores meditation records and their notes in a SQLite file inside a folder, through a Qt
 * connection that each PracticeJournal registers under its own name. Every public operation goes
 * through Run, which calls EnsureOpen to open or reopen the file and then runs its work. On a
 * SQLite failure Run sorts the error into four kinds: busy (pause and try again), damaged (rename
 * the file to a .bak name and start a new one), read-only (reopen for reading) and other (report
 * it). An open for writing first runs quick_check and PrepareSchema, which switches to WAL and
 * creates the tables inside an immediate transaction. Meditations and notes that cannot be written
 * are kept aside by m_pending and m_pendingNotes, or held in m_unkept, and are merged at the start
 * of the next write transaction; their files are forgotten only after that commits. Sorted views
 * load ids in order first and rows by id afterwards, with text columns ranked by Russian collation
 * in a temporary table.
 */
#include "journal/PracticeJournal.h"

#include "journal/JournalFileTrouble.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <unordered_map>

namespace {

constexpr int kSchemaVersion = 1;
// How long one try waits for another program's transaction. Meditations are written in a
// millisecond, an import of a large file in seconds: a recording waits for it through
// kTries tries before its meditation is kept aside.
constexpr int kBusyTimeoutMs = 1500;
// Tries per operation in Run, each waiting up to kBusyTimeoutMs: three tries and two pauses make
// about 3 × 1500 + 2 × 50 = 4600 ms before the journal is reported busy.
constexpr int kTries = 3;
// Slept on the calling thread before each try after the first.
constexpr auto kPauseBetweenTries = std::chrono::milliseconds(50);
// backupNameFor tries .bak and then .bak.1 through .bak.1000, 1001 names in all.
constexpr int kMaxNumberedBackups = 1000;

// SQLite keeps this text in the file without "IF NOT EXISTS": the schema stays the same
// byte for byte as the one journals were made with.
const char *const kCreateTable = R"(CREATE TABLE IF NOT EXISTS meditations (
    id INTEGER PRIMARY KEY,
    start_utc INTEGER NOT NULL,
    utc_offset INTEGER NOT NULL CHECK (utc_offset BETWEEN -86400 AND 86400),
    planned_min INTEGER NOT NULL CHECK (planned_min >= 0),
    meditated_sec INTEGER NOT NULL CHECK (meditated_sec >= 0),
    technique TEXT NOT NULL,
    instructor TEXT NOT NULL,
    preparation TEXT NOT NULL,
    background TEXT NOT NULL,
    ending TEXT NOT NULL CHECK (ending IN
        ('completed', 'stopped', 'missing-phrase', 'window-closed', 'failed')),
    UNIQUE (start_utc, meditated_sec)
))";

// The notes are a table of their own, which older versions never look at. A note names its
// meditation by id and also by the start and length that make it unique: an older version
// that deletes a meditation leaves its note behind, and SQLite may give the id to a new one.
const char *const kCreateNotes = R"(CREATE TABLE IF NOT EXISTS notes (
    meditation_id INTEGER PRIMARY KEY,
    start_utc INTEGER NOT NULL,
    meditated_sec INTEGER NOT NULL,
    text TEXT NOT NULL
))";

// Only notes whose meditation is still the one they were written for.
const char *const kNotesOfMeditations =
    "SELECT n.meditation_id, n.text FROM notes n JOIN meditations m ON m.id = n.meditation_id "
    "AND m.start_utc = n.start_utc AND m.meditated_sec = n.meditated_sec";

// A note for the meditation `which` picks (its text bound first). A note already there is
// replaced, or only when `replaceWhen` holds.
QString noteUpsert(const char *which, const char *replaceWhen = "")
{
    // Placeholders are bound in the order the text reads: the note text in the SELECT list, then
    // those in `which`. `which` must not be empty, because SQLite accepts ON CONFLICT after INSERT
    // ... SELECT only when the SELECT has a WHERE clause. When `which` matches no meditation the
    // SELECT gives no row and nothing is written.
    return QStringLiteral(
               "INSERT INTO notes (meditation_id, start_utc, meditated_sec, text) "
               "SELECT id, start_utc, meditated_sec, ? FROM meditations WHERE %1 "
               "ON CONFLICT (meditation_id) DO UPDATE SET start_utc = excluded.start_utc, "
               "meditated_sec = excluded.meditated_sec, text = excluded.text%2")
        .arg(QLatin1String(which), QLatin1String(replaceWhen));
}

// The user's own note replaces any the meditation had.
QString setNoteSql()
{
    // Bound as the text, then the meditation id.
    return noteUpsert("id = ?");
}

// A note that comes with a merged meditation fills a missing or stale one, never replaces
// what the user wrote here.
QString mergeNoteSql()
{
    // Bound as the text, start_utc and meditated_sec; UNIQUE (start_utc, meditated_sec) lets at
    // most one meditation match. The WHERE on the update lets an existing note be replaced only
    // when it was written for another start or length, that is, for an earlier meditation with the
    // same id.
    return noteUpsert("start_utc = ? AND meditated_sec = ?",
                      " WHERE notes.start_utc != excluded.start_utc OR notes.meditated_sec != "
                      "excluded.meditated_sec");
}

// readEntry reads these columns by index, from 0 (id) to 9 (ending).
const char *const kColumns = "id, start_utc, utc_offset, planned_min, meditated_sec, technique, "
                             "instructor, preparation, background, ending";

// A meditation with the same start and length as one already stored is skipped without an error:
// numRowsAffected is then 0, and writing kept or merged meditations a second time adds nothing.
const char *const kInsert =
    "INSERT INTO meditations (start_utc, utc_offset, planned_min, meditated_sec, technique, "
    "instructor, preparation, background, ending) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (start_utc, meditated_sec) DO NOTHING";

// SQLite's primary result codes that decide what to do.
enum SqliteCode
{
    kPerm = 3,
    kBusy = 5,
    kLocked = 6,
    kReadOnly = 8,
    kIoError = 10,
    kCorrupt = 11,
    kFull = 13,
    kCantOpen = 14,
    kConstraint = 19,
    kAuth = 23,
    kNotADatabase = 26,
};

// How a failure is handled: Damaged sets the file aside, Busy tries again, ReadOnly falls back to
// reading, Other is reported.
enum class Kind
{
    Damaged,
    Busy,
    ReadOnly,
    Other
};

// A failed statement, thrown to the operation that ran it.
struct SqlFailure
{
    QSqlError error;

    // The native code may be an extended one whose low byte holds the primary code, e.g. 261 &
    // 0xff = 5, which is kBusy. A code that is not a number gives -1, which every switch here
    // treats as the default case.
    int code() const
    {
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        return ok ? code & 0xff : -1;
    }
    Kind kind() const
    {
        switch (code()) {
        case kCorrupt:
        case kNotADatabase:
            return Kind::Damaged;
        case kBusy:
        case kLocked:
            return Kind::Busy;
        case kPerm:
        case kReadOnly:
        case kCantOpen:
        case kAuth:
            return Kind::ReadOnly;
        default:
            return Kind::Other;
        }
    }
    // SQLite's own texts are English: the user is told in Russian what the code means.
    QString text() const
    {
        switch (code()) {
        case kPerm:
            return QCoreApplication::translate("PracticeJournal", "нет прав доступа");
        case kBusy:
        case kLocked:
            return QCoreApplication::translate("PracticeJournal",
                                               "дневник занят другой программой");
        case kReadOnly:
            return QCoreApplication::translate("PracticeJournal", "запись запрещена");
        case kIoError:
            return QCoreApplication::translate("PracticeJournal", "ошибка чтения или записи диска");
        case kCorrupt:
            return QCoreApplication::translate("PracticeJournal", "файл повреждён");
        case kFull:
            return QCoreApplication::translate("PracticeJournal", "диск переполнен");
        case kCantOpen:
            return QCoreApplication::translate("PracticeJournal", "файл не открывается");
        case kConstraint:
            return QCoreApplication::translate("PracticeJournal", "недопустимые данные");
        case kNotADatabase:
            return QCoreApplication::translate("PracticeJournal", "это не файл базы данных");
        default:
            // Any code without a text of its own, including -1, is shown by its number.
            return QCoreApplication::translate("PracticeJournal", "ошибка SQLite %1")
                .arg(error.nativeErrorCode());
        }
    }
};

// Runs a prepared and bound query. Any failure becomes a SqlFailure, so callers need no checks of
// their own.
void exec(QSqlQuery &query)
{
    if (!query.exec())
        throw SqlFailure{query.lastError()};
}

// Forward-only, since every caller reads the rows once, from first to last.
QSqlQuery run(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw SqlFailure{query.lastError()};
    return query;
}

QSqlQuery run(const QSqlDatabase &db, const char *sql)
{
    return run(db, QString::fromLatin1(sql));
}

// Prepare errors, such as a missing table or column, are thrown here before anything is bound.
QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw SqlFailure{query.lastError()};
    return query;
}

QSqlQuery prepared(const QSqlDatabase &db, const char *sql)
{
    return prepared(db, QString::fromLatin1(sql));
}

// The first column of the first row, or an invalid QVariant when the statement gives no row.
QVariant single(const QSqlDatabase &db, const char *sql)
{
    QSqlQuery query = run(db, sql);
    return query.next() ? query.value(0) : QVariant();
}

// What the file holds, read in one statement: apart, another program's schema could be
// committed between the two reads and a new journal look like a foreign file.
struct SchemaState
{
    int version = 0;
    int objects = 0;
};

// No row gives {0, 0}, which is read the same as an empty file.
SchemaState schemaState(const QSqlDatabase &db)
{
    QSqlQuery query = run(db, "SELECT (SELECT user_version FROM pragma_user_version), "
                              "(SELECT count(*) FROM sqlite_schema)");
    if (!query.next())
        return {};
    return {query.value(0).toInt(), query.value(1).toInt()};
}

// BEGIN IMMEDIATE takes the write lock at once, so that a busy database is found before
// anything is written; the destructor rolls back whatever was not committed.
class WriteTransaction
{
public:
    // When the lock cannot be had within the busy timeout this throws from the constructor, so the
    // destructor never runs and no rollback is tried.
    explicit WriteTransaction(const QSqlDatabase &db) : m_db(db) { run(m_db, "BEGIN IMMEDIATE"); }
    // The rollback's result is not checked, so nothing is thrown while a SqlFailure unwinds
    // through here.
    ~WriteTransaction()
    {
        if (!m_done) {
            QSqlQuery rollback(m_db);
            rollback.exec(QStringLiteral("ROLLBACK"));
        }
    }
    // If COMMIT fails it throws before m_done is set, and the destructor rolls the transaction
    // back.
    void Commit()
    {
        run(m_db, "COMMIT");
        m_done = true;
    }

private:
    // A reference: the QSqlDatabase passed in must outlive the transaction.
    const QSqlDatabase &m_db;
    bool m_done = false;
};

// A null QString binds as SQL NULL; "none" is kept as an empty text.
QString text(const QString &value)
{
    // All four text columns are NOT NULL, so an unset field is stored as '' instead of failing the
    // constraint.
    return value.isNull() ? QStringLiteral("") : value;
}

// Binds in the order of kInsert's placeholders. The start is stored as UTC seconds plus its offset
// from UTC in seconds, which the table's CHECK keeps within ±86400; readEntry turns the pair back
// into the same local time.
void insert(QSqlQuery &query, const JournalEntry &entry)
{
    const QDateTime start = JournalMoment(entry.start);
    query.bindValue(0, start.toSecsSinceEpoch());
    query.bindValue(1, start.offsetFromUtc());
    query.bindValue(2, entry.plannedMinutes);
    query.bindValue(3, entry.meditatedSeconds);
    query.bindValue(4, text(entry.technique));
    query.bindValue(5, text(entry.instructor));
    query.bindValue(6, text(entry.preparation));
    query.bindValue(7, text(entry.background));
    query.bindValue(8, EndingCode(entry.ending));
    exec(query);
}

// Tells whether the notes table exists. Reads and removals check this first, because a journal can
// be without the table until its first note.
bool hasNotes(const QSqlDatabase &db)
{
    return single(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'notes'")
               .toInt() > 0;
}

// Meditations with their notes, in the caller's write transaction; the notes' table is made
// at the first note.
class EntryWriter
{
public:
    // kInsert is prepared once and bound again for each entry; this throws at once if the
    // meditations table is missing.
    explicit EntryWriter(const QSqlDatabase &db) : m_db(db), m_insert(prepared(db, kInsert)) {}

    // True when the meditation was new.
    bool Write(const JournalEntry &entry)
    {
        // The meditation is inserted before its note, so the note's SELECT finds it. A duplicate
        // meditation still gets its note merged, but mergeNoteSql keeps a note already written for
        // that same meditation.
        insert(m_insert, entry);
        const bool added = m_insert.numRowsAffected() > 0;
        if (!entry.note.isEmpty())
            WriteNote(entry);
        return added;
    }

private:
    void WriteNote(const JournalEntry &entry)
    {
        // The notes table is created (IF NOT EXISTS) and the statement prepared only at the first
        // entry that has a note, so a batch without notes leaves the schema as it is.
        if (!m_note) {
            run(m_db, kCreateNotes);
            m_note = prepared(m_db, mergeNoteSql());
        }
        const QDateTime start = JournalMoment(entry.start);
        // The text first, then the start and length that pick the meditation, as mergeNoteSql
        // expects.
        m_note->bindValue(0, entry.note);
        m_note->bindValue(1, start.toSecsSinceEpoch());
        m_note->bindValue(2, entry.meditatedSeconds);
        exec(*m_note);
    }

    const QSqlDatabase &m_db;
    QSqlQuery m_insert;
    std::optional<QSqlQuery> m_note;
};

// The notes by meditation id, of those `where` picks; few beside the meditations.
std::unordered_map<qint64, QString> readNotes(const QSqlDatabase &db,
                                              const QString &where = QString())
{
    std::unordered_map<qint64, QString> notes;
    // A missing notes table means there are no notes; it is not an error.
    if (!hasNotes(db))
        return notes;
    // `where` is appended after the JOIN and must begin with " WHERE".
    QSqlQuery query = run(db, QLatin1String(kNotesOfMeditations) + where);
    while (query.next())
        notes.emplace(query.value(0).toLongLong(), query.value(1).toString());
    // next() returning false can hide an error met while stepping through the rows; checking it
    // here keeps a partial read from being taken as complete.
    if (query.lastError().isValid())
        throw SqlFailure{query.lastError()};
    return notes;
}

void takeNote(std::unordered_map<qint64, QString> &notes, JournalEntry &entry)
{
    // The text is moved out of the map, which is fine because meditation ids are unique in the
    // table.
    if (const auto found = notes.find(entry.id); found != notes.end())
        entry.note = std::move(found->second);
}

JournalEntry readEntry(const QSqlQuery &query)
{
    JournalEntry entry;
    entry.id = query.value(0).toLongLong();
    // Rebuilt with the offset it was stored with, so the time reads as it did on the clock where
    // the meditation began.
    entry.start = QDateTime::fromSecsSinceEpoch(query.value(1).toLongLong(), Qt::OffsetFromUTC,
                                                query.value(2).toInt());
    entry.plannedMinutes = query.value(3).toInt();
    entry.meditatedSeconds = query.value(4).toInt();
    entry.technique = query.value(5).toString();
    entry.instructor = query.value(6).toString();
    entry.preparation = query.value(7).toString();
    entry.background = query.value(8).toString();
    // An ending code that this code does not know is read as Failed, so the row is still loaded.
    entry.ending = EndingFromCode(query.value(9).toString()).value_or(JournalEnding::Failed);
    return entry;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A candidate is taken only when neither it nor its -wal file exists, since SetAside moves both.
// With <path>.bak and <path>.bak.1 present, the answer is <path>.bak.2. An empty result, when all
// 1001 names are taken, makes SetAside fail.
QString backupNameFor(const QString &path)
{
    const QString base = path + QStringLiteral(".bak");
    for (int n = 0; n <= kMaxNumberedBackups; ++n) {
        const QString candidate = n == 0 ? base : base + QLatin1Char('.') + QString::number(n);
        if (!QFileInfo::exists(candidate) && !QFileInfo::exists(candidate + QStringLiteral("-wal")))
            return candidate;
    }
    return QString();
}

QString uniqueConnectionName()
{
    // Each PracticeJournal needs its own name in Qt's process-wide registry of connections; the
    // atomic keeps two threads from drawing the same number.
    static std::atomic<int> counter{0};
    return QStringLiteral("nesvara-journal-%1").arg(++counter);
}

// The ending's place in the order of the words the window shows for it.
QString endingOrder()
{
    // The five endings are sorted by their shown text in Russian collation. Each one gets its
    // rank, 0 to 4, in a CASE on the stored code, so sorting by ending follows the words the user
    // sees.
    std::vector<JournalEnding> endings{JournalEnding::Completed, JournalEnding::Stopped,
                                       JournalEnding::MissingPhrase, JournalEnding::WindowClosed,
                                       JournalEnding::Failed};
    QCollator collator{QLocale(QLocale::Russian)};
    std::sort(endings.begin(), endings.end(), [&collator](JournalEnding a, JournalEnding b) {
        return collator.compare(EndingText(a), EndingText(b)) < 0;
    });
    QString order = QStringLiteral("CASE ending");
    for (std::size_t rank = 0; rank < endings.size(); ++rank)
        order += QStringLiteral(" WHEN '%1' THEN %2").arg(EndingCode(endings[rank])).arg(rank);
    return order + QStringLiteral(" END");
}

// The column of a key the user reads as text; empty for the others.
QString textColumn(PracticeJournal::SortKey key)
{
    using Key = PracticeJournal::SortKey;
    // A non-empty result makes LoadOrder build temp.sort_rank for that column; orderBy then sorts
    // by sort_rank.rank.
    switch (key) {
    case Key::Technique:
        return QStringLiteral("technique");
    case Key::Instructor:
        return QStringLiteral("instructor");
    case Key::Preparation:
        return QStringLiteral("preparation");
    case Key::Background:
        return QStringLiteral("background");
    default:
        return QString();
    }
}

// A text column's values in Russian order, case aside: each distinct value gets its rank in
// temp.sort_rank, which the rows then join. SQLite alone would sort by bytes, putting "Ё"
// before "А" and every capital before every small letter; a collation called for each
// comparison would cost seconds on a million rows, a rank per value a join.
QString rankTextValues(const QSqlDatabase &db, const QString &column)
{
    QStringList values;
    // `column` is one of the four names that textColumn returns.
    QSqlQuery distinct = run(db, QStringLiteral("SELECT DISTINCT %1 FROM meditations").arg(column));
    while (distinct.next())
        values << distinct.value(0).toString();
    QCollator collator{QLocale(QLocale::Russian)};
    // Case-insensitive: 'абв' and 'АБВ' compare equal, and stable_sort keeps them in the order
    // DISTINCT gave. Each still gets its own rank, next to the other.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(values.begin(), values.end(), [&collator](const QString &a, const QString &b) {
        return collator.compare(a, b) < 0;
    });
    // The temporary table lasts as long as the connection and is emptied before each use, so ranks
    // from an earlier sort or column do not mix in.
    run(db, "CREATE TEMP TABLE IF NOT EXISTS sort_rank (value TEXT PRIMARY KEY, rank INTEGER NOT "
            "NULL) WITHOUT ROWID");
    run(db, "DELETE FROM temp.sort_rank");
    QSqlQuery insert = prepared(db, "INSERT INTO temp.sort_rank (value, rank) VALUES (?, ?)");
    for (qsizetype rank = 0; rank < values.size(); ++rank) {
        insert.bindValue(0, values[rank]);
        insert.bindValue(1, qint64(rank));
        exec(insert);
    }
    // Returned as the JOIN that LoadOrder puts after FROM meditations. Each row meets exactly one
    // rank, because every stored value was inserted and value is the primary key.
    return QStringLiteral(" LEFT JOIN temp.sort_rank ON sort_rank.value = meditations.%1")
        .arg(column);
}

// Sorting by start orders both start and id in the chosen direction. Every other key is followed
// by start and id, newest first, whatever the direction: ascending by planned minutes gives
// "planned_min ASC, start_utc DESC, id DESC". The default branch serves the four text keys and
// needs the join from rankTextValues.
QString orderBy(PracticeJournal::SortKey key, bool ascending)
{
    using Key = PracticeJournal::SortKey;
    const QString direction = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    if (key == Key::Start)
        return QStringLiteral("start_utc%1, id%1").arg(direction);
    QString column;
    switch (key) {
    case Key::Planned:
        column = QStringLiteral("planned_min");
        break;
    case Key::Meditated:
        column = QStringLiteral("meditated_sec");
        break;
    case Key::Ending:
        column = endingOrder();
        break;
    default:
        column = QStringLiteral("sort_rank.rank");
        break;
    }
    // Equal keys fall back to the start, newest first, so the order never looks random.
    return column + direction + QStringLiteral(", start_utc DESC, id DESC");
}

// Days since 1970-01-01 of the day a meditation started on, a day beginning dayStartMinutes
// after local midnight; rounded down also before 1970 (SQLite's % keeps the sign of the
// dividend).
QString localDaySql(int dayStartMinutes)
{
    // `local` turns UTC seconds into local clock seconds and moves them back by the day start.
    // Example with dayStartMinutes 240 and a local time of 23:00 the day before the epoch (-3600):
    // local = -3600 - 14400 = -18000; -18000 % 86400 = -18000, then (-18000 + 86400) % 86400 =
    // 68400; (-18000 - 68400) / 86400 = -1.
    const QString local =
        QStringLiteral("(start_utc + utc_offset - %1)").arg(qint64(dayStartMinutes) * 60);
    return QStringLiteral("(%1 - ((%1 % 86400) + 86400) % 86400) / 86400").arg(local);
}

// Adds up meditations by local day, in any order.
class DayCounter
{
public:
    // m_days keeps the days in the order they were first met, m_index gives a day's place, and
    // m_last the place used by the previous row, so a run of one day needs no hash lookup.
    void Add(qint64 day, qint64 seconds)
    {
        // Rows in order of their start come mostly in runs of the same day.
        if (m_days.empty() || m_days[m_last].first != day) {
            const auto [found, added] = m_index.try_emplace(day, m_days.size());
            if (added)
                m_days.push_back({day, {}});
            m_last = found->second;
        }
        JournalDayTotal &total = m_days[m_last].second;
        ++total.count;
        total.seconds += seconds;
    }
    // Days come out in the order they first appeared, which is the query's order, each dated by
    // its count of days from 1970-01-01.
    std::vector<JournalDayTotal> Days() const
    {
        const QDate epoch(1970, 1, 1);
        std::vector<JournalDayTotal> days;
        days.reserve(m_days.size());
        for (const auto &[day, total] : m_days)
            days.push_back({epoch.addDays(day), total.count, total.seconds});
        return days;
    }

private:
    std::vector<std::pair<qint64, JournalDayTotal>> m_days;
    std::unordered_map<qint64, std::size_t> m_index;
    // Meaningful only once m_days has an element; Add checks for an empty m_days before it reads
    // m_days[m_last].
    std::size_t m_last = 0;
};

void pauseBeforeTrying()
{
    std::this_thread::sleep_for(kPauseBetweenTries);
}

QString joined(const QString &first, const QString &second)
{
    // Joins two messages with a newline, leaving out whichever is empty.
    if (first.isEmpty())
        return second;
    return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
}

// The newest meditation begun at `startUtc` (and as long as `seconds`, when known); 0 when
// there is none.
qint64 meditationStartedAt(const QSqlDatabase &db, qint64 startUtc, std::optional<qint32> seconds)
{
    // Without a length, several meditations can share a start; the one with the largest id is
    // taken.
    QSqlQuery query = prepared(
        db, seconds ? "SELECT id FROM meditations WHERE start_utc = ? AND meditated_sec = ? "
                      "ORDER BY id DESC LIMIT 1"
                    : "SELECT id FROM meditations WHERE start_utc = ? ORDER BY id DESC LIMIT 1");
    query.addBindValue(startUtc);
    if (seconds)
        query.addBindValue(*seconds);
    exec(query);
    // 0 is the "none" answer that callers test for.
    return query.next() ? query.value(0).toLongLong() : qint64(0);
}

// The user's note of meditation `id`; a blank one removes it. The notes' table exists.
void writeNoteOf(const QSqlDatabase &db, qint64 id, const QString &text)
{
    // Whitespace alone counts as blank, so "  " removes the note instead of storing spaces.
    const bool remove = text.trimmed().isEmpty();
    QSqlQuery query = prepared(
        db, remove ? QStringLiteral("DELETE FROM notes WHERE meditation_id = ?") : setNoteSql());
    // Bound in the statement's order: for setNoteSql the text and then the id, for the DELETE only
    // the id.
    if (!remove)
        query.addBindValue(text);
    query.addBindValue(id);
    exec(query);
}

// A kept note for a meditation removed meanwhile has nothing left to describe.
void applyKeptNote(const QSqlDatabase &db, const PendingNote &note)
{
    // Found by its start and, when the note has it, its length. A result of 0 means the meditation
    // is gone, and the note is dropped when its file is forgotten.
    if (const qint64 id = meditationStartedAt(db, note.startUtc, note.meditatedSeconds))
        writeNoteOf(db, id, note.text);
}

} // namespace

// Only sets paths and the connection name; nothing is opened until the first EnsureOpen.
PracticeJournal::PracticeJournal(const QString &folder)
    : m_folder(folder), m_path(QDir(folder).filePath(FileName())),
      m_connection(uniqueConnectionName()), m_pending(m_path), m_pendingNotes(m_pending.Folder())
{
}

PracticeJournal::~PracticeJournal()
{
    // The connection is closed first. Errors from these last Keep calls are not reported.
    CloseDatabase();
    // A last chance for what could not be kept before: the disk may have room by now.
    QString error;
    for (const JournalEntry &entry : m_unkept)
        m_pending.Keep(entry, error);
}

void PracticeJournal::CloseDatabase()
{
    // The QSqlDatabase copy ends in its own scope before removeDatabase, because Qt warns about a
    // connection still in use while a copy lives. When no connection is registered, only m_open is
    // cleared.
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

PracticeJournal::Trouble PracticeJournal::OpenDatabase(QString &detail, bool check)
{
    // Any earlier connection under this name is dropped, so that addDatabase can register it
    // again.
    CloseDatabase();
    // A folder that cannot be made counts as ReadOnly, which leads EnsureOpen to CannotWrite.
    if (!QDir().mkpath(m_folder)) {
        detail = QCoreApplication::translate("PracticeJournal", "не удалось создать папку");
        return Trouble::ReadOnly;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid()) {
        detail = QCoreApplication::translate(
            "PracticeJournal", "нет драйвера SQLite для Qt (пакет libqt6sql6-sqlite)");
        return Trouble::Other;
    }
    db.setDatabaseName(m_path);
    // Every statement waits up to kBusyTimeoutMs for another program's lock before failing with
    // kBusy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    try {
        // SQLite reads the file only at the first statement, so a file that is not a database
        // usually fails in quick_check or schemaState and reaches the catch as Damaged.
        if (!db.open())
            throw SqlFailure{db.lastError()};
        // Reads find damage where they meet it; the whole file is checked before the first
        // write, which would otherwise build on it. A million meditations take seconds.
        if (check && single(db, "PRAGMA quick_check").toString() != QStringLiteral("ok")) {
            detail =
                QCoreApplication::translate("PracticeJournal", "проверка целостности не прошла");
            return Trouble::Damaged;
        }
        // m_checked records whether this connection passed quick_check; EnsureOpen reopens an
        // unchecked connection before a write.
        m_checked = check;
        // Set before PrepareSchema, so a connection that PrepareSchema rejects is still closed
        // later by EnsureOpen or SetAside.
        m_open = true;
        return PrepareSchema(detail);
    } catch (const SqlFailure &failure) {
        detail = failure.text();
        switch (failure.kind()) {
        case Kind::Damaged:
            return Trouble::Damaged;
        case Kind::Busy:
            return Trouble::Busy;
        case Kind::ReadOnly:
            return Trouble::ReadOnly;
        case Kind::Other:
            return Trouble::Other;
        }
        return Trouble::Other;
    }
}

PracticeJournal::Trouble PracticeJournal::PrepareSchema(QString &detail)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // There are four cases: a newer version is refused, the current version is probed for its
    // columns, an unversioned file with objects is foreign, and an empty file gets the schema. A
    // fresh file reads {0, 0} and goes on to CreateSchema.
    const SchemaState state = schemaState(db);
    const int version = state.version;
    if (version > kSchemaVersion) {
        detail = QCoreApplication::translate("PracticeJournal",
                                             "его записала более новая версия программы");
        return Trouble::Other;
    }
    if (version == kSchemaVersion) {
        try {
            run(db,
                QStringLiteral("SELECT %1 FROM meditations LIMIT 0").arg(QLatin1String(kColumns)));
        } catch (const SqlFailure &failure) {
            // Only a plain SQL error, such as a missing table or column, is taken to mean the
            // table is gone. Busy, damaged and read-only failures go on to OpenDatabase's catch.
            if (failure.kind() != Kind::Other)
                throw;
            detail = QCoreApplication::translate("PracticeJournal", "нет таблицы медитаций");
            return Trouble::Damaged;
        }
    } else if (state.objects != 0) {
        // Any other SQLite file under this name is not a journal; it is set aside as it is.
        detail = QCoreApplication::translate("PracticeJournal", "это не дневник практики");
        return Trouble::Damaged;
    }
    const QString mode = single(db, "PRAGMA journal_mode=WAL").toString();
    if (mode.compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0) {
        detail = QCoreApplication::translate("PracticeJournal", "режим WAL недоступен");
        return Trouble::ReadOnly;
    }
    // Set for each connection, so it runs at each open; with FULL, a commit in WAL mode is synced
    // to disk before it returns.
    run(db, "PRAGMA synchronous=FULL");
    return version == kSchemaVersion ? Trouble::None : CreateSchema(detail);
}

// Inside the write transaction: two programs starting on an empty folder at once both get
// here, and the second finds the table the first has made.
PracticeJournal::Trouble PracticeJournal::CreateSchema(QString &detail)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The state is read again while the immediate lock is held. An early return leaves the
    // uncommitted transaction to roll back in the destructor.
    WriteTransaction transaction(db);
    const SchemaState state = schemaState(db);
    if (state.version > kSchemaVersion) {
        detail = QCoreApplication::translate("PracticeJournal",
                                             "его записала более новая версия программы");
        return Trouble::Other;
    }
    if (state.version == 0) {
        if (state.objects != 0) {
            detail = QCoreApplication::translate("PracticeJournal", "это не дневник практики");
            return Trouble::Damaged;
        }
        run(db, kCreateTable);
        run(db, kCreateNotes);
        // user_version is written in the same transaction as the tables, so a file never has the
        // version without its tables.
        run(db, QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
    }
    transaction.Commit();
    return Trouble::None;
}

// A journal that cannot be written is read as it is: through a read-only connection, or,
// where not even SQLite's shared-memory file can be made (a read-only disk), as an
// unchanging file.
bool PracticeJournal::OpenForReading()
{
    CloseDatabase();
    if (!QFileInfo(m_path).isFile())
        return false;
    // The path goes in as a fully encoded file URI, so that characters such as '?' or '#' in it
    // are not read as parts of the URI before the mode is appended.
    const QString url = QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded);
    // mode=ro is tried first and immutable=1 only if that fails; with immutable=1 SQLite assumes
    // the file cannot change and takes no locks.
    for (const QString &mode : {QStringLiteral("?mode=ro"), QStringLiteral("?immutable=1")}) {
        bool readable = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            db.setDatabaseName(url + mode);
            db.setConnectOptions(
                QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                    .arg(kBusyTimeoutMs));
            // The probe reads every column, so a file that opens but lacks the table or a column
            // is refused here. The inner scope ends db and probe before CloseDatabase removes the
            // connection.
            QSqlQuery probe(db);
            readable = db.open() && probe.exec(QStringLiteral("SELECT %1 FROM meditations LIMIT 1")
                                                   .arg(QLatin1String(kColumns)));
        }
        // On success the connection stays registered for Run to use.
        if (readable) {
            m_open = true;
            return true;
        }
        CloseDatabase();
    }
    return false;
}

bool PracticeJournal::SetAside(QString &message, const QString &why)
{
    CloseDatabase();
    // The main file is renamed first, then its WAL, so the backup and its -wal open together as
    // the same database.
    const QString backup = backupNameFor(m_path);
    const QString wal = m_path + QStringLiteral("-wal");
    const QString shm = m_path + QStringLiteral("-shm");
    const bool moved =
        !backup.isEmpty() && QFile::rename(m_path, backup) &&
        (!QFileInfo::exists(wal) || QFile::rename(wal, backup + QStringLiteral("-wal")));
    // When the move fails the journal is disabled, and the message is replaced by the disabled
    // reason rather than joined to it.
    if (!moved) {
        Disable(QCoreApplication::translate(
                    "PracticeJournal",
                    "файл \"%1\" нельзя использовать (%2), и его не удалось сохранить в стороне")
                    .arg(native(m_path), why));
        message = m_disabledReason;
        return false;
    }
    // The shared-memory index belongs to the old file and is rebuilt for the new one.
    QFile::remove(shm);
    // Joined to what the caller had, because EnsureOpen and Run can collect several texts in one
    // message.
    message = joined(message, QCoreApplication::translate(
                                  "PracticeJournal",
                                  "Файл дневника практики \"%1\" нельзя использовать (%2). "
                                  "Он сохранён как \"%3\", начат новый дневник.")
                                  .arg(native(m_path), why, native(backup)));
    return true;
}

Outcome PracticeJournal::Disable(const QString &detail)
{
    CloseDatabase();
    // The reason stays in m_disabledReason until a later write clears it in EnsureOpen; the
    // returned Outcome carries it as the message, with the detail kept apart.
    m_disabledReason =
        QCoreApplication::translate("PracticeJournal",
                                    "Дневник практики отключён: %1. Медитации не записываются.")
            .arg(detail);
    return Outcome::Failure(Outcome::Problem::FileUnusable, m_disabledReason, m_path, detail);
}

// The journal cannot be written: the cause as the file system shows it, and what is still
// possible. Returns the text to tell.
QString PracticeJournal::CannotWrite(const QString &detail)
{
    // JournalWriteTrouble's text is used when it names a cause; otherwise the SQLite detail goes
    // into a general text about the folder.
    QString cause = JournalWriteTrouble(m_path);
    if (cause.isEmpty())
        cause =
            QCoreApplication::translate("PracticeJournal", "в папку \"%1\" нельзя записывать (%2)")
                .arg(native(m_folder), detail);
    // If not even reading works, the journal is disabled. Otherwise it stays open read-only, with
    // m_readOnly set and the reason kept in m_disabledReason for display.
    if (!OpenForReading())
        return Disable(cause).message;
    m_readOnly = true;
    m_disabledReason =
        QCoreApplication::translate(
            "PracticeJournal",
            "Дневник практики открыт только для чтения: %1. Новые медитации не записываются.")
            .arg(cause);
    return m_disabledReason;
}

PracticeJournal::Trouble PracticeJournal::EnsureOpen(QString &message, Access access)
{
    // A write after a disabled or read-only state starts over, so both flags are cleared and the
    // connection is closed.
    if (access == Access::Write && (Disabled() || m_readOnly)) {
        // What stopped the last write may be gone (a full disk, rights): each write tries anew.
        CloseDatabase();
        m_disabledReason.clear();
        m_readOnly = false;
    }
    // An open connection is reused for reads, for a read-only journal, or once it has passed
    // quick_check. A write on an unchecked connection reopens it, this time with the check.
    if (m_open && (m_checked || m_readOnly || access == Access::Read))
        return Trouble::None;
    if (Disabled())
        return Trouble::Failed;
    // Kept meditations are merged at once, also by an open that only reads.
    const bool write = access == Access::Write || m_pending.AnyKept();
    // A second pass happens only after a damaged file was set aside, to open the fresh journal in
    // its place; damage on that second pass disables the journal.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString detail;
        switch (OpenDatabase(detail, write)) {
        case Trouble::None:
            if (write)
                MergePending(message);
            return Trouble::None;
        case Trouble::Busy:
            CloseDatabase();
            // Closed so the next try opens anew; Run decides whether to wait and try again.
            return Trouble::Busy;
        case Trouble::Damaged:
            if (attempt == 0 && SetAside(message, detail))
                continue;
            if (!Disabled())
                message = Disable(detail).message;
            return Trouble::Failed;
        case Trouble::ReadOnly:
            // CannotWrite may leave a read-only connection open, so a read still succeeds; for a
            // write, Run sees m_readOnly and stops.
            message = joined(message, CannotWrite(detail));
            return m_open ? Trouble::None : Trouble::Failed;
        case Trouble::Other:
        case Trouble::Failed:
            message = Disable(QCoreApplication::translate("PracticeJournal",
                                                          "не удалось открыть \"%1\" (%2)")
                                  .arg(native(m_path), detail))
                          .message;
            return Trouble::Failed;
        }
    }
    return Trouble::Failed;
}

void PracticeJournal::TellPendingProblems(const QStringList &problems, QString &message)
{
    for (const QString &problem : problems) {
        // Each problem text is told once in the life of this object, however often later merges
        // meet it again.
        if (m_toldPendingProblems.contains(problem))
            continue;
        m_toldPendingProblems.insert(problem);
        message = joined(message, problem);
    }
}

// What was kept goes in at the first open that can write; a journal busy again keeps it for
// the next chance, without a word.
void PracticeJournal::MergePending(QString &message)
{
    // Any SqlFailure is swallowed. The kept files stay on disk, and the next write merges them.
    try {
        const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        WriteTransaction transaction(db);
        const KeptFiles kept = WriteKept(db);
        transaction.Commit();
        // Files are forgotten only after the commit: forgetting them before a commit that then
        // failed would lose them.
        ForgetKept(kept, message);
    } catch (const SqlFailure &) {
    }
}

// Read inside the transaction: a note kept by another program meanwhile is either applied
// here or left for its next merge, never applied after a newer one.
PracticeJournal::KeptFiles PracticeJournal::WriteKept(const QSqlDatabase &db)
{
    KeptFiles files;
    // With nothing kept, the notes table is not touched and the returned files are empty.
    if (!AnyKept())
        return files;
    EntryWriter writer(db);
    const PendingMeditations::Found meditations = m_pending.Read();
    // Rewriting a meditation already in the journal adds nothing, because kInsert skips
    // duplicates; reading a file again after a failed commit therefore does no harm.
    for (const JournalEntry &entry : meditations.entries)
        writer.Write(entry);
    // m_unkept holds entries that could not even be kept aside. They go in with the files and are
    // cleared by ForgetKept.
    for (const JournalEntry &entry : m_unkept)
        writer.Write(entry);
    const PendingNotes::Found notes = m_pendingNotes.Read();
    // The table is created only when there are notes to apply, because applyKeptNote's upsert
    // needs it.
    if (!notes.notes.empty())
        run(db, kCreateNotes);
    // Notes are applied after the meditations, so a note kept together with its meditation finds
    // it.
    for (const PendingNote &note : notes.notes)
        applyKeptNote(db, note);
    files.meditations = meditations.files;
    files.notes = notes.files;
    files.problems = meditations.problems + notes.problems;
    return files;
}

void PracticeJournal::ForgetKept(const KeptFiles &files, QString &message)
{
    // Called only after the commit that wrote these files' contents.
    m_unkept.clear();
    m_pendingNotes.Forget(files.notes);
    m_pending.Forget(files.meditations);
    TellPendingProblems(files.problems, message);
}

// Kept beside the journal to be merged at the next write; held here when even that fails.
void PracticeJournal::KeepAside(const JournalEntry &entry, Outcome &outcome)
{
    QString error;
    // Entries held earlier are tried again first, and each one that is kept now is removed from
    // m_unkept; `error` is left with the text of the last failure.
    std::erase_if(m_unkept,
                  [&](const JournalEntry &earlier) { return m_pending.Keep(earlier, error); });
    // The new entry goes after the older ones.
    outcome.kept = m_pending.Keep(entry, error);
    if (!outcome.kept)
        m_unkept.push_back(entry);
    const QString held = QCoreApplication::translate(
        "PracticeJournal", "Она будет записана при следующей записи в дневник, если программа "
                           "не будет закрыта раньше.");
    // For a busy journal Run's message is replaced; for any other problem the text about keeping
    // is added to what Run said.
    if (outcome.problem == Outcome::Problem::Busy) {
        outcome.message =
            outcome.kept ? QCoreApplication::translate(
                               "PracticeJournal",
                               "Дневник практики занят другой программой. Медитация сохранена "
                               "отдельно и будет записана в дневник, как только он освободится.")
                         : QCoreApplication::translate(
                               "PracticeJournal",
                               "Дневник практики занят другой программой, а сохранить медитацию "
                               "отдельно не удалось: %1. %2")
                               .arg(error, held);
        return;
    }
    outcome.message = joined(
        outcome.message,
        outcome.kept
            ? QCoreApplication::translate(
                  "PracticeJournal", "Медитация сохранена отдельно и будет записана в дневник, "
                                     "как только это станет возможно.")
            : QCoreApplication::translate("PracticeJournal",
                                          "Сохранить медитацию отдельно тоже не удалось: %1. %2")
                  .arg(error, held));
}

void PracticeJournal::KeepNoteAside(const PendingNote &note, Outcome &outcome)
{
    QString error;
    // A note that cannot be kept aside is not held in memory, unlike a meditation; the message
    // reports the error.
    outcome.kept = m_pendingNotes.Keep(note, error);
    if (outcome.problem == Outcome::Problem::Busy) {
        outcome.message =
            outcome.kept
                ? QCoreApplication::translate(
                      "PracticeJournal",
                      "Дневник практики занят другой программой. Заметка сохранена "
                      "отдельно и будет записана в дневник, как только он освободится.")
                : QCoreApplication::translate(
                      "PracticeJournal", "Дневник практики занят другой программой, а сохранить "
                                         "заметку отдельно не удалось: %1.")
                      .arg(error);
        return;
    }
    outcome.message = joined(
        outcome.message,
        outcome.kept
            ? QCoreApplication::translate("PracticeJournal", "Заметка сохранена отдельно и будет "
                                                             "записана в дневник, как только это "
                                                             "станет возможно.")
            : QCoreApplication::translate("PracticeJournal", "Сохранить заметку отдельно тоже не "
                                                             "удалось: %1.")
                  .arg(error));
}

template <typename Work>
Outcome PracticeJournal::Run(const QString &what, Access access, Work work, int tries)
{
    Outcome outcome;
    bool setAside = false;
    // tries of 0 or less means kTries; MergeKept passes 1 to try once without waiting.
    if (tries <= 0)
        tries = kTries;
    for (int attempt = 0; attempt < tries; ++attempt) {
        // No pause before the first try.
        if (attempt > 0)
            pauseBeforeTrying();
        const Trouble opened = EnsureOpen(outcome.message, access);
        // A busy open uses up a try, the same as a busy statement.
        if (opened == Trouble::Busy)
            continue;
        // A journal off or read-only has said so when it was opened.
        if (opened != Trouble::None || (access == Access::Write && m_readOnly))
            return outcome;
        try {
            // work may run more than once, after a busy failure or a set-aside, each time in a new
            // transaction; the lambdas therefore reset their results at the start.
            work(QSqlDatabase::database(m_connection, false));
            outcome.problem = Outcome::Problem::None;
            return outcome;
        } catch (const SqlFailure &failure) {
            switch (failure.kind()) {
            case Kind::Busy:
                continue;
            case Kind::Damaged:
                if (!setAside && SetAside(outcome.message, failure.text())) {
                    setAside = true;
                    // --attempt keeps the set-aside from using up a try. setAside allows it once
                    // per call, so a second damage ends the call.
                    --attempt;
                    continue;
                }
                return outcome;
            case Kind::ReadOnly:
                // CannotWrite may reopen the journal read-only and records its reason.
                outcome.message = joined(outcome.message, CannotWrite(failure.text()));
                return outcome;
            case Kind::Other:
                outcome.message =
                    joined(outcome.message,
                           QCoreApplication::translate("PracticeJournal", "Не удалось %1: %2")
                               .arg(what, failure.text()));
                return outcome;
            }
        }
    }
    // Reached only when every try ended busy.
    outcome.problem = Outcome::Problem::Busy;
    outcome.message =
        joined(outcome.message,
               QCoreApplication::translate("PracticeJournal",
                                           "Не удалось %1: дневник занят другой программой. "
                                           "Попробуйте ещё раз позже.")
                   .arg(what));
    return outcome;
}

Outcome PracticeJournal::Record(const JournalEntry &entry)
{
    // A meditation shorter than kShortestRecordedSeconds is not recorded and counts as done.
    if (entry.meditatedSeconds < kShortestRecordedSeconds)
        return Outcome::Done();
    KeptFiles kept;
    Outcome outcome =
        Run(QCoreApplication::translate("PracticeJournal", "записать медитацию в дневник практики"),
            Access::Write, [&](const QSqlDatabase &db) {
                // Kept meditations and notes go in the same transaction as the new meditation, so
                // either all of them are stored or none.
                WriteTransaction transaction(db);
                kept = WriteKept(db);
                EntryWriter(db).Write(entry);
                transaction.Commit();
            });
    if (outcome.ok()) {
        ForgetKept(kept, outcome.message);
        return outcome;
    }
    // Any failure, not only a busy journal, keeps the meditation aside for the next write.
    KeepAside(entry, outcome);
    return outcome;
}

Outcome PracticeJournal::MergeKept()
{
    // With nothing kept, no connection is opened.
    if (!AnyKept())
        return Outcome::Done();
    KeptFiles kept;
    Outcome outcome = Run(
        QCoreApplication::translate("PracticeJournal",
                                    "записать отложенные медитации в дневник практики"),
        Access::Write,
        [&](const QSqlDatabase &db) {
            WriteTransaction transaction(db);
            kept = WriteKept(db);
            transaction.Commit();
        },
        1);
    if (outcome.ok())
        ForgetKept(kept, outcome.message);
    // Another program at work is no trouble: the next write merges them.
    if (outcome.problem == Outcome::Problem::Busy)
        outcome.message.clear();
    return outcome;
}

Outcome PracticeJournal::Load(std::vector<JournalEntry> &entries)
{
    return Run(QCoreApplication::translate("PracticeJournal", "прочитать дневник практики"),
               Access::Read, [&](const QSqlDatabase &db) {
                   std::vector<JournalEntry> read;
                   // The count only reserves space; the loop adds whatever rows the query returns.
                   QSqlQuery count = run(db, "SELECT count(*) FROM meditations");
                   read.reserve(count.next() ? std::size_t(count.value(0).toLongLong()) : 0);
                   QSqlQuery query = run(
                       db,
                       QStringLiteral("SELECT %1 FROM meditations ORDER BY start_utc DESC, id DESC")
                           .arg(QLatin1String(kColumns)));
                   // Notes are read into a map keyed by id and moved into the matching rows.
                   std::unordered_map<qint64, QString> notes = readNotes(db);
                   while (query.next()) {
                       read.push_back(readEntry(query));
                       takeNote(notes, read.back());
                   }
                   if (query.lastError().isValid())
                       throw SqlFailure{query.lastError()};
                   // entries is replaced only after the whole read has succeeded.
                   entries = std::move(read);
               });
}

Outcome PracticeJournal::Remove(qint64 id)
{
    return Run(
        QCoreApplication::translate("PracticeJournal", "удалить запись из дневника практики"),
        Access::Write, [&](const QSqlDatabase &db) {
            WriteTransaction transaction(db);
            // Deleting an id that is no longer there succeeds and changes nothing.
            QSqlQuery query = prepared(db, "DELETE FROM meditations WHERE id = ?");
            query.bindValue(0, id);
            exec(query);
            // The note is deleted in the same transaction; without the notes table there is no
            // note to delete.
            if (hasNotes(db)) {
                QSqlQuery note = prepared(db, "DELETE FROM notes WHERE meditation_id = ?");
                note.bindValue(0, id);
                exec(note);
            }
            transaction.Commit();
        });
}

Outcome PracticeJournal::Merge(const std::vector<JournalEntry> &entries, int &added)
{
    added = 0;
    int stored = 0;
    const Outcome outcome =
        Run(QCoreApplication::translate("PracticeJournal", "добавить медитации в дневник практики"),
            Access::Write, [&](const QSqlDatabase &db) {
                // Reset because a run that is tried again starts over after the rollback.
                stored = 0;
                WriteTransaction transaction(db);
                EntryWriter writer(db);
                for (const JournalEntry &entry : entries)
                    stored += writer.Write(entry) ? 1 : 0;
                transaction.Commit();
            });
    // added counts only meditations new to the journal, and is set only when the transaction
    // committed.
    if (outcome.ok())
        added = stored;
    return outcome;
}

Outcome PracticeJournal::LoadOrder(SortKey key, bool ascending, std::vector<qint64> &ids,
                                   std::vector<JournalDayTotal> *days, int dayStartMinutes)
{
    return Run(QCoreApplication::translate("PracticeJournal", "прочитать дневник практики"),
               Access::Read, [&](const QSqlDatabase &db) {
                   std::vector<qint64> read;
                   QSqlQuery count = run(db, "SELECT count(*) FROM meditations");
                   read.reserve(count.next() ? std::size_t(count.value(0).toLongLong()) : 0);
                   // The day totals come from the same pass over the table as the order: one sort
                   // of a million rows instead of two.
                   const QString column = textColumn(key);
                   // Built before the main query, on the same connection, so that the JOIN finds
                   // the fresh ranks.
                   const QString ranks = column.isEmpty() ? QString() : rankTextValues(db, column);
                   QSqlQuery query = run(
                       db,
                       QStringLiteral("SELECT id, %1, meditated_sec FROM meditations%2 ORDER BY %3")
                           .arg(days ? localDaySql(dayStartMinutes) : QStringLiteral("0"), ranks,
                                orderBy(key, ascending)));
                   DayCounter counter;
                   while (query.next()) {
                       read.push_back(query.value(0).toLongLong());
                       if (days)
                           counter.Add(query.value(1).toLongLong(), query.value(2).toLongLong());
                   }
                   if (query.lastError().isValid())
                       throw SqlFailure{query.lastError()};
                   // ids and days are replaced only after the whole read has succeeded.
                   ids = std::move(read);
                   if (days)
                       *days = counter.Days();
               });
}

Outcome PracticeJournal::LoadRows(const std::vector<qint64> &ids, std::vector<JournalEntry> &rows)
{
    return Run(QCoreApplication::translate("PracticeJournal", "прочитать дневник практики"),
               Access::Read, [&](const QSqlDatabase &db) {
                   QStringList numbers;
                   // The ids go into the SQL text as decimal numbers.
                   for (const qint64 id : ids)
                       numbers << QString::number(id);
                   QSqlQuery query =
                       run(db, QStringLiteral("SELECT %1 FROM meditations WHERE id IN (%2)")
                                   .arg(QLatin1String(kColumns), numbers.join(QLatin1Char(','))));
                   // The same list limits which notes are read.
                   std::unordered_map<qint64, QString> notes =
                       readNotes(db, QStringLiteral(" WHERE n.meditation_id IN (%1)")
                                         .arg(numbers.join(QLatin1Char(','))));
                   std::unordered_map<qint64, JournalEntry> byId;
                   while (query.next()) {
                       JournalEntry entry = readEntry(query);
                       takeNote(notes, entry);
                       byId.emplace(entry.id, std::move(entry));
                   }
                   if (query.lastError().isValid())
                       throw SqlFailure{query.lastError()};
                   // rows follow the order of ids; an id that is no longer in the journal is left
                   // out.
                   rows.clear();
                   for (const qint64 id : ids)
                       if (const auto found = byId.find(id); found != byId.end())
                           rows.push_back(std::move(found->second));
               });
}

Outcome PracticeJournal::MergeBatches(BatchSource &source, qint64 &added)
{
    added = 0;
    qint64 stored = 0;
    std::vector<JournalEntry> batch;
    const Outcome outcome =
        Run(QCoreApplication::translate("PracticeJournal", "добавить медитации в дневник практики"),
            Access::Write, [&](const QSqlDatabase &db) {
                stored = 0;
                // Rewound at each run, because a run that is tried again must read every batch
                // from the start.
                source.Rewind();
                WriteTransaction transaction(db);
                EntryWriter writer(db);
                while (source.Next(batch))
                    for (const JournalEntry &entry : batch)
                        stored += writer.Write(entry) ? 1 : 0;
                // source.Keep() decides whether anything is stored: when it is false, the
                // transaction rolls back in its destructor and stored is set to 0.
                if (source.Keep())
                    transaction.Commit();
                else
                    stored = 0;
            });
    if (outcome.ok())
        added = stored;
    return outcome;
}

Outcome PracticeJournal::SetNote(qint64 id, const QString &text)
{
    // No keepAs is given, so a note identified only by its id is not kept aside when the write
    // fails.
    return WriteNote(
        text, [id](const QSqlDatabase &) { return id; }, std::nullopt);
}

Outcome PracticeJournal::SetNote(const JournalEntry &entry, const QString &text)
{
    const qint64 id = entry.id;
    // Kept with the start and length, which find the meditation again when the note is merged
    // later.
    const PendingNote kept{JournalMoment(entry.start).toSecsSinceEpoch(), entry.meditatedSeconds,
                           text};
    return WriteNote(
        text, [id](const QSqlDatabase &) { return id; }, kept);
}

Outcome PracticeJournal::SetNoteByStart(const QDateTime &start, const QString &text)
{
    const qint64 startUtc = JournalMoment(start).toSecsSinceEpoch();
    return WriteNote(
        text,
        [startUtc](const QSqlDatabase &db) {
            // Any length matches: the newest meditation begun in that second.
            return meditationStartedAt(db, startUtc, std::nullopt);
        },
        PendingNote{startUtc, std::nullopt, text});
}

Outcome PracticeJournal::WriteNote(const QString &text,
                                   const std::function<qint64(const QSqlDatabase &)> &findId,
                                   const std::optional<PendingNote> &keepAs)
{
    // A note that is too long is refused before anything is opened.
    if (text.size() > kLongestNoteChars)
        return Outcome::Failure(
            Outcome::Problem::Refused,
            QCoreApplication::translate("PracticeJournal",
                                        "Заметка не сохранена: она длиннее %1 знаков.")
                .arg(kLongestNoteChars));
    bool found = false;
    KeptFiles kept;
    Outcome outcome =
        Run(QCoreApplication::translate("PracticeJournal", "сохранить заметку в дневнике практики"),
            Access::Write, [&](const QSqlDatabase &db) {
                WriteTransaction transaction(db);
                // A meditation kept beside the journal is merged first, so that its
                // note finds it.
                kept = WriteKept(db);
                // findId runs inside the write lock, after the kept meditations have been merged.
                const qint64 id = findId(db);
                // The id is checked even when findId simply returns it, because the meditation may
                // have been removed; 0 from meditationStartedAt matches no row.
                QSqlQuery exists = prepared(db, "SELECT count(*) FROM meditations WHERE id = ?");
                exists.bindValue(0, id);
                exec(exists);
                found = exists.next() && exists.value(0).toInt() > 0;
                if (found) {
                    run(db, kCreateNotes);
                    writeNoteOf(db, id, text);
                }
                // Committed even when the meditation is gone, so the kept entries merged above
                // stay written.
                transaction.Commit();
            });
    if (outcome.ok()) {
        ForgetKept(kept, outcome.message);
        // A missing meditation is reported as Failed after the commit, and the note is not kept
        // aside.
        if (!found) {
            outcome.problem = Outcome::Problem::Failed;
            outcome.message =
                joined(outcome.message,
                       QCoreApplication::translate(
                           "PracticeJournal",
                           "Заметка не сохранена: этой медитации больше нет в дневнике."));
        }
        return outcome;
    }
    // Only a failed write keeps the note aside, and only when the caller gave keepAs.
    if (keepAs)
        KeepNoteAside(*keepAs, outcome);
    return outcome;
}
