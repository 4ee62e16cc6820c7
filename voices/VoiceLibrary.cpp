/*
 * Builds each instructor's recording lists and preparation playlists from one or more library
 * folders that share a layout. Tables pair each relative folder with a member list of
 * TInstructorVoices or a preparation title. loadVoiceLists and loadPreparations walk those tables,
 * and each folder's files come from filesInEveryLibrary, which joins the results of filesInLibrary
 * for each library in turn. filesInLibrary fills gaps in the language folder with Russian files of
 * other names. Every problem found goes into one TVoiceLibraryReport, which the text functions
 * turn into messages.
 */
#include "voices/VoiceLibrary.h"

#include "shell/FileEnumeration.h"
#include "shell/FileKinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace {

// Given to both instructors after loading, since the reset in LoadVoiceLibrary replaces whatever
// VoiceCoef they held.
constexpr double kVoiceCoef = 0.4;

// `folder` is relative, with forward slashes. `list` is a pointer to member, so one loop can fill
// any TInstructorVoices list from a table row.
struct VoiceFolder
{
    const char16_t *folder;
    QStringList TInstructorVoices::*list;
};

struct PreparationFolder
{
    // Kept untranslated in UTF-8. QT_TRANSLATE_NOOP only marks the title for the "Preparations"
    // context, and the playlist is named with this stored text.
    const char *title;
    const char16_t *folder;
};

using V = TInstructorVoices;

// The folders in the order they are read; the order decides the order of the reports.
const VoiceFolder kInstructor0Voices[] = {
    {u"Sounds/Ostrel/RemindsTech1/", &V::FRemindersTech1List},
    {u"Sounds/Ostrel/RemindsTech2/", &V::FRemindersTech2List},
    {u"Sounds/Ostrel/RemindsTech3/Inhals/", &V::FRemindersTech3InhalList},
    {u"Sounds/Ostrel/RemindsTech3/Exhals/", &V::FRemindersTech3ExhalList},
    {u"Sounds/Ostrel/RemindsTech6/", &V::FRemindersTech6List},
    {u"Sounds/Ostrel/RemindsConcTech1/Seconds/", &V::FRemindersConcIntSecList},
    {u"Sounds/Ostrel/RemindsConcTech1/Seconds/More/", &V::FRemindersConcIntSecNotBegList},
    {u"Sounds/Ostrel/RemindsConcTech1/Time/", &V::FRemindersConcIntTimeList},
    {u"Sounds/Ostrel/RemindsConcTech1/Time/More", &V::FRemindersConcIntTimeNotBegList},
    {u"Sounds/Ostrel/EndRemindsConcTech1/", &V::FRemindersConcIntEndList},
    {u"Sounds/Ostrel/MedBegsTech1/", &V::FMedBegsTech1List},
    {u"Sounds/Ostrel/MedBegsTech2/", &V::FMedBegsTech2List},
    {u"Sounds/Ostrel/MedBegsTech3/", &V::FMedBegsTech3List},
    {u"Sounds/Ostrel/MedBegsTech4/", &V::FMedBegsTech4List},
    {u"Sounds/Ostrel/MedBegsTech5/", &V::FMedBegsTech5List},
    {u"Sounds/Ostrel/MedBegsTech6/", &V::FMedBegsTech6List},
    {u"Sounds/Ostrel/MedBegsTech7/", &V::FMedBegsTech7List},
    {u"Sounds/Ostrel/MedBegsTech8/", &V::FMedBegsTech8List},
    {u"Sounds/Ostrel/MedBegQuick/", &V::FMedBegsQuickList},
    {u"Sounds/Ostrel/MedBegsConcAddText/", &V::FMedBegsTechConcAddList},
    // The preparation-period lists are read from the silence introduction's folder.
    {u"Sounds/Ostrel/MedBegsTech8/", &V::FMedBegsTechPrepContIntSecList},
    {u"Sounds/Ostrel/MedBegsTech8/", &V::FMedBegsTechPrepContIntTimeList},
    {u"Sounds/Ostrel/MedEnds/", &V::FMedEndsList},
    // The body-part techniques close with the recordings kept under MedEndsTech5.
    {u"Sounds/Ostrel/MedEndsTech5/", &V::FMedEndsTech6List},
};

