/*
 * Converts meditation journal entries to and from CSV: a UTF-8 byte order mark, a fixed header
 * row, then one CRLF-ended row per entry. On export, JournalCsvUnwritable vets each entry and
 * JournalCsvRow formats it. WriteJournalCsvFile streams rows through a QSaveFile in blocks of
 * about a megabyte and refuses files the reader would refuse. On import, JournalCsvReader pulls 64
 * KB blocks from a QIODevice. ReadRecord splits them into fields kept end to end in one byte
 * buffer, and Next checks the header first, then yields entries, bad rows or a stop. Text cells
 * get an apostrophe guard against spreadsheet formulas, which import removes, and start times use
 * a custom ISO 8601 form.
 */
#include "journal/JournalCsv.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace {

// How many messages JournalCsvProblems keeps for display; any past this are only counted.
constexpr int kProblemsShown = 15;
// Bytes asked of the device per read on import.
constexpr qint64 kReadBlock = 64 * 1024;
// Export bytes gathered before each write; a block is written once it reaches this, so it can
// exceed it by up to one row.
constexpr qsizetype kWriteBlock = 1024 * 1024;
// Characters of a bad field quoted in a problem message.
constexpr int kFieldShownInProblems = 40;
constexpr qint64 kSecondsPerDay = 86400;
// The journal keeps offsets from UTC up to a day either way.
constexpr int kLargestUtcOffset = 86400;
// Written at the head of every export and skipped on import; sizeof also counts the terminating
// zero, which SkipByteOrderMark subtracts.
const char kByteOrderMark[] = "\xEF\xBB\xBF";

// The columns' names are part of the file's format: Russian in every language.
QStringList headerFields()
{
    // IsHeader compares these byte for byte after UTF-8 encoding, so changing any character stops
    // files written with the old names from importing.
    return {QStringLiteral("Начало"),       QStringLiteral("План, мин"),
            QStringLiteral("Медитация, с"), QStringLiteral("Техника"),
            QStringLiteral("Инструктор"),   QStringLiteral("Подготовка"),
            QStringLiteral("Фоновый звук"), QStringLiteral("Завершение"),
            QStringLiteral("Заметка")};
}

// Files written before notes had no last column; they still import.
constexpr int kColumnsWithoutNote = 8;

// --- Formula guard -------------------------------------------------------------------
// A spreadsheet runs a cell that begins with one of these as a formula (a DDE call too).
bool startsFormula(QChar c)
{
    // A negative-looking text such as "-5 min" counts too, so it is written as "'-5 min".
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// Apostrophes, then a formula character: the texts the guard changes. Apostrophes already
// in front get one more, so that taking one off on import gives back the text exactly.
bool needsFormulaGuard(const QString &text)
{
    // Counts leading apostrophes: for "''=x", i ends at 2 with '=' next, so the text needs a guard
    // and is written as "'''=x".
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('\''))
        ++i;
    // An empty text or one of apostrophes only returns false and is left alone.
    return i < text.size() && startsFormula(text.at(i));
}

QString guarded(const QString &text)
{
    // Example: "-tired" becomes "'-tired"; "calm" stays as it is.
    return needsFormulaGuard(text) ? QLatin1Char('\'') + text : text;
}

QString unguarded(const QString &text)
{
    // Drops one apostrophe only when the text still has the guarded shape: "'-tired" gives
    // "-tired", while a hand-typed "'quote" keeps its apostrophe, because 'q' is not a formula
    // character.
    return text.startsWith(QLatin1Char('\'')) && needsFormulaGuard(text) ? text.mid(1) : text;
}

// --- Moments ----------------------------------------------------------------------------
// ISO 8601 for any moment the journal holds: years past 9999 or before 1 with a sign, and
// offsets up to a day with their seconds. Qt's own ISO text covers neither.
struct CivilDate
{
    // 64-bit, so that years past 9999 and before 1 fit.
    qint64 year;
    int month;
    int day;
};

