// The journal as CSV: the exact bytes of a row, a round trip of awkward texts and extreme
// values, formulas kept from spreadsheets, rows that cannot be read reported by line, hostile
// files refused at once, and imports that merge all of a file or none of it.
#include "JournalTestTools.h"
#include "journal/JournalCsv.h"
#include "journal/JournalTransfer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The nine column names in export order, as UTF-8 with a CRLF line end. Two of the names contain a
// comma, so they are quoted the same way exported fields with commas are.
const QByteArray kHeader =
    QStringLiteral("Начало,\"План, мин\",\"Медитация, с\",Техника,Инструктор,"
                   "Подготовка,Фоновый звук,Завершение,Заметка\r\n")
        .toUtf8();

// Written before notes: one column fewer.
const QByteArray kOldHeader = kHeader.left(kHeader.lastIndexOf(",Заметка")) + "\r\n";

// Builds a whole file in the current nine-column form. The rows must bring their own line ends,
// because nothing is added between the header and them.
QByteArray withHeader(const QByteArray &rows)
{
    // The three bytes are the UTF-8 byte-order mark that exported files begin with.
    return "\xEF\xBB\xBF" + kHeader + rows;
}

// For rows written by hand in the older form.
QByteArray withOldHeader(const QByteArray &rows)
{
    // Same prefix as withHeader, but the rows after it must have eight fields, not nine.
    return "\xEF\xBB\xBF" + kOldHeader + rows;
}

// Succeeds only if the file opens and every byte is written; a short write counts as failure. The
// QFile closes the file when it goes out of scope.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gathers the journal's entries through Load into a fresh vector, so a test can compare their
// count in one expression.
std::vector<JournalEntry> loadAll(PracticeJournal &journal)
{
    std::vector<JournalEntry> entries;
    journal.Load(entries);
    return entries;
}