// Only these five lists are filled for instructor 1. Its other lists stay as the reset left them.
const VoiceFolder kInstructor1Voices[] = {
    {u"Sounds/Marvane/MedBegsTech1/", &V::FMedBegsTech1List},
    {u"Sounds/Marvane/MedBegsTech8/", &V::FMedBegsTech8List},
    {u"Sounds/Marvane/MedBegQuick/", &V::FMedBegsQuickList},
    {u"Sounds/Marvane/RemindsTech1/", &V::FRemindersTech1List},
    {u"Sounds/Marvane/MedEnds/", &V::FMedEndsList},
};

// The row order is the order in which the playlists are appended to FNidrasLists.
const PreparationFolder kInstructor0Preparations[] = {
    {QT_TRANSLATE_NOOP("Preparations", "Стандартная подготовка к медитации (7 мин.)"),
     u"Sounds/Ostrel/Nidras01/"},
    {QT_TRANSLATE_NOOP("Preparations", "Перечисление частей тела 1 (14 мин.)"),
     u"Sounds/Ostrel/Nidras02/"},
    {QT_TRANSLATE_NOOP("Preparations", "Перечисление частей тела 2 (18 мин.)"),
     u"Sounds/Ostrel/Nidras03/"},
    {QT_TRANSLATE_NOOP("Preparations", "Перечисление частей тела 3 (14 мин.)"),
     u"Sounds/Ostrel/Nidras04/"},
    {QT_TRANSLATE_NOOP("Preparations", "Перечисление частей тела 4 (16 мин.)"),
     u"Sounds/Ostrel/Nidras05/"},
    {QT_TRANSLATE_NOOP("Preparations", "Визуализация 1 (13 мин.)"), u"Sounds/Ostrel/Nidras06/"},
    {QT_TRANSLATE_NOOP("Preparations", "Визуализация 2 (12 мин.)"), u"Sounds/Ostrel/Nidras07/"},
    {QT_TRANSLATE_NOOP("Preparations", "Визуализация 3 (11 мин.)"), u"Sounds/Ostrel/Nidras08/"},
    {QT_TRANSLATE_NOOP("Preparations", "Ощущения тепла и холода 1 (13 мин)"),
     u"Sounds/Ostrel/Nidras09/"},
    {QT_TRANSLATE_NOOP("Preparations", "Ощущения тепла и холода 2 (14 мин)"),
     u"Sounds/Ostrel/Nidras10/"},
    {QT_TRANSLATE_NOOP("Preparations", "Ощущения тяжести и лёгкости (11 мин)"),
     u"Sounds/Ostrel/Nidras11/"},
    {QT_TRANSLATE_NOOP("Preparations", "Разотождествление (12 мин.)"), u"Sounds/Ostrel/Nidras12/"},
};

