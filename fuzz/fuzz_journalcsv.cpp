// The journal's CSV import: any bytes are read without a crash and within the bounds, the
// same whether the file comes whole or a few bytes at a time, and every meditation it reads
// is exported to a file that imports back to the same meditations.
#include "FuzzTools.h"

#include "journal/JournalCsv.h"
#include "journal/tests/JournalTestTools.h"

#include <QBuffer>

namespace {

// A pipe-like device that hands over at most a few bytes a read, so that every boundary
// between two reads falls somewhere inside a record.
class TrickleDevice : public QIODevice
{
public:
    explicit TrickleDevice(const QByteArray &bytes) : m_bytes(bytes)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        const qint64 n = std::min<qint64>({size, m_bytes.size() - m_position, 1 + m_position % 5});
        std::copy_n(m_bytes.constData() + m_position, n, data);
        m_position += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

JournalCsvReading ReadTrickling(const QByteArray &bytes)
{
    TrickleDevice device(bytes);
    return ReadJournalCsv(device);
}

void CheckRoundTrip(const std::vector<JournalEntry> &entries)
{
    std::vector<JournalEntry> writable;
    for (const JournalEntry &entry : entries) {
        FUZZ_CHECK(entry.start.isValid() && entry.plannedMinutes >= 0 &&
                   entry.meditatedSeconds >= 0);
        FUZZ_CHECK(entry.note.size() <= kLongestNoteChars);
        if (JournalCsvUnwritable(entry).isEmpty())
            writable.push_back(entry);
    }
    const QByteArray exported = JournalToCsv(writable);
    const JournalCsvReading again = JournalFromCsv(exported);
    FUZZ_CHECK(again.problems.Empty());
    FUZZ_CHECK(again.entries.size() == writable.size());
    for (std::size_t i = 0; i < writable.size(); ++i)
        FUZZ_CHECK(SameFields(again.entries[i], writable[i]));
    // Written once more, the file is the same to the byte.
    FUZZ_CHECK(JournalToCsv(again.entries) == exported);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const JournalCsvReading reading = JournalFromCsv(bytes);
    FUZZ_CHECK(reading.problems.first.size() <= reading.problems.count);
    for (const QString &problem : reading.problems.first)
        FUZZ_CHECK(problem.startsWith(QStringLiteral("строка ")));

    const JournalCsvReading trickled = ReadTrickling(bytes);
    FUZZ_CHECK(trickled.problems.first == reading.problems.first);
    FUZZ_CHECK(trickled.entries.size() == reading.entries.size());
    for (std::size_t i = 0; i < reading.entries.size(); ++i)
        FUZZ_CHECK(SameFields(trickled.entries[i], reading.entries[i]));

    CheckRoundTrip(reading.entries);
    return 0;
}
