/*
 * Keeps the user's reminder list valid and moves it to and from its binary file. Each way into the
 * list (Add, Replace and ReadFrom) runs CheckReminder first, so ToBytes writes the items without
 * checking them again. ReadFrom builds the new list in a local vector and swaps it in only after
 * the whole content, up to its end, has passed. LoadFromBytes, LoadFromFile and
 * LoadRemindersAtStartUp all lead to ReadFrom, and SaveToFile writes ToBytes atomically. The text
 * helpers format one reminder for display.
 */
#include "settings/Reminders.h"

#include "settings/ReadyPractices.h"
#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/StreamHelper.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QStringList>

namespace {

// A day has 1440 minutes, so a valid minuteOfDay is 0..1439 and 1440 itself is refused.
constexpr int kMinutesPerDay = 24 * 60;
// Time, weekdays and an empty name.
constexpr qint64 kMinReminderBytes = 3 * 4;

// Wraps a reason in a StreamError with the damaged-file prefix, so every message ReadFrom gives
// about damage opens the same way.
StreamError damaged(const QString &why)
{
    return StreamError(
        QCoreApplication::translate("Reminders", "Файл напоминаний повреждён: %1").arg(why));
}

// False for any control character, any Unicode line or paragraph separator, or malformed UTF-16
// such as a lone surrogate, so a name that passes shows as one line.
bool isPlainLine(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    return text.isValidUtf16();
}

} // namespace

QString TReminder::TimeText() const
{
    // Pads both parts to two digits: 510 gives 510 / 60 = 8 and 510 % 60 = 30, so "08:30".
    return QStringLiteral("%1:%2")
        .arg(minuteOfDay / 60, 2, 10, QLatin1Char('0'))
        .arg(minuteOfDay % 60, 2, 10, QLatin1Char('0'));
}

QString TReminder::DaysText() const
{
    // The full mask gives one phrase instead of listing all seven days.
    if (weekdays == kEveryDay)
        return QCoreApplication::translate("Reminders", "каждый день");
    // QT_TRANSLATE_NOOP only marks the short names for extraction; translate() looks them up at
    // run time under the same "Weekdays" context.
    static const char *const names[] = {
        QT_TRANSLATE_NOOP("Weekdays", "пн"), QT_TRANSLATE_NOOP("Weekdays", "вт"),
        QT_TRANSLATE_NOOP("Weekdays", "ср"), QT_TRANSLATE_NOOP("Weekdays", "чт"),
        QT_TRANSLATE_NOOP("Weekdays", "пт"), QT_TRANSLATE_NOOP("Weekdays", "сб"),
        QT_TRANSLATE_NOOP("Weekdays", "вс")};
    QStringList days;
    // Walks from Monday (1) to Sunday (7), so the names come in week order. For example, weekdays
    // 0x15 sets bits 0, 2 and 4 and gives "пн, ср, пт".
    for (int day = 1; day <= 7; ++day)
        if (OnDay(day))
            days << QCoreApplication::translate("Weekdays", names[day - 1]);
    return days.join(QStringLiteral(", "));
}

QString TReminder::PracticeText() const
{
    return practice.isEmpty() ? QCoreApplication::translate("Reminders", "текущие настройки")
                              : ShownPracticeName(practice);
}

void CheckReminder(const TReminder &reminder)
{
    // The rules run in order, and the first one broken throws.
    if (reminder.minuteOfDay < 0 || reminder.minuteOfDay >= kMinutesPerDay)
        throw RangeError(QCoreApplication::translate(
            "Reminders", "Время напоминания должно быть от 00:00 до 23:59."));
    // 0 names no day, and any value above 0x7f sets bit 7, which stands for no weekday.
    if (reminder.weekdays == 0 || reminder.weekdays > TReminder::kEveryDay)
        throw RangeError(
            QCoreApplication::translate("Reminders", "Выберите хотя бы один день недели."));
    // The name must be at most kMaxPracticeName UTF-16 units, one plain line, and have no leading
    // or trailing whitespace.
    if (reminder.practice.size() > TReminderList::kMaxPracticeName ||
        !isPlainLine(reminder.practice) || reminder.practice != reminder.practice.trimmed())
        throw RangeError(
            QCoreApplication::translate("Reminders", "Неверное название практики в напоминании."));
}

const TReminder &TReminderList::at(qsizetype index) const
{
    CheckIndex(index);
    return m_items[size_t(index)];
}

void TReminderList::CheckIndex(qsizetype index) const
{
    // The message counts from 1, so index 4 is reported as reminder 5.
    if (index < 0 || index >= Count())
        throw RangeError(QCoreApplication::translate("Reminders", "Нет напоминания с номером %1.")
                             .arg(index + 1));
}