// Rounds toward negative infinity, unlike C++ division: floorDiv(-1, 400) is -1, where -1 / 400 is
// 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
qint64 daysFromCivil(qint64 year, int month, int day)
{
    // Counting years from March puts the leap day last, so January and February belong to the year
    // before. Traced for 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra
    // 135080, and the result is 0.
    year -= month <= 2 ? 1 : 0;
    // Each 400-year era holds exactly 146097 days and repeats the Gregorian calendar, so only
    // yearOfEra (0 to 399) needs the leap rules.
    const qint64 era = floorDiv(year, 400);
    const qint64 yearOfEra = year - era * 400;
    // Day within the March-based year: five months of 31, 30, 31, 30, 31 make 153 days, which the
    // integer formula spreads over each month.
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The constant shifts the count so that 1970-01-01 gives 0, as traced above.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(qint64 days)
{
    // The inverse of daysFromCivil: the same shift moves day 0 back to the start of a March-based
    // era.
    days += 719468;
    const qint64 era = floorDiv(days, 146097);
    const qint64 dayOfEra = days - era * 146097;
    // Takes the era's leap days out before dividing by 365, giving a year from 0 to 399.
    const qint64 yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    // shiftedMonth 0 is March, so 0 to 9 map to March to December, and 10 and 11 to January and
    // February, which count in the next year.
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // Example: days 0 gives year 1969 + 1, month 1, day 1.
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Proleptic Gregorian leap rule; C++ remainders are 0 for negative multiples too, so year -4 is
// leap and year -100 is not.
int daysInMonth(qint64 year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

QString twoDigits(qint64 value)
{
    // Pads to at least two digits; larger values are written whole.
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString yearText(qint64 year)
{
    // Example: 5 gives "0005", 12345 gives "+12345", -44 gives "-0044".
    const QString digits =
        QStringLiteral("%1").arg(year < 0 ? -year : year, 4, 10, QLatin1Char('0'));
    if (year < 0)
        return QLatin1Char('-') + digits;
    return year > 9999 ? QLatin1Char('+') + digits : digits;
}

QString offsetText(int offset)
{
    // Seconds appear only when the offset is not whole minutes: 19800 gives "+05:30", -3723 gives
    // "-01:02:03".
    if (offset == 0)
        return QStringLiteral("Z");
    const int magnitude = offset < 0 ? -offset : offset;
    QString text = (offset < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
                   twoDigits(magnitude / 3600) + QLatin1Char(':') + twoDigits(magnitude / 60 % 60);
    if (magnitude % 60 != 0)
        text += QLatin1Char(':') + twoDigits(magnitude % 60);
    return text;
}

QString momentText(const QDateTime &start)
{
    // The wall-clock time is taken in the moment's own offset, so the written time is what the
    // user saw. floorDiv keeps earlier times on the right day: -1 second at UTC gives days -1 and
    // second 86399, the last second of the day before the epoch.
    const int offset = start.offsetFromUtc();
    const qint64 local = start.toSecsSinceEpoch() + offset;
    const qint64 days = floorDiv(local, kSecondsPerDay);
    const qint64 second = local - days * kSecondsPerDay;
    const CivilDate date = civilFromDays(days);
    return yearText(date.year) + QLatin1Char('-') + twoDigits(date.month) + QLatin1Char('-') +
           twoDigits(date.day) + QLatin1Char('T') + twoDigits(second / 3600) + QLatin1Char(':') +
           twoDigits(second / 60 % 60) + QLatin1Char(':') + twoDigits(second % 60) +
           offsetText(offset);
}

// Reads what momentText writes, strictly; false for anything else.
class MomentParser
{
public:
    // Keeps a reference to the text, so the array must outlive the parser; readMoment passes a
    // local that does.
    explicit MomentParser(const QByteArray &text) : m_text(text) {}

    // Fields must come in momentText's order and widths: an optional sign, a year of 4 to 9
    // digits, every other part exactly two. The offset must be present, and nothing may follow it.
    bool Parse(QDateTime &moment)
    {
        qint64 year = 0;
        qint64 month = 0, day = 0, hour = 0, minute = 0, second = 0;
        const bool negative = Sign();
        if (!Number(4, 9, year) || !Literal('-') || !Number(2, 2, month) || !Literal('-') ||
            !Number(2, 2, day) || !Literal('T') || !Number(2, 2, hour) || !Literal(':') ||
            !Number(2, 2, minute) || !Literal(':') || !Number(2, 2, second))
            return false;
        if (negative)
            year = -year;
        int offset = 0;
        // Trailing text such as a fraction of a second fails here, leaving the text to Qt's
        // reading in readMoment.
        if (!Offset(offset) || m_position != m_text.size())
            return false;
        // Ranges are checked only after the whole text matched; February 29 of a year that is not
        // leap fails through daysInMonth.
        if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, int(month)) ||
            hour > 23 || minute > 59 || second > 59)
            return false;
        // Subtracting the offset turns wall-clock seconds into seconds since the epoch in UTC:
        // 01:00 at "+01:00" is 00:00 UTC.
        const qint64 seconds = daysFromCivil(year, int(month), int(day)) * kSecondsPerDay +
                               hour * 3600 + minute * 60 + second - offset;
        // The moment is accepted only when QDateTime kept both the exact second count and the
        // offset.
        moment = QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC, offset);
        return moment.isValid() && moment.toSecsSinceEpoch() == seconds &&
               moment.offsetFromUtc() == offset;
    }

private:
    // Consumes one '+' or '-' and reports whether it was '-'; with no sign it consumes nothing and
    // reports positive.
    bool Sign()
    {
        if (m_position < m_text.size() &&
            (m_text.at(m_position) == '-' || m_text.at(m_position) == '+'))
            return m_text.at(m_position++) == '-';
        return false;
    }
    bool Literal(char c)
    {
        if (m_position >= m_text.size() || m_text.at(m_position) != c)
            return false;
        ++m_position;
        return true;
    }
    // Greedy up to `most` digits; at most 9 digits fit easily in qint64. For a 10-digit year the
    // tenth digit is left for Literal('-'), which then fails.
    bool Number(int fewest, int most, qint64 &value)
    {
        int digits = 0;
        value = 0;
        while (m_position < m_text.size() && digits < most && m_text.at(m_position) >= '0' &&
               m_text.at(m_position) <= '9') {
            value = value * 10 + (m_text.at(m_position++) - '0');
            ++digits;
        }
        return digits >= fewest;
    }
    // Hours are not capped at 23; only the total is bounded by a day, so "+24:00" passes and
    // "+24:00:01" does not.
    bool Offset(int &offset)
    {
        if (Literal('Z'))
            return true;
        // Here the sign is required, since Sign alone would let a bare number pass as positive.
        if (m_position >= m_text.size() ||
            (m_text.at(m_position) != '+' && m_text.at(m_position) != '-'))
            return false;
        const bool negative = Sign();
        qint64 hours = 0, minutes = 0, seconds = 0;
        if (!Number(2, 2, hours) || !Literal(':') || !Number(2, 2, minutes) || minutes > 59)
            return false;
        // Seconds are optional, but a second colon must be followed by two valid digits.
        if (Literal(':') && (!Number(2, 2, seconds) || seconds > 59))
            return false;
        const qint64 magnitude = hours * 3600 + minutes * 60 + seconds;
        if (magnitude > kLargestUtcOffset)
            return false;
        offset = int(negative ? -magnitude : magnitude);
        return true;
    }

    const QByteArray &m_text;
    qsizetype m_position = 0;
};

// The export's own form first; any other ISO 8601 time (written by hand, say) as Qt reads it.
QDateTime readMoment(const QByteArray &field)
{
    // Whitespace around the field is ignored. Qt's reading goes through JournalMoment, as export's
    // does.
    const QByteArray text = field.trimmed();
    QDateTime moment;
    if (MomentParser(text).Parse(moment))
        return moment;
    moment = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    return moment.isValid() ? JournalMoment(moment) : QDateTime();
}

// --- Writing ------------------------------------------------------------------------------
QString quoted(const QString &field)
{
    // Fields with a separator, a quote, a line break, or leading or trailing whitespace are
    // quoted, so that they survive readers that trim; inner quotes are doubled, so a"b becomes
    // "a""b".
    const bool needsQuotes = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                             field.contains(QLatin1Char('\r')) ||
                             field.contains(QLatin1Char('\n')) || field != field.trimmed();
    if (!needsQuotes)
        return field;
    QString text = field;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray rowOf(const QStringList &fields)
{
    QString row;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += QLatin1Char(',');
        row += quoted(fields.at(i));
    }
    row += QStringLiteral("\r\n");
    // Every row ends with CRLF and is encoded as UTF-8.
    return row.toUtf8();
}

QStringList textFields(const JournalEntry &entry)
{
    // The free-text fields whose length JournalCsvUnwritable checks; JournalCsvRow lists them
    // itself because the ending column comes between background and note.
    return {entry.technique, entry.instructor, entry.preparation, entry.background, entry.note};
}

// --- Reading ------------------------------------------------------------------------------
QString shownField(const QByteArray &field)
{
    // Four bytes per character is enough for 40 characters of UTF-8, so the first cut keeps enough
    // bytes, and the second trims to 40 characters; an ellipsis marks text that was cut.
    QString text =
        QString::fromUtf8(field.left(kFieldShownInProblems * 4)).left(kFieldShownInProblems);
    if (text.size() < QString::fromUtf8(field).size())
        text += QStringLiteral("…");
    return text;
}

bool readNumber(const QByteArray &field, qint32 &value)
{
    bool ok = false;
    // Surrounding spaces are allowed. A negative value, or one that fits qint64 but not qint32
    // such as 3000000000, is refused.
    const qint64 number = field.trimmed().toLongLong(&ok);
    if (!ok || number < 0 || number > std::numeric_limits<qint32>::max())
        return false;
    value = qint32(number);
    return true;
}

bool readText(const QByteArray &field, QString &text)
{
    // The decoder's error state catches invalid UTF-8 rather than letting it pass as replacement
    // characters; only valid text is unguarded.
    QStringDecoder decoder(QStringDecoder::Utf8);
    text = decoder(field);
    if (decoder.hasError())
        return false;
    text = unguarded(text);
    return true;
}

} // namespace

// --- Problems -------------------------------------------------------------------------------
void JournalCsvProblems::Add(const QString &problem)
{
    // Past kProblemsShown messages, problems are only counted.
    if (first.size() < kProblemsShown)
        first << problem;
    ++count;
}

void JournalCsvProblems::AddStop(const QString &problem)
{
    // The problem that stopped reading always goes first. When the list is full, the last kept
    // message gives way to it; count still grows by one.
    if (first.size() == kProblemsShown)
        first.removeLast();
    first.prepend(problem);
    ++count;
}

QString JournalCsvProblems::Text() const
{
    // Example: with 20 problems, 15 are listed and a last line gives the 5 more.
    QString text = first.join(QLatin1Char('\n'));
    if (count > first.size())
        text += QCoreApplication::translate("JournalCsv", "\n… и ещё %1").arg(count - first.size());
    return text;
}

// --- Export -------------------------------------------------------------------------------
QByteArray JournalCsvHeader()
{
    // The header row follows the byte order mark.
    return QByteArray(kByteOrderMark) + rowOf(headerFields());
}

QString JournalCsvUnwritable(const JournalEntry &entry)
{
    // An empty result means the entry can be written; otherwise it gives the reason export skips
    // it, and the checks run in this order.
    if (!entry.start.isValid())
        return QCoreApplication::translate("JournalCsv", "время начала недопустимо");
    const int offset = entry.start.offsetFromUtc();
    // The same day bound MomentParser accepts, so a written offset reads back.
    if (offset < -kLargestUtcOffset || offset > kLargestUtcOffset)
        return QCoreApplication::translate("JournalCsv", "смещение от UTC больше суток");
    if (entry.plannedMinutes < 0 || entry.meditatedSeconds < 0)
        return QCoreApplication::translate("JournalCsv", "отрицательная длительность");
    for (const QString &text : textFields(entry))
        if (guarded(text).toUtf8().size() > kLongestJournalCsvField)
            return QCoreApplication::translate("JournalCsv", "текст длиннее %1 МБ")
                .arg(kLongestJournalCsvField / (1024 * 1024));
    // Measured in QString units, as ReadEntry measures on import.
    if (entry.note.size() > kLongestNoteChars)
        return QCoreApplication::translate("JournalCsv", "заметка длиннее %1 знаков")
            .arg(kLongestNoteChars);
    return QString();
}

QByteArray JournalCsvRow(const JournalEntry &entry)
{
    // The order must match headerFields and ReadEntry's field indices. Numbers and the ending text
    // are not guarded, and no JournalCsvUnwritable check is made here.
    QStringList fields{momentText(JournalMoment(entry.start)),
                       QString::number(entry.plannedMinutes),
                       QString::number(entry.meditatedSeconds)};
    for (const QString &text :
         {entry.technique, entry.instructor, entry.preparation, entry.background})
        fields << guarded(text);
    fields << EndingText(entry.ending) << guarded(entry.note);
    return rowOf(fields);
}

QByteArray JournalToCsv(const std::vector<JournalEntry> &entries)
{
    // Writes every entry with no checks and no size or row bounds, unlike WriteJournalCsvFile.
    QByteArray bytes = JournalCsvHeader();
    for (const JournalEntry &entry : entries)
        bytes += JournalCsvRow(entry);
    return bytes;
}

namespace {

bool writeChecked(QSaveFile &file, QByteArray &block)
{
    // The block is cleared whether the write succeeded or not, so the caller can keep filling it.
    const bool written = file.write(block) == block.size();
    block.clear();
    return written;
}

QString rowName(const JournalEntry &entry)
{
    // Names a skipped entry in the problem list by its start time, or by its id when there is no
    // valid start.
    return entry.start.isValid()
               ? QCoreApplication::translate("JournalCsv", "медитация %1")
                     .arg(entry.start.toString(QStringLiteral("dd.MM.yyyy HH:mm")))
               : QCoreApplication::translate("JournalCsv", "медитация №%1 дневника").arg(entry.id);
}

} // namespace

bool WriteJournalCsvFile(const QString &path, const std::vector<JournalEntry> &entries,
                         JournalCsvProblems &unwritten, QString &error)
{
    // Refuses to write what import would refuse: more than kMostJournalCsvRows entries, or more
    // than kLargestJournalCsvBytes. Entries JournalCsvUnwritable rejects are skipped and reported
    // in unwritten while the rest are still written. QSaveFile leaves the target file untouched
    // until commit.
    const QString shown = QDir::toNativeSeparators(path);
    // Checked before the file is opened, so nothing is created; entries later skipped still count
    // here.
    if (qint64(entries.size()) > kMostJournalCsvRows) {
        error =
            QCoreApplication::translate(
                "JournalCsv", "Файл \"%1\" не записан: в дневнике больше %2 медитаций, такой файл "
                              "не импортировать.")
                .arg(shown)
                .arg(kMostJournalCsvRows);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QCoreApplication::translate("JournalCsv", "Не удалось создать файл \"%1\": %2")
                    .arg(shown, file.errorString());
        return false;
    }
    QByteArray block = JournalCsvHeader();
    // Counts the mark and header too, as the reader's byte count does.
    qint64 total = block.size();
    bool written = true;
    for (const JournalEntry &entry : entries) {
        const QString why = JournalCsvUnwritable(entry);
        if (!why.isEmpty()) {
            unwritten.Add(QStringLiteral("%1: %2").arg(rowName(entry), why));
            continue;
        }
        const QByteArray row = JournalCsvRow(entry);
        total += row.size();
        if (total > kLargestJournalCsvBytes) {
            // Discards the temporary file, so the target keeps its old contents.
            file.cancelWriting();
            error =
                QCoreApplication::translate(
                    "JournalCsv", "Файл \"%1\" не записан: он вышел бы больше %2 МБ, такой файл "
                                  "не импортировать.")
                    .arg(shown)
                    .arg(kLargestJournalCsvBytes / (1024 * 1024));
            return false;
        }
        block += row;
        // Rows gather until the block reaches kWriteBlock; it is then written and cleared. A
        // failed write breaks out with written false and leads to the error below.
        if (block.size() >= kWriteBlock && !(written = writeChecked(file, block)))
            break;
    }
    // A buffered write can fail without commit() noticing: every write is checked.
    if (!written || !writeChecked(file, block) || !file.flush() ||
        file.error() != QFileDevice::NoError) {
        error = QCoreApplication::translate("JournalCsv", "Не удалось записать файл \"%1\": %2")
                    .arg(shown, file.errorString());
        file.cancelWriting();
        return false;
    }
    // Only commit replaces the target; on failure it keeps its old contents.
    if (!file.commit()) {
        error = QCoreApplication::translate("JournalCsv", "Не удалось сохранить файл \"%1\": %2")
                    .arg(shown, file.errorString());
        return false;
    }
    return true;
}

// --- Import -------------------------------------------------------------------------------
JournalCsvReader::JournalCsvReader(QIODevice &device) : m_device(device) {}

int JournalCsvReader::NextByte()
{
    // Refills the single buffer when it is used up. Bytes come back as 0 to 255, and -1 comes back
    // at the end of input or after any stop; once stopped, the device is not read again.
    if (m_position == m_block.size()) {
        if (m_stopped)
            return -1;
        // One buffer for every block: a device that hands over a few bytes a read costs no
        // allocation each time.
        m_block.resize(kReadBlock);
        const qint64 read = m_device.read(m_block.data(), kReadBlock);
        // A failed read, which returns -1, leaves an empty block.
        m_block.resize(std::max<qint64>(read, 0));
        m_position = 0;
        if (m_block.isEmpty()) {
            // An empty read before the device's end is a read error and stops reading; at the true
            // end it is just the end of input.
            if (!m_device.atEnd())
                Stop(m_line,
                     QCoreApplication::translate("JournalCsv", "файл не удалось дочитать (%1)")
                         .arg(m_device.errorString()));
            return -1;
        }
        // Only the first block can begin with the mark; this may lengthen the block, so bytes are
        // counted after it.
        if (m_bytesRead == 0)
            SkipByteOrderMark();
        m_bytesRead += m_block.size();
        // The size the system reported is not trusted: the file may grow while it is read.
        if (m_bytesRead > kLargestJournalCsvBytes) {
            Stop(m_line, QCoreApplication::translate("JournalCsv", "файл больше %1 МБ")
                             .arg(kLargestJournalCsvBytes / (1024 * 1024)));
            return -1;
        }
        // A first block holding only the mark has nothing left, so the next block is read.
        if (m_position == m_block.size())
            return NextByte();
    }
    // Through unsigned char, so a byte above 127 cannot be mistaken for the -1 end marker.
    return static_cast<unsigned char>(m_block.at(m_position++));
}

// The first read may be shorter than the mark (a pipe-like device): it is read whole first.
void JournalCsvReader::SkipByteOrderMark()
{
    // Three bytes: the size of the array less its terminating zero.
    const qsizetype markSize = qsizetype(sizeof(kByteOrderMark) - 1);
    while (m_block.size() < markSize) {
        const QByteArray more = m_device.read(markSize - m_block.size());
        if (more.isEmpty())
            break;
        m_block += more;
    }
    // Without the mark, m_position stays 0 and those bytes are data.
    if (m_block.startsWith(kByteOrderMark))
        m_position = markSize;
}

JournalCsvReader::Record JournalCsvReader::Stop(int line, const QString &problem)
{
    // Clearing the buffer while m_stopped is set makes every later NextByte return -1; returning
    // Stopped lets callers pass the result straight on.
    m_problems.AddStop(
        QCoreApplication::translate("JournalCsv", "строка %1: %2").arg(line).arg(problem));
    m_stopped = true;
    m_block.clear();
    m_position = 0;
    return Record::Stopped;
}

qsizetype JournalCsvReader::FieldStart() const
{
    // Kept fields lie end to end in m_fields, so a field starts where the previous one ended.
    return m_fieldCount == 0 ? 0 : m_fieldEnds[std::size_t(m_fieldCount - 1)];
}

// Appends `length` bytes to the field being read; only the first kColumns fields are kept.
bool JournalCsvReader::Append(const char *bytes, qsizetype length)
{
    // Fields past kColumns are dropped here, but EndField still counts them, so ReadEntry can
    // report the true field count.
    if (m_fieldCount >= kColumns)
        return true;
    // The bound is on the field's bytes after unquoting and undoubling quotes.
    if (m_fields.size() - FieldStart() + length > kLongestJournalCsvField) {
        Stop(m_line, QCoreApplication::translate("JournalCsv", "поле длиннее %1 МБ")
                         .arg(kLongestJournalCsvField / (1024 * 1024)));
        return false;
    }
    m_fields.append(bytes, length);
    return true;
}

// Takes the ordinary bytes from here to the next one that matters at once: most of a file.
// Returns how many, or -1 when the field grew past its bound.
qsizetype JournalCsvReader::AppendRun(bool quoted)
{
    // A quoted run stops at '"', and at LF so that ReadRecord can count lines. An unquoted run
    // stops at any byte that ends or starts a field.
    const char *begin = m_block.constData() + m_position;
    const char *end = m_block.constData() + m_block.size();
    const char *stop = begin;
    if (quoted)
        while (stop != end && *stop != '"' && *stop != '\n')
            ++stop;
    else
        while (stop != end && *stop != ',' && *stop != '"' && *stop != '\r' && *stop != '\n')
            ++stop;
    const qsizetype length = stop - begin;
    // Zero means the next byte matters; ReadRecord then takes it through NextByte.
    if (length == 0)
        return 0;
    if (!Append(begin, length))
        return -1;
    m_position += length;
    return length;
}

// Only the first kColumns ends are stored; m_fieldCount keeps counting past them.
void JournalCsvReader::EndField()
{
    if (m_fieldCount < kColumns)
        m_fieldEnds[std::size_t(m_fieldCount)] = m_fields.size();
    ++m_fieldCount;
}

// One record by RFC 4180: quoted fields may hold commas, quotes and line breaks; a bare LF
// or CR ends a record as CRLF does.
JournalCsvReader::Record JournalCsvReader::ReadRecord()
{
    m_fields.truncate(0);
    m_fieldCount = 0;
    // m_recordLine is where the record begins, so messages name that line even when a quoted field
    // spans several.
    m_recordLine = m_line;
    FieldState state = FieldState::Start;
    // `any` tells a record from an empty end of input: end right after the last line break gives
    // End, not an empty row.
    bool any = false;
    for (;;) {
        if (state == FieldState::Start || state == FieldState::Unquoted ||
            state == FieldState::Quoted) {
            // Takes ordinary bytes in bulk before each byte that needs attention.
            const qsizetype taken = AppendRun(state == FieldState::Quoted);
            if (taken < 0)
                return Record::Stopped;
            if (taken > 0) {
                any = true;
                if (state == FieldState::Start)
                    state = FieldState::Unquoted;
            }
        }
        const int c = NextByte();
        // NextByte may have stopped on a read error or the size bound.
        if (m_stopped)
            return Record::Stopped;
        if (c < 0) {
            if (state == FieldState::Quoted)
                return Stop(m_recordLine, QCoreApplication::translate(
                                              "JournalCsv", "кавычка не закрыта до конца файла"));
            if (!any)
                return Record::End;
            // A last record without a line break is still read.
            EndField();
            return Record::Read;
        }
        any = true;
        const char byte = char(c);
        if (state == FieldState::Quoted) {
            // A quote inside quotes either closes the field or starts a doubled pair; the next
            // byte decides.
            if (c == '"') {
                state = FieldState::QuoteSeen;
                continue;
            }
            if (c == '\n')
                ++m_line;
            if (!Append(&byte, 1))
                return Record::Stopped;
            continue;
        }
        if (state == FieldState::QuoteSeen) {
            if (c == '"') {
                state = FieldState::Quoted;
                if (!Append(&byte, 1))
                    return Record::Stopped;
                continue;
            }
            // Any other byte after a closing quote falls through as Closed: a comma or a line
            // break ends the field as usual, and anything else is an error.
            state = FieldState::Closed;
        }
        if (c == ',') {
            EndField();
            state = FieldState::Start;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r') {
                // CRLF counts as one break. Any other peeked byte is given back by stepping back
                // one, which also holds right after a refill, where it is the block's first byte.
                const int next = NextByte();
                if (next >= 0 && next != '\n')
                    --m_position;
            }
            ++m_line;
            EndField();
            return Record::Read;
        } else if (c == '"') {
            // A quote opens a quoted field only at a field's start: a"b is an error.
            if (state != FieldState::Start)
                return Stop(m_line, QCoreApplication::translate("JournalCsv",
                                                                "кавычка внутри поля без кавычек"));
            state = FieldState::Quoted;
        } else if (state == FieldState::Closed) {
            return Stop(m_line, QCoreApplication::translate("JournalCsv",
                                                            "текст после закрывающей кавычки"));
        } else {
            // An ordinary byte reaches here only at a block boundary, when AppendRun had nothing
            // left in the old block.
            if (!Append(&byte, 1))
                return Record::Stopped;
            state = FieldState::Unquoted;
        }
    }
}