// `count` distinct meditations of a minute, one an hour, as CSV rows.
QByteArray numberedRows(int count)
{
    // Starts are 1'700'000'000 s after the epoch plus n hours, all in UTC. For example, n = 4999
    // gives 1'717'996'400. The LL suffixes keep the product in 64 bits. Every row's start differs,
    // so none of them counts as a repeat of another.
    QByteArray rows;
    for (int n = 0; n < count; ++n)
        rows += JournalCsvRow(
            EntryAt(QDateTime::fromSecsSinceEpoch(1'700'000'000LL + n * 3600LL, Qt::UTC), 60));
    return rows;
}

// A file that never ends, as /dev/zero is to a reader that does not look first.
class EndlessDevice : public QIODevice
{
public:
    // Opens itself for reading at construction, so a reader can use it at once without calling
    // open.
    EndlessDevice() { open(QIODevice::ReadOnly); }
    // As a sequential device it reports no size and cannot seek, so a reader cannot learn its
    // length first and must stop on its own bound.
    bool isSequential() const override { return true; }

protected:
    // Fills every requested byte with x and comma in turn and always reports the full size. It
    // never returns 0 or -1, so a reader never sees an end of data. The bytes form one line of
    // one-letter fields with no line end.
    qint64 readData(char *data, qint64 size) override
    {
        for (qint64 i = 0; i < size; ++i)
            data[i] = i % 2 ? ',' : 'x';
        return size;
    }
    // Writing always fails; the device exists only to be read.
    qint64 writeData(const char *, qint64) override { return -1; }
};

// Cancels the import once its first batch is in the journal.
class CancelledAfterFirstBatch : public JournalCsvImport
{
public:
    using JournalCsvImport::JournalCsvImport;
    // Counts calls to Next, including the one that cancels; the test checks it stays at 2.
    int batches = 0;

    // The count is raised before the base call, so Cancel happens on the second call: after the
    // first batch has been handed out, and before the second is read.
    bool Next(std::vector<JournalEntry> &batch) override
    {
        if (++batches == 2)
            Cancel();
        return JournalCsvImport::Next(batch);
    }
};

// Rewrites the journal's one row with values no meditation of this program has, as another
// tool could.
bool editRow(const QString &journalPath, const QString &assignments)
{
    // Opens a second SQLite connection named "edit" on the journal's file. It runs an UPDATE with
    // no WHERE clause, so every row takes the assignments. The result is true only if the open,
    // the statement and a change of exactly one row all succeed.
    bool done = false;
    {
        // The inner scope ends the QSqlDatabase and QSqlQuery objects before removeDatabase, which
        // Qt expects once nothing uses the connection any more.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(journalPath);
        QSqlQuery query(db);
        // Because of short-circuiting, a failed open skips the statement and leaves done false.
        done = db.open() &&
               query.exec(QStringLiteral("UPDATE meditations SET %1").arg(assignments)) &&
               query.numRowsAffected() == 1;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
    return done;
}

} // namespace

// A Qt Test case. Each private slot is a test, and each slot ending in _data supplies named rows
// for the test of the same name.
class TestJournalCsv : public QObject
{
    Q_OBJECT

private slots:
    // UTF-8 with a byte-order mark, the header, CRLF, the time with its offset, fields with
    // commas or quotes quoted and inner quotes doubled.
    void exportedBytes()
    {
        // The start carries a +3 h offset, which must appear as +03:00 in the row. The instructor
        // and the empty preparation are whatever EntryAt leaves.
        JournalEntry entry = EntryAt(
            QDateTime(QDate(2026, 3, 8), QTime(6, 5, 9), Qt::OffsetFromUTC, 3 * 3600), 1234);
        entry.plannedMinutes = 20;
        entry.technique = QStringLiteral("Медитация с \"напоминаниями\", вдох");
        entry.background = QStringLiteral("Дождь");
        entry.ending = JournalEnding::Stopped;
        entry.note = QStringLiteral("Спокойно, ясно");
        // Compares whole files byte for byte, so any change of column order, quoting, ending word
        // or line end shows here. The technique is quoted because it holds both a comma and
        // quotes; the note is quoted for its comma alone.
        QCOMPARE(
            JournalToCsv({entry}),
            withHeader(
                QStringLiteral(
                    "2026-03-08T06:05:09+03:00,20,1234,\"Медитация с \"\"напоминаниями\"\", вдох\","
                    "Мужской (Острель),,Дождь,остановлена,\"Спокойно, ясно\"\r\n")
                    .toUtf8()));
    }

    // Every field of every kind of entry survives the trip, offsets included.
    void roundTrip()
    {
        // The sixty entries come from NumberedEntry, so the kinds they cover are whatever it
        // varies by n.
        std::vector<JournalEntry> entries;
        for (qint64 n = 0; n < 60; ++n)
            entries.push_back(NumberedEntry(n));
        // Spaces at both ends must come back untouched, not trimmed.
        entries[3].technique = QStringLiteral(" пробелы по краям ");
        // A CRLF, a comma and quotes inside one field all have to survive the quoting.
        entries[4].preparation = QStringLiteral("строка\r\nс CRLF, и \"кавычки\"");
        // Indexes 0, 3, …, 57 get a two-line note with a comma and quotes: 20 notes in all.
        for (std::size_t i = 0; i < entries.size(); i += 3)
            entries[i].note = QStringLiteral("Заметка %1,\nво второй строке \"в кавычках\"").arg(i);
        // Overwrites entry 6's note with three spaces, so a note of blanks only must not come back
        // empty.
        entries[6].note = QStringLiteral(" ").repeated(3);
        const JournalCsvReading reading = JournalFromCsv(JournalToCsv(entries));
        // problems.first holds the messages; an empty list means the reading found nothing wrong.
        QCOMPARE(reading.problems.first, QStringList());
        QCOMPARE(reading.entries.size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            QVERIFY2(SameFields(reading.entries[i], entries[i]), qPrintable(entries[i].technique));
    }

    void unreadableRowsAreReportedByLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("problems");
        // Eight fields, matching the old header; the other rows are built from it or beside it.
        const QByteArray good = "2026-03-08T06:05:09+03:00,20,600,Т,И,,,до конца\r\n";
        QTest::newRow("no header") << QByteArray(good) << QStringList{QStringLiteral("строка 1")};
        // These bytes are not valid UTF-8, and the single problem expected names the encoding.
        QTest::newRow("not UTF-8")
            << withOldHeader("2026-03-08T06:05:09+03:00,20,600,\xCF\xF0,И,,,до конца\r\n")
            << QStringList{QStringLiteral("UTF-8")};
        QTest::newRow("bad rows, each by its line")
            << withOldHeader(good + "вчера,20,600,Т,И,,,до конца\r\n" + good +
                             "2026-03-08T06:05:09Z,-1,600,Т,И,,,до конца\r\n" +
                             "2026-03-08T06:05:09Z,20,600,Т,И,,\r\n" +
                             "2026-03-08T06:05:09Z,20,60x,Т,И,,,до конца\r\n" +
                             "2026-03-08T06:05:09Z,20,600,Т,И,,,как-то\r\n")
            << QStringList{QStringLiteral("строка 3"), QStringLiteral("строка 5"),
                           QStringLiteral("строка 6"), QStringLiteral("строка 7"),
                           QStringLiteral("строка 8")};
        QTest::newRow("lines inside quotes count")
            << withOldHeader("2026-03-08T06:05:09Z,20,600,\"две\nстроки\",И,,,до конца\r\n"
                             "2026-03-08T06:05:09Z,20,600,Т,И,,,никак\r\n")
            << QStringList{QStringLiteral("строка 4")};
        QTest::newRow("quote never closed")
            << withOldHeader(good + "2026-03-08T06:05:09Z,20,600,\"Т,И,,,до конца\r\n" + good)
            << QStringList{QStringLiteral("строка 3")};
        // A quote in the middle of an unquoted field makes its row unreadable.
        QTest::newRow("stray quote")
            << withOldHeader(good + "2026-03-08T06:05:09Z,20,600,Т\"ы\",И,,,до конца\r\n")
            << QStringList{QStringLiteral("строка 3")};
    }
    // Requires exactly as many problems as expected, each containing its expected text, in the
    // same order.
    void unreadableRowsAreReportedByLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, problems);
        const JournalCsvReading reading = JournalFromCsv(file);
        QCOMPARE(reading.problems.first.size(), problems.size());
        for (qsizetype i = 0; i < problems.size(); ++i)
            QVERIFY2(reading.problems.first.at(i).contains(problems.at(i)),
                     qPrintable(reading.problems.first.at(i)));
    }

    // LF line ends, no byte-order mark and a missing last line end are read as well.
    void plainLineEndsAreRead()
    {
        // Turns the old header's CRLF into LF and drops the byte-order mark. An empty line sits
        // between the two rows, and the last row has no line end. The reading expects no problems
        // and two entries, so the empty line is not counted as a bad row.
        const QByteArray file = QString::fromUtf8(kOldHeader)
                                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                    .toUtf8() +
                                "2026-03-08T06:05:09+03:00,20,600,Т,И,,,до конца\n\n"
                                "2026-03-09T06:05:09-02:30,20,700,Т,И,,,закрыто окно";
        const JournalCsvReading reading = JournalFromCsv(file);
        QCOMPARE(reading.problems.first, QStringList());
        QCOMPARE(reading.entries.size(), std::size_t(2));
        // -02:30 is -(2·3600 + 1800) = -9000 seconds.
        QCOMPARE(reading.entries[1].start.offsetFromUtc(), -(2 * 3600 + 1800));
        QCOMPARE(reading.entries[1].ending, JournalEnding::WindowClosed);
    }

    // Exported from one journal and imported into another that shares part of it: the
    // shared meditations are not doubled. A file with one bad row imports nothing.
    void importMergesAllOrNothing()
    {
        // The first journal holds entries 0–9 and the second 5–14, so entries 5–9 are the five
        // they share.
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("a"))));
        PracticeJournal first(dir.filePath(QStringLiteral("a")));
        PracticeJournal second(dir.filePath(QStringLiteral("b")));
        for (qint64 n = 0; n < 10; ++n)
            QVERIFY(first.Record(NumberedEntry(n)).ok());
        for (qint64 n = 5; n < 15; ++n)
            QVERIFY(second.Record(NumberedEntry(n)).ok());
        const QString csv = dir.filePath(QStringLiteral("journal.csv"));
        const JournalTransferResult exported = ExportJournalCsv(first, csv);
        QVERIFY2(exported.ok(), qPrintable(exported.message));
        // The export message must name the ten rows written.
        QVERIFY(exported.message.contains(QStringLiteral("10")));

        const JournalTransferResult imported = ImportJournalCsv(second, csv);
        QVERIFY2(imported.ok(), qPrintable(imported.message));
        // Five new entries and five already present: the shared ones are recognised rather than
        // added twice.
        QCOMPARE(imported.message,
                 QStringLiteral("Добавлено медитаций: 5; уже были в дневнике: 5."));
        QCOMPARE(loadAll(second).size(), std::size_t(15));
        // A second import of the same file finds every row already present and adds none.
        QVERIFY(ImportJournalCsv(second, csv)
                    .message.startsWith(QStringLiteral("Добавлено медитаций: 0;")));

        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // Ten rows on 18 lines (eight backgrounds hold a line break): the new row is line 20.
        bytes += "2026-03-08T06:05:09Z,20,600,Т,И,,,никак\r\n";
        // A fresh journal, so anything imported from the refused file would show up as a nonzero
        // count.
        PracticeJournal third(dir.filePath(QStringLiteral("c")));
        QVERIFY(writeBytes(csv, bytes));
        const JournalTransferResult refused = ImportJournalCsv(third, csv);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.message.contains(QStringLiteral("строка 20")),
                 qPrintable(refused.message));
        // Ten good rows come before the bad one, yet none of them may land in the journal.
        QCOMPARE(loadAll(third).size(), std::size_t(0));
    }

    // Texts a spreadsheet would run get an apostrophe in front; the import takes exactly
    // that apostrophe off, so apostrophes of the text's own survive.
    void formulasAreWrittenAsText_data()
    {
        // written is the exact bytes each field should become. Unquoted values carry the commas
        // around them; quoted values are given without commas.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        // The text holds quotes and commas, so the whole field is quoted, with the apostrophe
        // inside the quotes.
        QTest::newRow("HYPERLINK")
            << QStringLiteral("=HYPERLINK(\"http://example.com\",\"Дождь\")")
            << QStringLiteral("\"'=HYPERLINK(\"\"http://example.com\"\",\"\"Дождь\"\")\"").toUtf8();
        QTest::newRow("DDE") << QStringLiteral("=cmd|' /C calc'!A0")
                             << QByteArray(",'=cmd|' /C calc'!A0,");
        // Leading minus, plus, at sign and tab each get the apostrophe, just as an equals sign
        // does.
        QTest::newRow("minus") << QStringLiteral("-5") << QByteArray(",'-5,");
        QTest::newRow("plus") << QStringLiteral("+x") << QByteArray(",'+x,");
        QTest::newRow("at") << QStringLiteral("@SUM(A1:A9)") << QByteArray(",'@SUM(A1:A9),");
        QTest::newRow("tab") << QStringLiteral("\tтаб") << QStringLiteral(",'\tтаб,").toUtf8();
        // A carriage return also forces quoting, so written has no commas and is counted three
        // times.
        QTest::newRow("carriage return") << QStringLiteral("\rCR") << QByteArray("\"'\rCR\"");
        // As these rows show, a run of leading apostrophes followed by a formula sign gets one
        // more apostrophe. The import takes that single apostrophe off and gives back the
        // original.
        QTest::newRow("own apostrophe before a formula")
            << QStringLiteral("'=x") << QByteArray(",''=x,");
        QTest::newRow("own apostrophes") << QStringLiteral("''-1") << QByteArray(",'''-1,");
        // An apostrophe followed by ordinary text is written unchanged.
        QTest::newRow("apostrophe alone")
            << QStringLiteral("'тишина") << QStringLiteral(",'тишина,").toUtf8();
        // A formula sign after the first character is not guarded.
        QTest::newRow("formula sign inside") << QStringLiteral("a=b") << QByteArray(",a=b,");
    }
    void formulasAreWrittenAsText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        // The same text goes into the technique, the background and the note, so each of the three
        // positions is checked.
        JournalEntry entry = EntryAt(QDateTime(QDate(2026, 3, 8), QTime(6, 5, 9), Qt::UTC), 600);
        entry.technique = text;
        entry.background = text;
        entry.note = text;
        // The note is the last field: what follows it is the line end, not a comma.
        const QByteArray row = JournalCsvRow(entry);
        // The technique (field 4) and background (field 7) are not adjacent, so a comma-bounded
        // match cannot overlap. That gives two matches for comma-bounded values and three for
        // quoted ones, which include the note.
        QVERIFY2(row.count(written) == (written.endsWith(',') ? 2 : 3), row.constData());
        QVERIFY2(row.endsWith(written.chopped(written.endsWith(',') ? 1 : 0) + "\r\n"),
                 row.constData());
        // The header and row are read back with no problems, and all three fields must equal the
        // original text, apostrophe guards removed.
        const JournalCsvReading reading = JournalFromCsv(JournalCsvHeader() + row);
        QCOMPARE(reading.problems.first, QStringList());
        QCOMPARE(reading.entries.size(), std::size_t(1));
        QCOMPARE(reading.entries[0].technique, text);
        QCOMPARE(reading.entries[0].background, text);
        QCOMPARE(reading.entries[0].note, text);
    }

    // A file written before notes has one column fewer: it imports, every note empty. A row
    // must have as many fields as its file's header.
    void filesWithoutTheNoteColumnStillImport()
    {
        // The second row's empty instructor, preparation and background fields must read as empty
        // texts, not as errors.
        const QByteArray oldFile = withOldHeader(
            "2026-03-08T06:05:09+03:00,20,1234,Тишина,Мужской (Острель),,Дождь,до конца\r\n"
            "2026-03-09T06:05:09+03:00,20,600,Тишина,,,,остановлена\r\n");
        const JournalCsvReading old = JournalFromCsv(oldFile);
        QCOMPARE(old.problems.first, QStringList());
        QCOMPARE(old.entries.size(), std::size_t(2));
        QCOMPARE(old.entries[0].meditatedSeconds, 1234);
        QCOMPARE(old.entries[1].ending, JournalEnding::Stopped);
        QVERIFY(old.entries[0].note.isEmpty());

        // Under the nine-column header, rows of eight or ten fields are each refused with both
        // counts named; the older row width is not accepted there.
        const JournalCsvReading mixed = JournalFromCsv(
            withHeader("2026-03-08T06:05:09+03:00,20,1234,Тишина,,,,до конца\r\n"
                       "2026-03-08T07:05:09+03:00,20,1234,Тишина,,,,до конца,заметка,лишнее\r\n"));
        QCOMPARE(mixed.problems.first,
                 (QStringList{QStringLiteral("строка 2: 8 полей вместо 9"),
                              QStringLiteral("строка 3: 10 полей вместо 9")}));
    }

    // Notes go out with the export and come back with the import, into a journal of their own.
    void notesTravelThroughAFile()
    {
        QTemporaryDir dir;
        // Entries 1–3: one note starts with a formula sign and holds a comma, and one spans a
        // CRLF.
        std::vector<JournalEntry> entries{NumberedEntry(1), NumberedEntry(2), NumberedEntry(3)};
        entries[0].note = QStringLiteral("=1+1, а потом тишина");
        entries[2].note = QStringLiteral("Долго\r\nи спокойно");
        {
            PracticeJournal journal(dir.filePath(QStringLiteral("a")));
            int added = 0;
            QVERIFY(journal.Merge(entries, added).ok());
            QVERIFY(ExportJournalCsv(journal, dir.filePath(QStringLiteral("out.csv"))).ok());
        }
        PracticeJournal other(dir.filePath(QStringLiteral("b")));
        const JournalTransferResult imported =
            ImportJournalCsv(other, dir.filePath(QStringLiteral("out.csv")));
        QVERIFY2(imported.ok(), qPrintable(imported.message));
        const std::vector<JournalEntry> back = loadAll(other);
        QCOMPARE(back.size(), entries.size());
        // The test expects Load to return the entries in reverse order of the vector given to
        // Merge.
        for (std::size_t i = 0; i < entries.size(); ++i)
            QVERIFY2(SameFields(back[i], entries[entries.size() - 1 - i]),
                     qPrintable(back[i].note));
    }

    void tooLongANoteIsABadRow()
    {
        JournalEntry entry = NumberedEntry(1);
        // One character past kLongestNoteChars; the message names the bound.
        entry.note = QString(kLongestNoteChars + 1, QLatin1Char('x'));
        QCOMPARE(JournalCsvUnwritable(entry), QStringLiteral("заметка длиннее 10000 знаков"));
        const JournalCsvReading reading = JournalFromCsv(JournalToCsv({entry}));
        QCOMPARE(reading.problems.first,
                 QStringList{QStringLiteral("строка 2: заметка длиннее 10000 знаков")});
    }

    // Whatever the database holds, the export writes so that the import reads it back the
    // same.
    void editedRowsSurviveTheTrip_data()
    {
        QTest::addColumn<QString>("assignments");
        // Offsets of a whole day, ±86400 seconds, lie at or beyond what a time zone uses in
        // practice.
        QTest::newRow("offset a whole day ahead") << QStringLiteral("utc_offset = 86400");
        QTest::newRow("offset a whole day behind") << QStringLiteral("utc_offset = -86400");
        // -19815 s is -(5 h 30 min 15 s); the seconds part must survive the trip too.
        QTest::newRow("offset with seconds") << QStringLiteral("utc_offset = -19815");
        // 253402300800 is the first second of year 10000 UTC, a five-digit year.
        QTest::newRow("year 10000 and on")
            << QStringLiteral("start_utc = 253402300800, utc_offset = 3600");
        QTest::newRow("year 0") << QStringLiteral("start_utc = -62167219200");
        QTest::newRow("before the era")
            << QStringLiteral("start_utc = -100000000000, utc_offset = 50400");
        // Both numbers are the largest 32-bit signed value.
        QTest::newRow("longest numbers")
            << QStringLiteral("planned_min = 2147483647, meditated_sec = 2147483647");
        // 700000 s is more than a week (604800 s).
        QTest::newRow("longer than a week")
            << QStringLiteral("meditated_sec = 700000, planned_min = 100001");
        QTest::newRow("nothing planned") << QStringLiteral("planned_min = 0");
        // SQL string literals that put formula-sign texts straight into the database.
        QTest::newRow("formula texts")
            << QStringLiteral("technique = '=1+1', instructor = '@x', background = '-'");
    }
    void editedRowsSurviveTheTrip()
    {
        QFETCH(QString, assignments);
        QTemporaryDir dir;
        PracticeJournal journal(dir.filePath(QStringLiteral("a")));
        // editRow needs exactly one row in the database, so the journal gets a single entry first.
        QVERIFY(journal.Record(NumberedEntry(7)).ok());
        QVERIFY(editRow(journal.Path(), assignments));
        // The edited row is read back through Load, so the comparison uses the values as the
        // program itself reads them.
        const std::vector<JournalEntry> edited = loadAll(journal);
        QCOMPARE(edited.size(), std::size_t(1));
        const QString csv = dir.filePath(QStringLiteral("a.csv"));
        const JournalTransferResult exported = ExportJournalCsv(journal, csv);
        // A successful export can still leave rows out, and then its message says so; here that
        // part must be absent.
        QVERIFY2(exported.ok() && !exported.message.contains(QStringLiteral("Не записаны")),
                 qPrintable(exported.message));
        PracticeJournal second(dir.filePath(QStringLiteral("b")));
        const JournalTransferResult imported = ImportJournalCsv(second, csv);
        QVERIFY2(imported.ok(), qPrintable(imported.message));
        const std::vector<JournalEntry> back = loadAll(second);
        QCOMPARE(back.size(), std::size_t(1));
        // On failure both rows are printed as CSV, one after the other.
        QVERIFY2(SameFields(back[0], edited[0]),
                 (JournalCsvRow(back[0]) + JournalCsvRow(edited[0])).constData());
    }

    // What the import could not read back is named, not written; the rest is written.
    void rowsTheImportCouldNotReadAreNamedNotWritten()
    {
        // Entry 1 has a negative length.
        JournalEntry negative = NumberedEntry(1);
        negative.meditatedSeconds = -1;
        JournalEntry hugeText = NumberedEntry(2);
        // Entry 2's technique is one character over kLongestJournalCsvField.
        hugeText.technique = QString(kLongestJournalCsvField + 1, QLatin1Char('x'));
        JournalEntry fits = NumberedEntry(3);
        // Entry 3 is exactly at the bound. Its equals sign is last, so no apostrophe is added and
        // the row fits.
        fits.technique = QString(kLongestJournalCsvField - 1, QLatin1Char('x')) + QLatin1Char('=');
        JournalEntry guardedPastTheBound = NumberedEntry(4);
        // Entry 4 is also exactly at the bound, but it starts with an equals sign, so the
        // apostrophe guard pushes the written field one character past it.
        guardedPastTheBound.technique =
            QLatin1Char('=') + QString(kLongestJournalCsvField - 1, QLatin1Char('x'));
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("j.csv"));
        JournalCsvProblems unwritten;
        QString error;
        // The write succeeds even though rows were left out; those rows are reported through
        // unwritten.
        QVERIFY2(WriteJournalCsvFile(csv, {negative, hugeText, fits, guardedPastTheBound},
                                     unwritten, error),
                 qPrintable(error));
        // Three of the four rows are left out, with their reasons in entry order. Only the row at
        // the bound reaches the file and the journal.
        QCOMPARE(unwritten.count, 3);
        QVERIFY2(unwritten.first.at(0).contains(QStringLiteral("отрицательная")),
                 qPrintable(unwritten.first.at(0)));
        QVERIFY(unwritten.first.at(1).contains(QStringLiteral("длиннее")));
        QVERIFY(unwritten.first.at(2).contains(QStringLiteral("длиннее")));
        PracticeJournal journal(dir.filePath(QStringLiteral("j")));
        const JournalTransferResult imported = ImportJournalCsv(journal, csv);
        QVERIFY2(imported.ok(), qPrintable(imported.message));
        const std::vector<JournalEntry> back = loadAll(journal);
        QCOMPARE(back.size(), std::size_t(1));
        QCOMPARE(back.at(0).technique, fits.technique);
    }

    // Files typed into the dialog that would block the window or feed it without end are
    // refused before anything is read; the journal stays as it was.
    void hostileFilesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("/dev/zero") << QStringLiteral("device") << QStringLiteral("не обычный файл");
        QTest::newRow("a link to /dev/zero")
            << QStringLiteral("link") << QStringLiteral("не обычный файл");
        QTest::newRow("a FIFO no one writes to")
            << QStringLiteral("fifo") << QStringLiteral("не обычный файл");
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("не обычный файл");
        QTest::newRow("past the size bound")
            << QStringLiteral("large") << QStringLiteral("больше 256 МБ");
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("не найден");
    }
    void hostileFilesAreRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // A Cyrillic file name inside the temporary folder; mkfifo gets it encoded through
        // QFile::encodeName.
        QString path = dir.filePath(QStringLiteral("файл.csv"));
        // The device case uses /dev/zero itself, and the link case points at it, so the check must
        // look past symbolic links.
        if (kind == QLatin1String("device"))
            path = QStringLiteral("/dev/zero");
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("large")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(withHeader(numberedRows(1))) > 0);
            QVERIFY(file.resize(kLargestJournalCsvBytes + 1));
        }
        PracticeJournal journal(dir.filePath(QStringLiteral("j")));
        // A journal with one entry, so any change made by a refused import would show in its
        // count.
        QVERIFY(journal.Record(NumberedEntry(1)).ok());
        const JournalTransferResult result = ImportJournalCsv(journal, path);
        QVERIFY(!result.ok());
        QVERIFY2(result.message.contains(message), qPrintable(result.message));
        QCOMPARE(loadAll(journal).size(), std::size_t(1));
    }

    // Past a bound the reading stops with its reason first, however many rows came before.
    void boundsStopTheReading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<qint64>("rows");
        const QByteArray longField(kLongestJournalCsvField, 'x');
        const QByteArray before = numberedRows(1) + "2026-03-08T06:05:09Z,20,600,\"";
        const QByteArray after = "\",И,,,до конца,\r\n";
        QTest::newRow("the longest field")
            << withHeader(before + longField + after) << QString() << qint64(2);
        QTest::newRow("a field one byte longer")
            << withHeader(before + longField + "x" + after)
            << QStringLiteral("строка 3: поле длиннее 1 МБ") << qint64(1);
        QByteArray shortRows;
        for (qint64 n = 0; n < kMostJournalCsvRows; ++n)
            shortRows += "x\n";
        QTest::newRow("the most rows")
            << withHeader(shortRows) << QStringLiteral("строка 2: 1 полей") << qint64(0);
        // One more line gives 2000002 lines: the header, 2000000 rows, then this one. The
        // row-bound message must come first even though earlier problems exist.
        QTest::newRow("one row more")
            << withHeader(shortRows + "x\n")
            << QStringLiteral("строка 2000002: в файле больше 2000000 строк") << qint64(0);
        // 8 MiB of commas make one line of 8388609 empty fields. Each field is empty, so the field
        // bound never trips; the row is refused by its field count.
        QTest::newRow("fields without end")
            << withHeader(QByteArray(8 * 1024 * 1024, ','))
            << QStringLiteral("8388609 полей вместо 9") << qint64(0);
    }
    void boundsStopTheReading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, problem);
        QFETCH(qint64, rows);
        const JournalCsvReading reading = JournalFromCsv(file);
        QCOMPARE(qint64(reading.entries.size()), rows);
        // An empty problem means the reading must report nothing. Otherwise the first problem must
        // hold the text, and the failure output is cut to 300 characters since the list can be
        // huge.
        if (problem.isEmpty())
            QCOMPARE(reading.problems.first, QStringList());
        else
            QVERIFY2(!reading.problems.Empty() && reading.problems.first.front().contains(problem),
                     qPrintable(reading.problems.Text().left(300)));
    }

    // A file that grows while it is read is read no further than the bound.
    void aFileWithoutEndIsReadOnlyToTheBound()
    {
        EndlessDevice device;
        JournalCsvReader reader(device);
        JournalEntry entry;
        // The endless line holds only one-byte fields, so the byte bound is what must stop the
        // reader.
        QCOMPARE(reader.Next(entry), JournalCsvReader::Step::Stopped);
        QVERIFY2(reader.Problems().first.front().contains(QStringLiteral("больше 256 МБ")),
                 qPrintable(reader.Problems().Text()));
        // The reader may pass the byte bound by no more than 64 KiB, so it has to check while
        // reading, not only at the end.
        QVERIFY(reader.BytesRead() <= kLargestJournalCsvBytes + 64 * 1024);
    }

    // Repeats within the file are told apart from meditations the journal holds; those
    // shorter than recording keeps are skipped, the shortest it keeps taken.
    void importCountsEachKindOfSkippedRow()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        // The journal already holds a 600 s meditation at start; the first CSV row repeats it.
        QVERIFY(journal.Record(EntryAt(start, 600)).ok());
        // The expected counts: the first row is already in the journal, and of the three identical
        // rows at +1 h one is added and two are repeats. The row at kShortestRecordedSeconds is
        // added, and the one a second shorter is skipped. That gives 2 added, 1 present, 2
        // repeated, 1 too short.
        const std::vector<JournalEntry> rows{
            EntryAt(start, 600),
            EntryAt(start.addSecs(3600), 600),
            EntryAt(start.addSecs(3600), 600),
            EntryAt(start.addSecs(3600), 600),
            EntryAt(start.addSecs(7200), kShortestRecordedSeconds),
            EntryAt(start.addSecs(9000), kShortestRecordedSeconds - 1)};
        const QString csv = dir.filePath(QStringLiteral("j.csv"));
        QVERIFY(writeBytes(csv, JournalToCsv(rows)));
        const JournalTransferResult result = ImportJournalCsv(journal, csv);
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(
            result.message,
            QStringLiteral("Добавлено медитаций: 2; уже были в дневнике: 1; повторяются в самом "
                           "файле: 2; короче 30 с и потому не записаны: 1."));
        // One existing entry plus two added.
        QCOMPARE(loadAll(journal).size(), std::size_t(3));
    }

    // Rows go into the journal a batch at a time in one transaction: a cancel after the
    // first batch leaves nothing, and a bad last row undoes every batch before it.
    void aCancelledOrRefusedImportLeavesNothing()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        // One existing entry, so the later count checks show the journal unchanged rather than
        // merely empty.
        QVERIFY(journal.Record(NumberedEntry(1)).ok());
        const QString csv = dir.filePath(QStringLiteral("j.csv"));
        QVERIFY(writeBytes(csv, withHeader(numberedRows(5000))));
        // Takes the file path through JournalCsvImport's inherited constructor.
        CancelledAfterFirstBatch cancelled(csv);
        const JournalTransferResult result = cancelled.Run(journal);
        QVERIFY(!result.ok());
        QVERIFY2(result.message.contains(QStringLiteral("отменён")), qPrintable(result.message));
        QCOMPARE(cancelled.batches, 2);
        // The first batch was handed over before the cancel, and still nothing beyond the original
        // entry remains.
        QCOMPARE(loadAll(journal).size(), std::size_t(1));

        QVERIFY(writeBytes(csv, withHeader(numberedRows(5000) + "x\r\n")));
        const JournalTransferResult refused = ImportJournalCsv(journal, csv);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.message.contains(QStringLiteral("строка 5002")),
                 qPrintable(refused.message));
        QCOMPARE(loadAll(journal).size(), std::size_t(1));

        // The same 5000 rows without the bad line now all go in, giving 5001.
        QVERIFY(writeBytes(csv, withHeader(numberedRows(5000))));
        QVERIFY(ImportJournalCsv(journal, csv).ok());
        QCOMPARE(loadAll(journal).size(), std::size_t(5001));
    }

    // On its own thread with its own connection: the rows arrive, and a cancel leaves none.
    void theImportTaskRunsOnAThreadOfItsOwn()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        const QString csv = dir.filePath(QStringLiteral("j.csv"));
        QVERIFY(writeBytes(csv, withHeader(numberedRows(3000))));
        // The task is given the journal's folder, not the PracticeJournal object, and writes
        // through a connection of its own.
        JournalImportTask task(dir.path(), csv);
        QSignalSpy finished(&task, &JournalImportTask::Finished);
        task.Start();
        // wait runs the event loop for up to 60 s until Finished is emitted.
        QVERIFY(finished.wait(60000));
        QVERIFY2(task.Result().ok(), qPrintable(task.Result().message));
        QCOMPARE(task.Percent(), 100);
        // This test's journal object sees the task's 3000 rows after Finished.
        QCOMPARE(loadAll(journal).size(), std::size_t(3000));

        PracticeJournal other(dir.filePath(QStringLiteral("other")));
        JournalImportTask cancelled(dir.filePath(QStringLiteral("other")), csv);
        QSignalSpy cancelledFinished(&cancelled, &JournalImportTask::Finished);
        cancelled.Start();
        // Cancel right after Start, so the cancel reaches the task before or during its work;
        // either way nothing may remain.
        cancelled.Cancel();
        QVERIFY(cancelledFinished.wait(60000));
        QVERIFY(!cancelled.Result().ok());
        QCOMPARE(loadAll(other).size(), std::size_t(0));
    }

    void exportToAnUnwritableFileIsReported()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        QVERIFY(journal.Record(NumberedEntry(1)).ok());
        // The folders in the path do not exist, so the file cannot be created; the failure must
        // come back in the result's message.
        const JournalTransferResult result =
            ExportJournalCsv(journal, dir.filePath(QStringLiteral("нет/такой/папки.csv")));
        QVERIFY(!result.ok());
        QVERIFY2(result.message.startsWith(QStringLiteral("Не удалось")),
                 qPrintable(result.message));
    }
};

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestJournalCsv)
#include "tst_journalcsv.moc"