// The rows follow their title order, not their folder numbers.
const PreparationFolder kInstructor1Preparations[] = {
    {QT_TRANSLATE_NOOP("Preparations", "Перечисление частей тела 1 (13 мин.)"),
     u"Sounds/Marvane/Nidras02/"},
    {QT_TRANSLATE_NOOP("Preparations", "Перечисление частей тела 2 (17 мин.)"),
     u"Sounds/Marvane/Nidras05/"},
    {QT_TRANSLATE_NOOP("Preparations", "Визуализация 1 (12 мин.)"), u"Sounds/Marvane/Nidras01/"},
    {QT_TRANSLATE_NOOP("Preparations", "Визуализация 2 (11 мин.)"), u"Sounds/Marvane/Nidras03/"},
    {QT_TRANSLATE_NOOP("Preparations", "Визуализация 3 (13 мин.)"), u"Sounds/Marvane/Nidras04/"},
    {QT_TRANSLATE_NOOP("Preparations", "Визуализация 4 (13 мин.)"), u"Sounds/Marvane/Nidras07/"},
    {QT_TRANSLATE_NOOP("Preparations", "Визуализация 5 (17 мин.)"), u"Sounds/Marvane/Nidras08/"},
    {QT_TRANSLATE_NOOP("Preparations", "Визуализация 6 (13 мин.)"), u"Sounds/Marvane/Nidras10/"},
    {QT_TRANSLATE_NOOP("Preparations", "Визуализация 7 (12 мин.)"), u"Sounds/Marvane/Nidras11/"},
    {QT_TRANSLATE_NOOP("Preparations", "Визуализация 8 (17 мин.)"), u"Sounds/Marvane/Nidras12/"},
    {QT_TRANSLATE_NOOP("Preparations", "Напряжение и расслабление мышц (11 мин.)"),
     u"Sounds/Marvane/Nidras06/"},
    {QT_TRANSLATE_NOOP("Preparations", "Таинственное путешествие 1 (12 мин.)"),
     u"Sounds/Marvane/Nidras09/"},
    {QT_TRANSLATE_NOOP("Preparations", "Таинственное путешествие 2 (11 мин.)"),
     u"Sounds/Marvane/Nidras13/"},
};

const QString kMp3Mask = QStringLiteral("*.mp3");

QString folderPath(const QString &libraryDir, const char16_t *relative)
{
    // Plain concatenation, so `libraryDir` must end with a separator.
    return libraryDir + QDir::toNativeSeparators(QString::fromUtf16(relative));
}

// The problem message names at most this many empty folders and counts the rest.
constexpr int kShownFolders = 10;

void addOnce(QStringList &list, const QStringList &entries)
{
    // Keeps the first occurrence and its order. A folder read by several rows, such as
    // MedBegsTech8, is then reported once.
    for (const QString &entry : entries)
        if (!list.contains(entry))
            list.append(entry);
}

QString languagePath(const QString &libraryDir, const QString &languageRoot,
                     const char16_t *relative)
{
    static const QString sounds = QStringLiteral("Sounds/");
    QString path = QString::fromUtf16(relative);
    // Inserts the root right after the leading "Sounds/", so "Sounds/<folder>/" with root "en/"
    // becomes "Sounds/en/<folder>/". `relative` must therefore start with "Sounds/".
    path.insert(sounds.size(), languageRoot);
    return libraryDir + QDir::toNativeSeparators(path);
}

