/*
 * Keeps the user's list of practices and reads and writes it as practices.bin. Every editing
 * method checks first (CheckIndex, CheckedName, the count limit) and only then touches m_items, so
 * a refused change leaves the list as it was. ReadFrom builds a separate list and moves it into
 * *this only after the whole stream has passed its checks. ToBytes writes the same fields in the
 * order ReadFrom reads them.
 */
#include "settings/Practices.h"

#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/StreamHelper.h"

#include <QBuffer>
#include <QCoreApplication>

namespace {

// A name of one unit, the options and three empty names: what a practice takes at least.
constexpr qint64 kMinPracticeBytes = (4 + 2) + TOptionsData::kFileSize + 3 * 4;

// Puts each reading fault under one "file damaged" sentence with the reason after it.
StreamError damaged(const QString &why)
{
    return StreamError(
        QCoreApplication::translate("Practices", "Файл практик повреждён: %1").arg(why));
}

// Other_Control covers tab and line breaks. The Unicode line and paragraph separators fall in
// other categories, so they are checked by name, since they too would split a name.
bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    return false;
}

} // namespace

const TPractice &TPracticeList::at(qsizetype index) const
{
    CheckIndex(index);
    return m_items[size_t(index)];
}

qsizetype TPracticeList::IndexOf(const QString &name) const
{
    // Trimmed, so " Дыхание " finds "Дыхание". Ignoring case here is what makes names unique
    // regardless of case.
    const QString wanted = name.trimmed();
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return qsizetype(i);
    return -1;
}

void TPracticeList::CheckIndex(qsizetype index) const
{
    // The message counts from one: index 4 reports number 5.
    if (index < 0 || index >= Count())
        throw RangeError(
            QCoreApplication::translate("Practices", "Нет практики с номером %1.").arg(index + 1));
}

QString TPracticeList::CheckedName(const QString &name, qsizetype self) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw RangeError(QCoreApplication::translate("Practices", "Введите название практики."));
    // Length is counted in UTF-16 units, so a character outside the Basic Multilingual Plane
    // counts as two.
    if (trimmed.size() > kMaxNameLength)
        throw RangeError(
            QCoreApplication::translate("Practices", "Название практики длиннее %1 знаков.")
                .arg(kMaxNameLength));
    if (hasControlCharacters(trimmed) || !trimmed.isValidUtf16())
        throw RangeError(QCoreApplication::translate(
            "Practices", "Название практики должно быть одной строкой обычного текста."));
    const qsizetype existing = IndexOf(trimmed);
    // `self` lets a rename keep its own name or change only its case. Add and ReadFrom pass -1, so
    // any match is refused.
    if (existing >= 0 && existing != self)
        throw RangeError(QCoreApplication::translate("Practices", "Практика «%1» уже есть.")
                             .arg(m_items[size_t(existing)].name));
    return trimmed;
}

void TPracticeList::Add(TPractice practice)
{
    // Checked before the name, so a full list refuses even a valid name.
    if (Count() >= kMaxPractices)
        throw RangeError(
            QCoreApplication::translate("Practices", "Практик не может быть больше %1.")
                .arg(kMaxPractices));
    practice.name = CheckedName(practice.name, -1);
    m_items.push_back(std::move(practice));
}

void TPracticeList::ReplaceChoices(qsizetype index, const TPractice &practice)
{
    CheckIndex(index);
    TPractice &kept = m_items[size_t(index)];
    // Copied before the assignment, which overwrites it. The name is not checked again, so it
    // stays unique.
    const QString name = kept.name;
    kept = practice;
    kept.name = name;
}

void TPracticeList::Rename(qsizetype index, const QString &newName)
{
    CheckIndex(index);
    m_items[size_t(index)].name = CheckedName(newName, index);
}

void TPracticeList::Remove(qsizetype index)
{
    CheckIndex(index);
    m_items.erase(m_items.begin() + index);
}

qsizetype TPracticeList::Move(qsizetype index, int step)
{
    CheckIndex(index);
    if (step != -1 && step != 1)
        throw RangeError(QCoreApplication::translate(
            "Practices", "Практику можно сдвинуть только на одно место."));
    const qsizetype target = index + step;
    // A step past either end is not an error: the practice stays and its index is returned, as
    // Move(0, -1) returns 0.
    if (target < 0 || target >= Count())
        return index;
    std::swap(m_items[size_t(index)], m_items[size_t(target)]);
    return target;
}

