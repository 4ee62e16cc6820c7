/*
 * Maps each JournalEnding to a fixed code for the database and a Russian word for CSV files, both
 * kept in one table, and reads each back. The shown word is the same source text passed through
 * Qt's translation. Entries are compared by start second and length, and moments are cut to whole
 * seconds with their own offset.
 */
#include "journal/JournalEntry.h"

#include <QCoreApplication>
#include <array>

namespace {

struct EndingNames
{
    JournalEnding ending;
    const char *code;
    const char *text;
};

// QT_TRANSLATE_NOOP only marks the words for translation tools, so the table keeps the Russian
// source words.
constexpr std::array<EndingNames, 5> kEndings{{
    {JournalEnding::Completed, "completed", QT_TRANSLATE_NOOP("JournalEnding", "до конца")},
    {JournalEnding::Stopped, "stopped", QT_TRANSLATE_NOOP("JournalEnding", "остановлена")},
    {JournalEnding::MissingPhrase, "missing-phrase",
     QT_TRANSLATE_NOOP("JournalEnding", "нет звукового файла")},
    {JournalEnding::WindowClosed, "window-closed",
     QT_TRANSLATE_NOOP("JournalEnding", "закрыто окно")},
    {JournalEnding::Failed, "failed", QT_TRANSLATE_NOOP("JournalEnding", "ошибка")},
}};

const EndingNames &namesOf(JournalEnding ending)
{
    for (const EndingNames &names : kEndings)
        if (names.ending == ending)
            return names;
    // An ending not in the table falls back to the last row, Failed.
    return kEndings.back();
}

} // namespace

QString EndingText(JournalEnding ending)
{
    return QString::fromUtf8(namesOf(ending).text);
}

QString ShownEndingText(JournalEnding ending)
{
    return QCoreApplication::translate("JournalEnding", namesOf(ending).text);
}

std::optional<JournalEnding> EndingFromText(const QString &text)
{
    // Trimmed and compared without case, so "  До конца " reads back as Completed; only the
    // Russian source words match.
    const QString wanted = text.trimmed();
    for (const EndingNames &names : kEndings)
        if (wanted.compare(QString::fromUtf8(names.text), Qt::CaseInsensitive) == 0)
            return names.ending;
    return std::nullopt;
}

QString EndingCode(JournalEnding ending)
{
    return QString::fromLatin1(namesOf(ending).code);
}

std::optional<JournalEnding> EndingFromCode(const QString &code)
{
    for (const EndingNames &names : kEndings)
        if (code == QLatin1String(names.code))
            return names.ending;
    return std::nullopt;
}

bool JournalEntry::SameMeditation(const JournalEntry &other) const
{
    // Compared in seconds since the epoch, so one instant written with different offsets is still
    // one meditation.
    return start.toSecsSinceEpoch() == other.start.toSecsSinceEpoch() &&
           meditatedSeconds == other.meditatedSeconds;
}

QDateTime JournalMoment(const QDateTime &moment)
{
    // Milliseconds are dropped and the moment's own offset kept: 10:15:30.700 at +03:00 becomes
    // 10:15:30 at +03:00.
    const qint64 seconds = moment.toSecsSinceEpoch();
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::OffsetFromUTC, moment.offsetFromUtc());
}
