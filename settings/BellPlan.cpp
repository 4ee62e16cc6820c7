/*
 * Reads and writes the bell plan as a versioned binary record, and turns a chain of parts into
 * text and back. LoadFromBytes caps the size, then ReadPlan takes each field through the stream
 * helper in the order WritePlan writes them, checking each value as it arrives. The result goes
 * into a local plan, which replaces the object only after every check and the trailing-byte test
 * pass. LoadFromFile and the start-up loader both end in LoadFromBytes, while SaveToFile goes
 * through ToBytes and WritePlan. MinutesInBounds is shared by the file checks and
 * ParseBellSegments, so typed and stored minutes obey one range.
 */
#include "settings/BellPlan.h"

#include "settings/OptionsLoader.h"

#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/SettingsFile.h"
#include "shell/StreamHelper.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cmath>

namespace {

// True for 1 through 1440 minutes (kMaxMinutes is 24 × 60); 0 and negatives fail.
bool MinutesInBounds(qint32 minutes)
{
    return minutes >= 1 && minutes <= TBellPlan::kMaxMinutes;
}

// Throws when MinutesInBounds rejects a stored minute count, naming the bad value and the upper
// bound in the message.
void CheckMinutes(qint32 minutes)
{
    if (!MinutesInBounds(minutes))
        throw RangeError(
            QCoreApplication::translate(
                "BellPlan", "Файл колокольчиков повреждён: интервал %1 мин. вне пределов 1..%2.")
                .arg(minutes)
                .arg(TBellPlan::kMaxMinutes));
}

// A bell is named by its file name alone: a path would reach outside the bell folders.
QString ReadSoundName(TMyStreamHelper &stream)
{
    const QString name = stream.hfReadString();
    // Besides the 255-character cap, a '/' or an embedded NUL character rejects the name.
    if (name.size() > TBellPlan::kMaxSoundNameLength || name.contains(QLatin1Char('/')) ||
        name.contains(QChar(0)))
        throw RangeError(QCoreApplication::translate(
            "BellPlan", "Файл колокольчиков повреждён: неверное имя звука."));
    return name;
}

TBellInterval ReadInterval(TMyStreamHelper &stream)
{
    const qint32 value = stream.hfReadInteger();
    // The enum runs None = 0 through Segments = 3, so only 0..3 are accepted; a stored 4 throws
    // rather than becoming an unnamed enum value.
    if (value < 0 || value > static_cast<qint32>(TBellInterval::Segments))
        throw RangeError(
            QCoreApplication::translate(
                "BellPlan", "Файл колокольчиков повреждён: неизвестный вид интервала %1.")
                .arg(value));
    return static_cast<TBellInterval>(value);
}

QList<qint32> ReadSegments(TMyStreamHelper &stream)
{
    const qint32 count = stream.hfReadInteger();
    // The count is checked before any part is read, so a huge or negative count fails at once; 0
    // gives an empty list.
    if (count < 0 || count > TBellPlan::kMaxSegments)
        throw RangeError(QCoreApplication::translate(
                             "BellPlan", "Файл колокольчиков повреждён: %1 частей практики.")
                             .arg(count));
    QList<qint32> segments;
    for (qint32 i = 0; i < count; ++i) {
        segments << stream.hfReadInteger();
        // Each part is checked as soon as it is read, so the first out-of-range minute stops the
        // read.
        CheckMinutes(segments.last());
    }
    return segments;
}

// Returns the version the data was written by.
qint32 ReadPlan(QIODevice &device, TBellPlan &plan)
{
    TMyStreamHelper stream(device);
    const qint32 version = stream.hfReadInteger();
    // Versions 0 and below are rejected; any positive version is read, including ones newer than
    // kVersion, whose extra fields are left unread.
    if (version < 1)
        throw RangeError(
            QCoreApplication::translate("BellPlan", "Неверная версия файла колокольчиков: %1")
                .arg(version));
    plan.startBell = stream.hfReadBoolean();
    plan.startSound = ReadSoundName(stream);
    plan.interval = ReadInterval(stream);
    plan.everyMin = stream.hfReadInteger();
    CheckMinutes(plan.everyMin);
    plan.randomMinMin = stream.hfReadInteger();
    CheckMinutes(plan.randomMinMin);
    plan.randomMaxMin = stream.hfReadInteger();
    CheckMinutes(plan.randomMaxMin);
    // Equal bounds such as 10 and 10 pass; a stored 15 followed by 5 throws.
    if (plan.randomMinMin > plan.randomMaxMin)
        throw RangeError(QCoreApplication::translate(
            "BellPlan", "Файл колокольчиков повреждён: нижняя граница интервала больше верхней."));
    plan.segmentsMin = ReadSegments(stream);
    plan.intervalSound = ReadSoundName(stream);
    plan.endBell = stream.hfReadBoolean();
    plan.endSound = ReadSoundName(stream);
    plan.unended = stream.hfReadBoolean();
    // A version 1 record ends here, so voiceless keeps the false it has in the freshly built plan
    // that LoadFromBytes passes in.
    if (version >= 2)
        plan.voiceless = stream.hfReadBoolean();
    return version;
}

// Writes the fields in exactly the order ReadPlan reads them, always stamped with kVersion and
// always including voiceless; reordering either side would misread every saved file.
void WritePlan(QIODevice &device, const TBellPlan &plan)
{
    TMyStreamHelper stream(device);
    stream.hfWriteInteger(TBellPlan::kVersion);
    stream.hfWriteBoolean(plan.startBell);
    stream.hfWriteString(plan.startSound);
    stream.hfWriteInteger(static_cast<qint32>(plan.interval));
    stream.hfWriteInteger(plan.everyMin);
    stream.hfWriteInteger(plan.randomMinMin);
    stream.hfWriteInteger(plan.randomMaxMin);
    // The part count comes before the parts, so ReadSegments knows how many integers follow.
    stream.hfWriteInteger(static_cast<qint32>(plan.segmentsMin.size()));
    for (qint32 minutes : plan.segmentsMin)
        stream.hfWriteInteger(minutes);
    stream.hfWriteString(plan.intervalSound);
    stream.hfWriteBoolean(plan.endBell);
    stream.hfWriteString(plan.endSound);
    stream.hfWriteBoolean(plan.unended);
    stream.hfWriteBoolean(plan.voiceless);
}

} // namespace