void TReminderList::Add(const TReminder &reminder)
{
    // The cap is checked before the reminder itself, so a full list gives the count message even
    // for an invalid reminder. push_back comes last, so a throw adds nothing.
    if (Count() >= kMaxReminders)
        throw RangeError(
            QCoreApplication::translate("Reminders", "Напоминаний не может быть больше %1.")
                .arg(kMaxReminders));
    CheckReminder(reminder);
    m_items.push_back(reminder);
}

void TReminderList::Replace(qsizetype index, const TReminder &reminder)
{
    CheckIndex(index);
    CheckReminder(reminder);
    m_items[size_t(index)] = reminder;
}

void TReminderList::Remove(qsizetype index)
{
    CheckIndex(index);
    m_items.erase(m_items.begin() + index);
}

// ---- the file -----------------------------------------------------------------------

void TReminderList::ReadFrom(QIODevice &device)
{
    TMyStreamHelper stream(device);
    const qint32 version = stream.hfReadInteger();
    // Only this exact version is read. A wrong version throws a RangeError without the
    // damaged-file prefix.
    if (version != kVersion)
        throw RangeError(
            QCoreApplication::translate("Reminders", "Неверная версия файла напоминаний: %1")
                .arg(version));
    const qint32 count = stream.hfReadInteger();
    if (count < 0 || count > kMaxReminders)
        throw damaged(QCoreApplication::translate("Reminders", "в нём %1 напоминаний.").arg(count));
    // Each reminder takes at least 12 bytes, so a count that the remaining data cannot hold is
    // refused before anything is reserved. For example, 100 reminders need 1200 bytes.
    if (qint64(count) * kMinReminderBytes > device.size() - device.pos())
        throw damaged(QCoreApplication::translate("Reminders", "данные кончаются раньше времени."));
    // Reminders collect here and replace m_items only after the end check, so any throw leaves the
    // list as it was.
    std::vector<TReminder> loaded;
    loaded.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        TReminder reminder;
        reminder.minuteOfDay = stream.hfReadInteger();
        const qint32 weekdays = stream.hfReadInteger();
        // Narrowed to a byte. The comparison below against the 32-bit value catches whatever the
        // narrowing cut off: 257 becomes 1 and is refused.
        reminder.weekdays = quint8(weekdays);
        reminder.practice = stream.hfReadString();
        try {
            if (weekdays != reminder.weekdays)
                throw RangeError(QCoreApplication::translate("Reminders", "неверные дни недели."));
            CheckReminder(reminder);
        } catch (const RangeError &error) {
            throw damaged(QCoreApplication::translate("Reminders", "напоминание %1: %2")
                              .arg(i + 1)
                              .arg(error.text()));
        }
        loaded.push_back(std::move(reminder));
    }
    // Bytes after the last reminder make the whole file damaged.
    if (!device.atEnd())
        throw damaged(QCoreApplication::translate(
            "Reminders", "после последнего напоминания есть лишние данные."));
    m_items = std::move(loaded);
}

void TReminderList::LoadFromBytes(const QByteArray &content)
{
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    ReadFrom(buffer);
}

void TReminderList::LoadFromFile(const QString &fileName)
{
    LoadSettingsFile(fileName, kMaxFileBytes,
                     [this](const QByteArray &content) { LoadFromBytes(content); });
}

QByteArray TReminderList::ToBytes() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TMyStreamHelper stream(buffer);
    stream.hfWriteInteger(kVersion);
    stream.hfWriteInteger(qint32(m_items.size()));
    // Fields go out in the order ReadFrom reads them back.
    for (const TReminder &reminder : m_items) {
        stream.hfWriteInteger(reminder.minuteOfDay);
        stream.hfWriteInteger(reminder.weekdays);
        stream.hfWriteString(reminder.practice);
    }
    return buffer.data();
}

void TReminderList::SaveToFile(const QString &fileName) const
{
    SaveFileAtomically(fileName, ToBytes());
}

TSettingsFileLoad LoadRemindersAtStartUp(TReminderList &reminders, const QString &fileName)
{
    // Gives start-up the size cap, the parser, and the two texts that tell the user what follows a
    // damaged file: no reminders until the first change.
    const TSettingsFileKind kind{
        TReminderList::kMaxFileBytes,
        [&reminders](const QByteArray &content) { reminders.LoadFromBytes(content); },
        QCoreApplication::translate("Reminders", "Напоминаний нет до первого изменения."),
        QCoreApplication::translate("Reminders", "при первом изменении напоминаний")};
    return LoadSettingsFileAtStartUp(fileName, kind);
}
