// A second program using the journal, for the tests that need a real one:
//   journal_writer FOLDER FIRST [COUNT]   records numbered meditations from FIRST on, COUNT
//                                         of them or until killed; prints "recording" before
//                                         the first, then "recorded N" after each one is
//                                         committed or "kept N" when it was kept for later
//   journal_writer --hold FOLDER MS       holds the journal's write lock (BEGIN EXCLUSIVE)
//                                         for MS milliseconds, printing "holding" once it has it
//   journal_writer --import FOLDER CSV    imports the CSV file through the window's import
// Exits with 1 and the message on stderr when the journal reports a failure.
#include "JournalTestTools.h"
#include "journal/JournalTransfer.h"
#include "journal/PracticeJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>
#include <limits>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

void say(const char *format, long long number = 0)
{
    std::printf(format, number);
    std::fflush(stdout);
}

int record(const QString &folder, qint64 first, qint64 count)
{
    PracticeJournal journal(folder);
    say("recording\n");
    for (qint64 n = first; n - first < count; ++n) {
        const Outcome outcome = journal.Record(NumberedEntry(n));
        if (outcome.kept) {
            say("kept %lld\n", n);
            continue;
        }
        if (!outcome.ok() || !outcome.message.isEmpty())
            return fail(outcome.message);
        say("recorded %lld\n", n);
    }
    return 0;
}

int hold(const QString &folder, int milliseconds)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QDir(folder).filePath(PracticeJournal::FileName()));
    QSqlQuery query(db);
    if (!db.open() || !query.exec(QStringLiteral("BEGIN EXCLUSIVE")))
        return fail(query.lastError().text());
    say("holding\n");
    QThread::msleep(static_cast<unsigned long>(milliseconds));
    if (!query.exec(QStringLiteral("COMMIT")))
        return fail(query.lastError().text());
    return 0;
}

int import(const QString &folder, const QString &csv)
{
    PracticeJournal journal(folder);
    say("importing\n");
    const JournalTransferResult result = ImportJournalCsv(journal, csv);
    if (!result.ok())
        return fail(result.message);
    std::printf("%s\n", qPrintable(result.message));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QStringLiteral("--hold"))
        return hold(args.at(2), args.at(3).toInt());
    if (args.size() == 4 && args.at(1) == QStringLiteral("--import"))
        return import(args.at(2), args.at(3));
    if (args.size() == 3 || args.size() == 4)
        return record(args.at(1), args.at(2).toLongLong(),
                      args.size() == 4 ? args.at(3).toLongLong()
                                       : std::numeric_limits<qint64>::max());
    std::fprintf(
        stderr,
        "usage: journal_writer FOLDER FIRST [COUNT] | --hold FOLDER MS | --import FOLDER CSV\n");
    return 2;
}
