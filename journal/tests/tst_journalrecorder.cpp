// The recorder writes meditations on a thread of its own: while another connection holds the
// journal, the caller's thread goes on (here: it is the one that lets the journal go), and what
// was given before the recorder goes is still written.
#include "journal/JournalRecorder.h"
#include "journal/tests/JournalTestTools.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <optional>
#include <vector>

namespace {

// Another program's connection, holding the journal's write lock until told.
class Holder
{
public:
    explicit Holder(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        m_held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~Holder()
    {
        Release();
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    bool Held() const { return m_held; }
    void Release()
    {
        if (std::exchange(m_held, false))
            QSqlQuery(QSqlDatabase::database(kName, false)).exec(QStringLiteral("COMMIT"));
    }

private:
    static inline const QString kName = QStringLiteral("holder");
    bool m_held = false;
};

std::vector<JournalEntry> Entries(const QString &folder)
{
    std::vector<JournalEntry> entries;
    PracticeJournal journal(folder);
    journal.Load(entries);
    return entries;
}

} // namespace

class TestJournalRecorder : public QObject
{
    Q_OBJECT

private slots:
    // The lock is let go by this thread a moment after the record was given: a record that
    // waited here could not see it go and would end up kept aside; on its own thread it is
    // written into the journal itself, and the answer comes back on this thread.
    void aHeldJournalDoesNotHoldTheCaller()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        {
            PracticeJournal journal(folder);
            QVERIFY(journal.Record(EntryAt(QDateTime(QDate(2026, 12, 1), QTime(7, 0)), 600)).ok());
        }
        Holder holder(folder + PracticeJournal::FileName());
        QVERIFY(holder.Held());
        JournalRecorder recorder(folder);
        std::optional<Outcome> outcome;
        Qt::HANDLE answeredOn = nullptr;
        recorder.Record(EntryAt(QDateTime(QDate(2026, 12, 2), QTime(7, 0)), 900),
                        [&](const Outcome &given) {
                            outcome = given;
                            answeredOn = QThread::currentThreadId();
                        });
        QVERIFY(!outcome);
        QTimer::singleShot(300, [&holder] { holder.Release(); });
        QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 30'000);
        QVERIFY2(outcome->ok(), qPrintable(outcome->message));
        QVERIFY(!outcome->kept);
        QCOMPARE(answeredOn, QThread::currentThreadId());
        QCOMPARE(Entries(folder).size(), std::size_t(2));
    }

    // Records given just before the recorder goes are written all the same, in order.
    void recordsGivenBeforeTheEndAreWritten()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        {
            JournalRecorder recorder(folder);
            for (int day = 1; day <= 3; ++day)
                recorder.Record(EntryAt(QDateTime(QDate(2026, 12, day), QTime(7, 0)), 600),
                                [](const Outcome &) {});
        }
        const std::vector<JournalEntry> entries = Entries(folder);
        QCOMPARE(entries.size(), std::size_t(3));
        QCOMPARE(entries.front().start.date(), QDate(2026, 12, 3));
    }
};

QTEST_GUILESS_MAIN(TestJournalRecorder)
#include "tst_journalrecorder.moc"