void TBellPlan::LoadFromBytes(const QByteArray &content)
{
    // The size cap is checked before any parsing, so an oversized buffer is never walked.
    if (content.size() > kMaxFileBytes)
        throw RangeError(
            QCoreApplication::translate("BellPlan", "Файл колокольчиков слишком велик: %1 байт.")
                .arg(content.size()));
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    // Reading into a separate plan and assigning only at the end means any throw leaves this plan
    // untouched.
    TBellPlan loaded;
    // A file of a version this program knows holds nothing after its fields; only a later
    // one may.
    if (ReadPlan(buffer, loaded) <= kVersion && !buffer.atEnd())
        throw StreamError(QCoreApplication::translate(
            "BellPlan", "Файл колокольчиков повреждён: лишние байты после данных."));
    *this = loaded;
}

void TBellPlan::LoadFromFile(const QString &fileName)
{
    LoadSettingsFile(fileName, kMaxFileBytes,
                     [this](const QByteArray &content) { LoadFromBytes(content); });
}

QByteArray TBellPlan::ToBytes() const
{
    // The buffer starts empty and owns its own array, which data() hands back once WritePlan has
    // filled it.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WritePlan(buffer, *this);
    return buffer.data();
}

void TBellPlan::SaveToFile(const QString &fileName) const
{
    SaveFileAtomically(fileName, ToBytes());
}

qint32 TBellPlan::LengthMin(qint32 chosenMin) const
{
    // Without a non-empty Segments chain, the caller's chosen length is used as is.
    if (!PartsSetLength())
        return chosenMin;
    // At most kMaxSegments parts of kMaxMinutes each: the sum fits.
    qint32 sum = 0;
    // With {25, 5, 25} the sum is 55; the largest possible sum is 64 × 1440 = 92160.
    for (qint32 minutes : segmentsMin)
        sum += minutes;
    return sum;
}

std::optional<QList<qint32>> ParseBellSegments(const QString &text)
{
    // Splitting never yields an empty list: an empty text gives one empty part, whose toInt fails,
    // so empty text returns nullopt.
    const QStringList parts = text.split(QLatin1Char(','));
    // 65 or more parts are refused before any is parsed, the same limit the file reader applies.
    if (parts.size() > TBellPlan::kMaxSegments)
        return std::nullopt;
    QList<qint32> segments;
    for (const QString &part : parts) {
        bool ok = false;
        // trimmed() allows " 25 ", but toInt rejects "25.5" or "25min", as well as an empty part
        // between two commas.
        const qint32 minutes = part.trimmed().toInt(&ok);
        if (!ok || !MinutesInBounds(minutes))
            return std::nullopt;
        segments << minutes;
    }
    return segments;
}

QString FormatBellSegments(const QList<qint32> &segmentsMin)
{
    QStringList parts;
    for (qint32 minutes : segmentsMin)
        parts << QString::number(minutes);
    // {25, 5, 25} becomes "25,5,25" with no spaces; an empty list gives an empty string.
    return parts.join(QLatin1Char(','));
}

TSettingsFileLoad LoadBellPlanAtStartUp(TBellPlan &plan, const QString &fileName)
{
    // The lambda holds plan by reference, and LoadFromBytes replaces it only on success, so
    // content that fails to load leaves the caller's plan as it was.
    return LoadSettingsFileAtStartUp(
        fileName, SettingsFileKind(TBellPlan::kMaxFileBytes, [&plan](const QByteArray &content) {
            plan.LoadFromBytes(content);
        }));
}
