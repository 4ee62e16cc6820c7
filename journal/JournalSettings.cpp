/*
 * Reads and writes the journal's settings as a JSON object. The known keys are checked strictly;
 * other keys are kept aside and written back unchanged. Saving goes through the atomic save.
 * Loading at start-up uses the program's shared settings-file routine with this file's size limit
 * and texts.
 */
#include "journal/JournalSettings.h"

#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace {

const QString kDayStart = QStringLiteral("dayStartMinutes");
const QString kShowStreak = QStringLiteral("showStreak");
const QString kDailyGoal = QStringLiteral("dailyGoalMinutes");

// A whole number within [lowest, highest]; a missing key keeps `fallback`.
int readMinutes(const QJsonObject &object, const QString &key, int lowest, int highest,
                int fallback)
{
    if (!object.contains(key))
        return fallback;
    const QJsonValue value = object.value(key);
    // JSON numbers reach Qt as doubles: 240 passes, while 240.5, "240" or a value past `highest`
    // throws.
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < lowest || number > highest || number != std::floor(number))
        throw RangeError(
            QCoreApplication::translate(
                "JournalSettings", "Недопустимое значение «%1»: ожидается целое число от %2 до %3.")
                .arg(key)
                .arg(lowest)
                .arg(highest));
    return int(number);
}

} // namespace

QString JournalSettings::PathIn(const QString &journalFolder)
{
    return QDir(journalFolder).filePath(FileName());
}

void JournalSettings::LoadFromBytes(const QByteArray &content)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw StreamError(QCoreApplication::translate(
            "JournalSettings", "Файл настроек дневника повреждён: это не объект JSON."));
    const QJsonObject object = document.object();
    // Built in a fresh value and assigned only at the end, so a throw changes nothing. A missing
    // key therefore takes the default, not the current value.
    JournalSettings loaded;
    // Copying the whole object and then removing the three known keys leaves only the keys this
    // version does not know.
    loaded.laterKeys = object;
    for (const QString &known : {kDayStart, kShowStreak, kDailyGoal})
        loaded.laterKeys.remove(known);
    loaded.dayStartMinutes =
        readMinutes(object, kDayStart, 0, kLatestDayStartMinutes, loaded.dayStartMinutes);
    loaded.dailyGoalMinutes =
        readMinutes(object, kDailyGoal, 0, kLargestDailyGoalMinutes, loaded.dailyGoalMinutes);
    // A missing showStreak keeps the default; any non-boolean value, even 1 or "true", throws.
    if (object.contains(kShowStreak)) {
        if (!object.value(kShowStreak).isBool())
            throw RangeError(
                QCoreApplication::translate("JournalSettings",
                                            "Недопустимое значение «%1»: ожидается true или false.")
                    .arg(kShowStreak));
        loaded.showStreak = object.value(kShowStreak).toBool();
    }
    *this = loaded;
}

QByteArray JournalSettings::ToBytes() const
{
    // Unknown keys go in first and the known ones then overwrite them, so the file always holds
    // all three known keys with their current values.
    QJsonObject object = laterKeys;
    object.insert(kDayStart, dayStartMinutes);
    object.insert(kShowStreak, showStreak);
    object.insert(kDailyGoal, dailyGoalMinutes);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void JournalSettings::SaveToFile(const QString &fileName) const
{
    SaveFileAtomically(fileName, ToBytes());
}

TSettingsFileLoad LoadJournalSettings(const QString &journalFolder, JournalSettings &settings)
{
    // The parser fills `settings` in place; LoadFromBytes assigns only after every check, so a
    // damaged file leaves the settings as they were.
    const TSettingsFileKind kind{
        JournalSettings::kMaxFileBytes,
        [&settings](const QByteArray &content) { settings.LoadFromBytes(content); },
        QCoreApplication::translate("JournalSettings",
                                    "Дневник считает дни по настройкам по умолчанию."),
        QCoreApplication::translate("JournalSettings",
                                    "при следующем изменении настроек дневника")};
    return LoadSettingsFileAtStartUp(JournalSettings::PathIn(journalFolder), kind);
}