// As a folder lists its files; the body parts are named by their place in this order.
bool byFileName(const QString &a, const QString &b)
{
    // Compares only file names, so files from the language and Russian folders interleave. The
    // case-insensitive order decides first, and a case-sensitive comparison breaks ties so two
    // names never compare equal unless identical. For example, "a.mp3" comes before "B.mp3", and
    // "A.mp3" comes before "a.mp3".
    const QString nameA = QFileInfo(a).fileName(), nameB = QFileInfo(b).fileName();
    const int folded = QString::compare(nameA, nameB, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(nameA, nameB, Qt::CaseSensitive) < 0;
}

// One library's recordings of one folder: those in the language's folder and the Russian ones
// it has no file of the same name for, together in name order.
QStringList filesInLibrary(const QString &libraryDir, const char16_t *relative,
                           const QString &languageRoot, bool installed, TVoiceLibraryReport &report)
{
    TFolderFiles russian = ListFilesInDir(folderPath(libraryDir, relative), kMp3Mask, false);
    addOnce(report.skippedFiles, russian.skipped);
    // For Russian nothing is merged, and the listing order is returned as is, unsorted.
    if (languageRoot.isEmpty())
        return russian.files;
    const QString languageFolder = languagePath(libraryDir, languageRoot, relative);
    TFolderFiles own = ListFilesInDir(languageFolder, kMp3Mask, false);
    addOnce(report.skippedFiles, own.skipped);
    // A Russian file whose name appears among these is hidden by the language's recording.
    QSet<QString> names;
    for (const QString &file : std::as_const(own.files))
        names.insert(QFileInfo(file).fileName());
    QStringList files = own.files;
    // Set as soon as one Russian file fills a gap. This includes a language folder that yields no
    // files at all.
    bool russianInstead = false;
    for (const QString &file : std::as_const(russian.files)) {
        if (!names.contains(QFileInfo(file).fileName())) {
            files << file;
            russianInstead = true;
        }
    }
    // Only the last library, the installed one, is reported. A user's library without the language
    // root would otherwise always be listed.
    if (installed && russianInstead)
        addOnce(report.russianInstead, {languageFolder});
    // For example, with own "02.mp3" and Russian "01.mp3", "02.mp3" and "03.mp3", the list is own
    // 02, Russian 01, Russian 03. After sorting it reads 01 (Russian), 02 (own), 03 (Russian).
    std::stable_sort(files.begin(), files.end(), byFileName);
    return files;
}

// The recordings of one folder of the layout, from every library in turn; files that are no
// regular files are noted in the report.
QStringList filesInEveryLibrary(const QStringList &libraryDirs, const char16_t *relative,
                                const QString &languageRoot, TVoiceLibraryReport &report)
{
    QStringList files;
    // The libraries are joined in order without removing equal names. The index test marks the
    // last one as installed.
    for (qsizetype i = 0; i < libraryDirs.size(); ++i)
        files += filesInLibrary(libraryDirs.at(i), relative, languageRoot,
                                i == libraryDirs.size() - 1, report);
    return files;
}

// A voice folder must hold at least one recording in one of the libraries; an empty one is
// reported and loading goes on with the empty list.
QStringList GetFilesInDirSafe(const QStringList &libraryDirs, const char16_t *relative,
                              const QString &languageRoot, TVoiceLibraryReport &report)
{
    QStringList files = filesInEveryLibrary(libraryDirs, relative, languageRoot, report);
    // The folder is reported under the installed library's Russian path, even when a language root
    // is in use.
    if (files.isEmpty())
        addOnce(report.emptyFolders, {folderPath(libraryDirs.last(), relative)});
    return files;
}

template <std::size_t N>
void loadVoiceLists(const QStringList &libraryDirs, const QString &languageRoot,
                    const VoiceFolder (&folders)[N], TInstructorVoices &voices,
                    TVoiceLibraryReport &report)
{
    for (const VoiceFolder &row : folders)
        voices.*row.list = GetFilesInDirSafe(libraryDirs, row.folder, languageRoot, report);
}

// Preparation folders are not checked: an empty one gives a playlist without files.
template <std::size_t N>
void loadPreparations(const QStringList &libraryDirs, const QString &languageRoot,
                      const PreparationFolder (&folders)[N], TMp3FilesList &preparations,
                      TVoiceLibraryReport &report)
{
    for (const PreparationFolder &row : folders) {
        preparations.AddList(QString::fromUtf8(row.title));
        // Relies on AddList appending exactly one list, so index flistscount - 1 is the one just
        // added.
        preparations.at(preparations.flistscount - 1).mp3files =
            filesInEveryLibrary(libraryDirs, row.folder, languageRoot, report);
    }
}

template <std::size_t N> bool titledIn(const QString &title, const PreparationFolder (&folders)[N])
{
    return std::any_of(std::begin(folders), std::end(folders), [&](const PreparationFolder &row) {
        // Compares with the stored Russian text, so a translated title does not match.
        return title == QString::fromUtf8(row.title);
    });
}

} // namespace

bool IsDemoPreparationTitle(const QString &title)
{
    return titledIn(title, kInstructor0Preparations) || titledIn(title, kInstructor1Preparations);
}

QString VoiceLanguageRoot(const QLocale &programLocale)
{
    // Russian recordings sit directly under Sounds, so their root is empty. Any other language
    // gets its code and a slash, for example "en/" for English.
    if (programLocale.language() == QLocale::Russian)
        return {};
    return QLocale::languageToCode(programLocale.language()) + QLatin1Char('/');
}