// ---- the file -----------------------------------------------------------------------

void TPracticeList::ReadFrom(QIODevice &device)
{
    TMyStreamHelper stream(device);
    // Any version other than 1 is refused, a later one included.
    const qint32 version = stream.hfReadInteger();
    if (version != kVersion)
        throw RangeError(
            QCoreApplication::translate("Practices", "Неверная версия файла практик: %1")
                .arg(version));
    const qint32 count = stream.hfReadInteger();
    if (count < 0 || count > kMaxPractices)
        throw damaged(QCoreApplication::translate("Practices", "в нём %1 практик.").arg(count));
    // Count is weighed against the bytes left before anything is reserved. Each practice needs at
    // least 79 bytes (6 + 61 + 12), so a count of 1000 needs 79,000; a shorter file fails here.
    if (qint64(count) * kMinPracticeBytes > device.size() - device.pos())
        throw damaged(QCoreApplication::translate("Practices", "данные кончаются раньше времени."));
    // Practices are collected here and replace *this only after every check passes, so a damaged
    // file changes nothing.
    TPracticeList loaded;
    loaded.m_items.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        TPractice practice;
        practice.name = stream.hfReadString();
        try {
            // CheckedName trims, so a different result means spaces around the stored name.
            // Checking against `loaded` catches duplicates among the names read so far. Each error
            // is rewrapped with the practice's number counted from one.
            if (loaded.CheckedName(practice.name, -1) != practice.name)
                throw RangeError(
                    QCoreApplication::translate("Practices", "пробелы вокруг названия."));
        } catch (const RangeError &error) {
            throw damaged(QCoreApplication::translate("Practices", "практика %1: %2")
                              .arg(i + 1)
                              .arg(error.text()));
        }
        practice.options.ReadFrom(device);
        practice.preparationName = stream.hfReadString();
        practice.musicName = stream.hfReadString();
        practice.backSoundName = stream.hfReadString();
        loaded.m_items.push_back(std::move(practice));
    }
    // A file that holds more than the count announced is refused rather than ignored.
    if (!device.atEnd())
        throw damaged(QCoreApplication::translate("Practices",
                                                  "после последней практики есть лишние данные."));
    *this = std::move(loaded);
}

void TPracticeList::LoadFromBytes(const QByteArray &content)
{
    QBuffer buffer;
    buffer.setData(content);
    // Reading from a buffer gives ReadFrom an exact size and position for its remaining-bytes
    // check.
    buffer.open(QIODevice::ReadOnly);
    ReadFrom(buffer);
}

void TPracticeList::LoadFromFile(const QString &fileName)
{
    LoadSettingsFile(fileName, kMaxFileBytes,
                     [this](const QByteArray &content) { LoadFromBytes(content); });
}

QByteArray TPracticeList::ToBytes() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TMyStreamHelper stream(buffer);
    stream.hfWriteInteger(kVersion);
    stream.hfWriteInteger(qint32(m_items.size()));
    for (const TPractice &practice : m_items) {
        stream.hfWriteString(practice.name);
        // Options are written straight to the buffer between the strings, the same place ReadFrom
        // reads them.
        practice.options.WriteTo(buffer);
        stream.hfWriteString(practice.preparationName);
        stream.hfWriteString(practice.musicName);
        stream.hfWriteString(practice.backSoundName);
    }
    return buffer.data();
}

void TPracticeList::SaveToFile(const QString &fileName) const
{
    // The whole content is built in memory before the save starts.
    SaveFileAtomically(fileName, ToBytes());
}

TSettingsFileLoad LoadPracticesAtStartUp(TPracticeList &practices, const QString &fileName)
{
    // Its own texts: an unusable practices file leaves the list empty until the first change, when
    // it is written again.
    const TSettingsFileKind kind{
        TPracticeList::kMaxFileBytes,
        [&practices](const QByteArray &content) { practices.LoadFromBytes(content); },
        QCoreApplication::translate("Practices", "Список практик пуст до первого изменения."),
        QCoreApplication::translate("Practices", "при первом изменении практик")};
    return LoadSettingsFileAtStartUp(fileName, kind);
}
