#pragma once

#include "journal/JournalEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QIODevice;

// The journal as a CSV file (RFC 4180): UTF-8 with a byte-order mark so that spreadsheets
// take it as UTF-8, a header row, one row per meditation, CRLF line ends, ISO 8601 times
// with their offset from UTC. The note is the last column; files from before notes, with
// one column fewer, still import.
//
// A file is read within these bounds, and the export writes nothing beyond them, so that
// every file it writes imports again.
constexpr qint64 kLargestJournalCsvBytes = 256LL * 1024 * 1024;
constexpr qint64 kMostJournalCsvRows = 2'000'000;
constexpr qsizetype kLongestJournalCsvField = 1024 * 1024;

// The byte-order mark and the header row.
QByteArray JournalCsvHeader();
// Why `entry` cannot be written as a row the import reads back the same; empty when it can.
QString JournalCsvUnwritable(const JournalEntry &entry);
// One row with its line end; texts a spreadsheet would take for a formula get a leading
// apostrophe, which the import takes off again.
QByteArray JournalCsvRow(const JournalEntry &entry);
// The header and a row for each entry (every entry must be writable).
QByteArray JournalToCsv(const std::vector<JournalEntry> &entries);

// "строка 7: ..." for rows that cannot be read: the first few in full, and how many in all.
// What stopped the reading comes first, however many rows came before it.
struct JournalCsvProblems
{
    QStringList first;
    qint64 count = 0;

    void Add(const QString &problem);
    void AddStop(const QString &problem);
    bool Empty() const { return count == 0; }
    QString Text() const;
};

// Reads a journal's CSV a row at a time from `device`: memory stays within one row, however
// large the file. Stops at a malformed record or a bound (what follows cannot be told apart);
// a row that cannot be read is reported and reading goes on, so that every such row is named.
class JournalCsvReader
{
public:
    enum class Step
    {
        Entry,
        BadRow,
        End,
        Stopped
    };

    explicit JournalCsvReader(QIODevice &device);

    Step Next(JournalEntry &entry);
    const JournalCsvProblems &Problems() const { return m_problems; }
    qint64 BytesRead() const { return m_bytesRead; }

private:
    enum class Record
    {
        Read,
        End,
        Stopped
    };
    enum class FieldState
    {
        Start,
        Unquoted,
        Quoted,
        QuoteSeen,
        Closed
    };
    static constexpr int kColumns = 9;

    Record ReadRecord();
    int NextByte();
    void SkipByteOrderMark();
    qsizetype FieldStart() const;
    bool Append(const char *bytes, qsizetype length);
    qsizetype AppendRun(bool quoted);
    void EndField();
    bool IsBlank() const;
    bool IsHeader();
    QByteArray Field(int column) const;
    QString ReadEntry(JournalEntry &entry) const;
    Record Stop(int line, const QString &problem);

    QIODevice &m_device;
    QByteArray m_block;
    qsizetype m_position = 0;
    qint64 m_bytesRead = 0;
    bool m_stopped = false;
    bool m_headerRead = false;
    int m_line = 1;
    qint64 m_rows = 0;
    // The record being read: its stored fields one after the other, where each ends, and how
    // many fields it has (only the first kColumns are stored).
    QByteArray m_fields;
    std::array<qsizetype, kColumns> m_fieldEnds{};
    qint64 m_fieldCount = 0;
    int m_recordLine = 1;
    int m_columns = kColumns; // as the header has them
    JournalCsvProblems m_problems;
};

struct JournalCsvReading
{
    std::vector<JournalEntry> entries;
    // A file with any is not imported.
    JournalCsvProblems problems;
};

// The whole file in memory (tests and fuzzing; the import reads a file with the reader).
JournalCsvReading JournalFromCsv(const QByteArray &bytes);
// Every row `device` holds, read a row at a time.
JournalCsvReading ReadJournalCsv(QIODevice &device);

// Writes the entries that can be written; those that cannot are named in `unwritten`.
// False with a Russian reason when the file cannot be written or would pass the bounds.
bool WriteJournalCsvFile(const QString &path, const std::vector<JournalEntry> &entries,
                         JournalCsvProblems &unwritten, QString &error);