QByteArray JournalCsvReader::Field(int column) const
{
    // The column must be below both m_fieldCount and kColumns; ReadEntry checks the count first.
    const qsizetype start = column == 0 ? 0 : m_fieldEnds[std::size_t(column - 1)];
    return m_fields.mid(start, m_fieldEnds[std::size_t(column)] - start);
}

bool JournalCsvReader::IsBlank() const
{
    // One field of whitespace only, such as a line of spaces, is skipped; ",,," has four fields
    // and is not blank.
    return m_fieldCount == 1 && m_fields.trimmed().isEmpty();
}

// The header of this version, or of one before notes; it sets how many fields a row has.
bool JournalCsvReader::IsHeader()
{
    const QStringList header = headerFields();
    // Either the 9-column header or the 8-column one before notes; m_columns then fixes the field
    // count every row must have.
    if (m_fieldCount != header.size() && m_fieldCount != kColumnsWithoutNote)
        return false;
    for (int column = 0; column < m_fieldCount; ++column)
        if (Field(column) != header.at(column).toUtf8())
            return false;
    m_columns = int(m_fieldCount);
    return true;
}

// The entry of the record just read, or the reason it cannot be read.
QString JournalCsvReader::ReadEntry(JournalEntry &entry) const
{
    // Fields are checked in column order and the first problem is returned; on failure the entry
    // may be partly filled.
    if (m_fieldCount != m_columns)
        return QCoreApplication::translate("JournalCsv", "%1 полей вместо %2")
            .arg(m_fieldCount)
            .arg(m_columns);
    entry = JournalEntry{};
    entry.start = readMoment(Field(0));
    if (!entry.start.isValid())
        return QCoreApplication::translate("JournalCsv",
                                           "время начала \"%1\" не в формате ISO 8601")
            .arg(shownField(Field(0)));
    if (!readNumber(Field(1), entry.plannedMinutes))
        return QCoreApplication::translate("JournalCsv", "план \"%1\" — не число минут")
            .arg(shownField(Field(1)));
    if (!readNumber(Field(2), entry.meditatedSeconds))
        return QCoreApplication::translate("JournalCsv", "длительность \"%1\" — не число секунд")
            .arg(shownField(Field(2)));
    QString *texts[] = {&entry.technique, &entry.instructor, &entry.preparation, &entry.background};
    // Columns 3 to 6 hold technique, instructor, preparation and background.
    for (int i = 0; i < 4; ++i)
        if (!readText(Field(3 + i), *texts[i]))
            return QCoreApplication::translate("JournalCsv", "текст не в кодировке UTF-8");
    // The ending text is not unguarded, matching JournalCsvRow, which writes it without a guard.
    const auto ending = EndingFromText(QString::fromUtf8(Field(7)));
    if (!ending)
        return QCoreApplication::translate("JournalCsv", "неизвестное завершение \"%1\"")
            .arg(shownField(Field(7)));
    entry.ending = *ending;
    // Files without the note column leave note empty, as JournalEntry{} set it.
    if (m_columns > kColumnsWithoutNote) {
        if (!readText(Field(kColumnsWithoutNote), entry.note))
            return QCoreApplication::translate("JournalCsv", "текст не в кодировке UTF-8");
        if (entry.note.size() > kLongestNoteChars)
            return QCoreApplication::translate("JournalCsv", "заметка длиннее %1 знаков")
                .arg(kLongestNoteChars);
    }
    return QString();
}

