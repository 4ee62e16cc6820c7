#include "settings/ReadyPractices.h"

#include "shell/FileKinds.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Kept in practices.bin as written here; shown translated while the name is unchanged.
const char *const kReadyNames[] = {
    QT_TRANSLATE_NOOP("ReadyPractices", "Дыхание · 10 мин"),
    QT_TRANSLATE_NOOP("ReadyPractices", "Сканирование тела · 20 мин"),
    QT_TRANSLATE_NOOP("ReadyPractices", "Тихий таймер · 15 мин"),
    QT_TRANSLATE_NOOP("ReadyPractices", "Перед сном"),
};

// What a first start shows in the controls, apart from what each practice sets: the same
// numbers in the hidden fields, so that choosing a practice changes only what it is about.
TOptionsData quietBase(TMedTech technique, qint32 minutes)
{
    TOptionsData options;
    options.FMedInstructor = 0;
    options.FMedTechnique = technique;
    options.FMedLenMin = minutes;
    options.FRemIntTech1Sec = 90;
    options.FRemIntTech3MSec = 100;
    options.FRemIntTech6MSec = 100;
    options.FConcIntSec = 90;
    options.FMusicSubFileNum = -1;
    options.FVolume = 0.5;
    return options;
}

TPractice withBackground(TPractice practice, const QString &background)
{
    practice.options.FPlaySound = true;
    // Found by name when the practice is chosen; the number is the default playlists'.
    practice.options.FBackSoundFileNum = 1;
    practice.backSoundName = background;
    return practice;
}

TPractice breathing()
{
    TPractice practice{
        QString::fromUtf8(kReadyNames[0]), quietBase(TMedTech::mtBreathReminds, 10), {}, {}, {}};
    // A reminder about once a minute: a newcomer's attention wanders often.
    practice.options.FRemIntTech1Sec = 60;
    return withBackground(practice, QStringLiteral("Лес"));
}

TPractice bodyScan()
{
    TPractice practice{
        QString::fromUtf8(kReadyNames[1]), quietBase(TMedTech::mtBodyPartsEnum, 20), {}, {}, {}};
    // Half a minute on each part: one unhurried pass over the whole body in twenty minutes.
    practice.options.FRemIntTech6MSec = 30'000;
    return practice;
}

TPractice silentTimer()
{
    // Only the opening and closing words; whatever bells are set ring as for any practice.
    TPractice practice{
        QString::fromUtf8(kReadyNames[2]), quietBase(TMedTech::mtSilence, 15), {}, {}, {}};
    practice.options.FDoNotPlayIntro = true;
    return practice;
}

TPractice beforeSleep()
{
    TPractice practice{
        QString::fromUtf8(kReadyNames[3]), quietBase(TMedTech::mtSilence, 10), {}, {}, {}};
    // A relaxation read by the instructor, then ten quiet minutes by a brook.
    practice.options.FPlayNidra = true;
    practice.preparationName = QStringLiteral("Ощущения тяжести и лёгкости (11 мин)");
    practice.options.FDoNotPlayIntro = true;
    return withBackground(practice, QStringLiteral("Ручей"));
}

} // namespace

std::vector<TPractice> ReadyPractices()
{
    return {breathing(), bodyScan(), silentTimer(), beforeSleep()};
}

TSettingsFileLoad LoadPracticesOrReadyOnes(TPracticeList &practices, const QString &fileName,
                                           bool &offered)
{
    offered = false;
    const TSettingsFileLoad loaded = LoadPracticesAtStartUp(practices, fileName);
    // Anything under that name, a dangling link too, is the user's.
    if (loaded.fromFile || !loaded.message.isEmpty() ||
        FileKindOf(fileName) != TFileKind::Missing || QFileInfo(fileName).isSymLink())
        return loaded;
    TPracticeList ready;
    for (TPractice &practice : ReadyPractices())
        ready.Add(std::move(practice));
    practices = std::move(ready);
    offered = true;
    return loaded;
}

QString ShownPracticeName(const QString &name)
{
    for (const char *ready : kReadyNames)
        if (name == QString::fromUtf8(ready))
            return QCoreApplication::translate("ReadyPractices", ready);
    return name;
}