TVoiceLibraryReport LoadVoiceLibrary(const QStringList &libraryDirs, TInstructorVoiceSets &voices,
                                     const QString &languageRoot)
{
    TVoiceLibraryReport report;
    // Every list is reset before loading, so a reload never keeps files from an earlier library
    // set.
    for (TInstructorVoices &instructor : voices)
        instructor = TInstructorVoices();
    // Instructor 0's lists and preparations load before instructor 1's. This order fixes the order
    // of the report entries.
    loadVoiceLists(libraryDirs, languageRoot, kInstructor0Voices, voices[0], report);
    loadPreparations(libraryDirs, languageRoot, kInstructor0Preparations, *voices[0].FNidrasLists,
                     report);
    loadVoiceLists(libraryDirs, languageRoot, kInstructor1Voices, voices[1], report);
    loadPreparations(libraryDirs, languageRoot, kInstructor1Preparations, *voices[1].FNidrasLists,
                     report);
    for (TInstructorVoices &instructor : voices)
        instructor.VoiceCoef = kVoiceCoef;
    // True when listing the installed library's Sounds/<root> finds no MP3 file. The Russian
    // fallback then applies to every phrase.
    if (!languageRoot.isEmpty() && !libraryDirs.isEmpty())
        report.noLanguageLibrary =
            ListFilesInDir(libraryDirs.last() + QStringLiteral("Sounds/") + languageRoot, kMp3Mask,
                           true)
                .files.isEmpty();
    return report;
}

QString VoiceLibraryProblemsText(const TVoiceLibraryReport &report)
{
    QStringList parts;
    if (!report.emptyFolders.isEmpty()) {
        QStringList shown;
        // For example, with 13 empty folders, 10 are listed, followed by "…и ещё 3.".
        for (qsizetype i = 0; i < report.emptyFolders.size() && i < kShownFolders; ++i)
            shown << QDir::toNativeSeparators(report.emptyFolders.at(i));
        QString text = QCoreApplication::translate(
                           "VoiceLibrary", "В этих папках нет записей голоса (файлов MP3):\n") +
                       shown.join(QLatin1Char('\n'));
        if (report.emptyFolders.size() > kShownFolders)
            text += QCoreApplication::translate("VoiceLibrary", "\n…и ещё %1.")
                        .arg(report.emptyFolders.size() - kShownFolders);
        text += QCoreApplication::translate(
            "VoiceLibrary", "\nМедитация, которой нужны эти фразы, остановится с сообщением "
                            "\"Звуковой файл не найден.\"");
        parts << text;
    }
    if (!report.skippedFiles.isEmpty())
        parts << SkippedFilesText(report.skippedFiles);
    // The sections are separated by a blank line. The result is empty when both lists are empty;
    // the language fallback fields are not part of this message.
    return parts.join(QStringLiteral("\n\n"));
}

QString VoiceLanguageFallbackText(const TVoiceLibraryReport &report)
{
    // A whole missing language library takes precedence over the per-folder fallbacks.
    if (report.noLanguageLibrary)
        return QCoreApplication::translate(
            "VoiceLibrary",
            "Записей голоса на языке программы нет: инструкторы говорят по-русски.");
    if (report.russianInstead.isEmpty())
        return {};
    return QCoreApplication::translate(
        "VoiceLibrary",
        "Не все фразы записаны на языке программы: недостающие прозвучат по-русски.");
}

TVoiceLibraryReport LoadVoiceLibrary(const QString &programDir, TInstructorVoiceSets &voices)
{
    // A single library and no language root give the Russian recordings only.
    return LoadVoiceLibrary(QStringList{programDir}, voices);
}

QStringList FindBellSounds(const QStringList &libraryDirs)
{
    // The map is keyed by file name, so its values come out in name order. The first library to
    // give a name keeps it: a user's "ding.mp3" hides the installed "ding.mp3".
    QMap<QString, QString> byName;
    for (const QString &libraryDir : libraryDirs)
        for (const QString &file :
             ListFilesInDir(folderPath(libraryDir, u"Sounds/Bells/"), kMp3Mask, false).files)
            if (const QString name = QFileInfo(file).fileName(); !byName.contains(name))
                byName.insert(name, file);
    return byName.values();
}