JournalCsvReader::Step JournalCsvReader::Next(JournalEntry &entry)
{
    // The first call must find the header as record 1; without it reading stops before any row.
    if (!m_headerRead) {
        if (ReadRecord() != Record::Read || !IsHeader()) {
            // A stop inside ReadRecord has already recorded its reason.
            if (!m_stopped)
                Stop(1, QCoreApplication::translate("JournalCsv", "нет заголовка \"%1\"")
                            .arg(headerFields().join(QLatin1Char(','))));
            return Step::Stopped;
        }
        m_headerRead = true;
    }
    for (;;) {
        switch (ReadRecord()) {
        case Record::End:
            return Step::End;
        case Record::Stopped:
            return Step::Stopped;
        case Record::Read:
            break;
        }
        // Blank lines are skipped and not counted as rows.
        if (IsBlank())
            continue;
        // Bad rows count toward the bound as well as good ones.
        if (++m_rows > kMostJournalCsvRows) {
            Stop(m_recordLine, QCoreApplication::translate("JournalCsv", "в файле больше %1 строк")
                                   .arg(kMostJournalCsvRows));
            return Step::Stopped;
        }
        const QString problem = ReadEntry(entry);
        if (problem.isEmpty())
            return Step::Entry;
        m_problems.Add(QCoreApplication::translate("JournalCsv", "строка %1: %2")
                           .arg(m_recordLine)
                           .arg(problem));
        // The caller may go on after BadRow; the entry then holds nothing to keep.
        return Step::BadRow;
    }
}

JournalCsvReading ReadJournalCsv(QIODevice &device)
{
    // Keeps every good entry, skips bad rows, and ends at End or Stopped; entries read before a
    // stop are kept.
    JournalCsvReader reader(device);
    JournalCsvReading reading;
    JournalEntry entry;
    for (;;) {
        const JournalCsvReader::Step step = reader.Next(entry);
        if (step == JournalCsvReader::Step::Entry)
            reading.entries.push_back(entry);
        else if (step != JournalCsvReader::Step::BadRow)
            break;
    }
    reading.problems = reader.Problems();
    return reading;
}

JournalCsvReading JournalFromCsv(const QByteArray &bytes)
{
    // Reads bytes held in memory through a QBuffer, so they take the same path as a file.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadJournalCsv(buffer);
}
