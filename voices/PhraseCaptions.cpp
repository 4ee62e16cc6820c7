/*
 * Builds the captions the program shows for voice recordings: a "captions.tsv" of file-name and
 * words lines in each folder that holds an instructor's phrases or preparations, plus timed WebVTT
 * cues for each preparation recording. LoadPhraseCaptions collects those folders once each, reads
 * every captions file through ReadCaptionsFile and ParseCaptions, then adds the cues. Everything
 * lands in one TPhraseCaptions keyed by folder and file name. Unreadable files and damaged lines
 * are skipped and gathered in a TCaptionsReport, which CaptionsProblemsText turns into a single
 * message.
 */
#include "voices/PhraseCaptions.h"

#include "shell/RegularFileReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <vector>

namespace {

const QString kCaptionsFileName = QStringLiteral("captions.tsv");
// Caps on how many report entries and line numbers are spelled out before the rest are only
// counted.
constexpr int kShownFiles = 5;
constexpr int kShownLines = 5;

std::optional<QString> FromUtf8(QByteArrayView bytes)
{
    // Stateless decoding keeps each line on its own, and any invalid byte sequence sets hasError,
    // so the whole line is dropped instead of shown with replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The file name and the words of one line; nothing when the line is damaged.
std::optional<std::pair<QString, QString>> ParseLine(QByteArrayView line)
{
    // The limit is checked on the raw bytes, before any decoding work.
    if (line.size() > TCaptionsFile::kMaxCaptionLineBytes)
        return std::nullopt;
    const std::optional<QString> text = FromUtf8(line);
    if (!text)
        return std::nullopt;
    // Only the first tab splits the line; later tabs belong to the words, and simplified() turns
    // them into single spaces, so "01.mp3\tBreathe\tin" gives "01.mp3" and "Breathe in".
    const qsizetype tab = text->indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return std::nullopt;
    QString name = text->left(tab).trimmed();
    QString words = text->mid(tab + 1).simplified();
    // A name with a path separator is rejected, so each caption can only name a file directly
    // inside its own folder.
    if (name.isEmpty() || words.isEmpty() || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')))
        return std::nullopt;
    return std::pair(std::move(name), std::move(words));
}

// The phrase lists whose folders may hold captions; preparations come from FNidrasLists and are
// handled separately.
std::vector<const QStringList *> PhraseLists(const TInstructorVoices &v)
{
    return {&v.FRemindersTech1List,
            &v.FRemindersTech2List,
            &v.FRemindersTech3InhalList,
            &v.FRemindersTech3ExhalList,
            &v.FRemindersTech6List,
            &v.FRemindersConcIntSecList,
            &v.FRemindersConcIntSecNotBegList,
            &v.FRemindersConcIntTimeList,
            &v.FRemindersConcIntTimeNotBegList,
            &v.FRemindersConcIntEndList,
            &v.FMedBegsTech1List,
            &v.FMedBegsTech2List,
            &v.FMedBegsTech3List,
            &v.FMedBegsTech4List,
            &v.FMedBegsTech5List,
            &v.FMedBegsTech6List,
            &v.FMedBegsTech7List,
            &v.FMedBegsTech8List,
            &v.FMedBegsQuickList,
            &v.FMedBegsTechConcAddList,
            &v.FMedBegsTechPrepContIntSecList,
            &v.FMedBegsTechPrepContIntTimeList,
            &v.FMedEndsList,
            &v.FMedEndsTech6List};
}

// With 7 lines this gives the plural form listing 1, 2, 3, 4, 5 followed by "и ещё 2"; exactly one
// line takes the singular form.
QString LinesText(const QList<int> &lines)
{
    QStringList shown;
    for (qsizetype i = 0; i < lines.size() && i < kShownLines; ++i)
        shown << QString::number(lines.at(i));
    const QString text =
        (lines.size() == 1 ? QCoreApplication::translate("PhraseCaptions", "строка %1")
                           : QCoreApplication::translate("PhraseCaptions", "строки %1"))
            .arg(shown.join(QStringLiteral(", ")));
    if (lines.size() <= kShownLines)
        return text;
    return QCoreApplication::translate("PhraseCaptions", "%1 и ещё %2")
        .arg(text, QString::number(lines.size() - kShownLines));
}

} // namespace

TCaptionsFile ParseCaptions(const QByteArray &content)
{
    TCaptionsFile parsed;
    QByteArrayView rest(content);
    // A UTF-8 byte order mark is removed only at the very start of the file.
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    int number = 0;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        // Blank and comment lines are counted too, so reported numbers match the lines an editor
        // shows; a trailing \r is chopped so CRLF files parse the same.
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        std::optional<std::pair<QString, QString>> caption = ParseLine(line);
        // On a duplicate name the first line wins and each later one is reported as damaged.
        if (!caption || parsed.captions.contains(caption->first)) {
            parsed.damagedLines << number;
            continue;
        }
        parsed.captions.insert(std::move(caption->first), std::move(caption->second));
    }
    return parsed;
}

TCaptionsFile ReadCaptionsFile(const QString &folder)
{
    const TRegularFileRead read =
        ReadRegularFile(QDir(folder).filePath(kCaptionsFileName), TCaptionsFile::kMaxFileBytes);
    // A folder without a captions file is normal: the result is empty and carries no errorText, so
    // nothing gets reported.
    if (read.status == TRegularFileRead::Status::Missing)
        return {};
    if (!read.ok()) {
        TCaptionsFile unreadable;
        unreadable.errorText = read.errorText;
        return unreadable;
    }
    return ParseCaptions(read.bytes);
}

QString TPhraseCaptions::Caption(const QString &folder, const QString &fileName) const
{
    const auto found = m_byFolder.constFind(folder);
    return found == m_byFolder.cend() ? QString() : found->value(fileName);
}

void TPhraseCaptions::SetFolder(const QString &folder, QHash<QString, QString> captions)
{
    // An empty set removes the folder, so Caption returns an empty string for it, exactly as for a
    // folder never loaded.
    if (captions.isEmpty())
        m_byFolder.remove(folder);
    else
        m_byFolder.insert(folder, std::move(captions));
}

const QList<TWebVttCue> *TPhraseCaptions::Cues(const QString &folder, const QString &fileName) const
{
    // The key is built the same way SetCues builds it; the returned pointer stays valid only until
    // the map changes.
    const auto found = m_cues.constFind(QDir(folder).filePath(fileName));
    return found == m_cues.cend() ? nullptr : &*found;
}

void TPhraseCaptions::SetCues(const QString &recording, QList<TWebVttCue> cues)
{
    // Keyed as Cues() asks: by the folder and the file name the player reports.
    const QFileInfo info(recording);
    // Splitting and rejoining the path makes the key match the one Cues() builds from a folder and
    // file name.
    const QString key = QDir(info.path()).filePath(info.fileName());
    if (cues.isEmpty())
        m_cues.remove(key);
    else
        m_cues.insert(key, std::move(cues));
}

namespace {

void LoadPreparationCues(const TInstructorVoiceSets &voices, TPhraseCaptions &captions,
                         TCaptionsReport &report)
{
    for (const TInstructorVoices &instructor : voices) {
        // An instructor without preparation lists is skipped instead of dereferenced.
        if (!instructor.FNidrasLists)
            continue;
        for (qint32 i = 0; i < instructor.FNidrasLists->flistscount; ++i) {
            for (const QString &recording : instructor.FNidrasLists->at(i).mp3files) {
                const QString path = WebVttPathFor(recording);
                TWebVttFile file = ReadWebVttFile(path);
                // Problems are reported, yet whatever cues were read are still stored; an empty
                // list removes the entry.
                if (!file.errorText.isEmpty())
                    report.unreadableFiles << file.errorText;
                if (!file.damagedLines.isEmpty())
                    report.damagedFiles << QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                                               LinesText(file.damagedLines);
                captions.SetCues(recording, std::move(file.cues));
            }
        }
    }
}

} // namespace

TPhraseCaptions LoadPhraseCaptions(const TInstructorVoiceSets &voices, TCaptionsReport &report)
{
    QStringList folders;
    QSet<QString> seen;
    // The seen set drops repeated folders while the list keeps the order of first appearance, so
    // each captions file is read once.
    const auto addFoldersOf = [&](const QStringList &files) {
        for (const QString &file : files) {
            const QString folder = QFileInfo(file).path();
            if (!seen.contains(folder)) {
                seen.insert(folder);
                folders << folder;
            }
        }
    };
    for (const TInstructorVoices &instructor : voices) {
        for (const QStringList *list : PhraseLists(instructor))
            addFoldersOf(*list);
        if (instructor.FNidrasLists)
            for (qint32 i = 0; i < instructor.FNidrasLists->flistscount; ++i)
                addFoldersOf(instructor.FNidrasLists->at(i).mp3files);
    }
    TPhraseCaptions captions;
    for (const QString &folder : folders) {
        TCaptionsFile file = ReadCaptionsFile(folder);
        const QString shown = QDir::toNativeSeparators(QDir(folder).filePath(kCaptionsFileName));
        if (!file.errorText.isEmpty())
            report.unreadableFiles << file.errorText;
        if (!file.damagedLines.isEmpty())
            report.damagedFiles << shown + QStringLiteral(": ") + LinesText(file.damagedLines);
        captions.SetFolder(folder, std::move(file.captions));
    }
    // Cues go in after the folder captions; they sit in a separate map, so neither load overwrites
    // the other.
    LoadPreparationCues(voices, captions, report);
    return captions;
}

QString CaptionsProblemsText(const TCaptionsReport &report)
{
    QStringList lines = report.unreadableFiles + report.damagedFiles;
    if (lines.isEmpty())
        return {};
    const qsizetype total = lines.size();
    // With 8 problems, the first five are listed and a sixth line says "…и ещё 3."
    if (total > kShownFiles)
        lines =
            lines.first(kShownFiles)
            << QCoreApplication::translate("PhraseCaptions", "…и ещё %1.").arg(total - kShownFiles);
    return QCoreApplication::translate("PhraseCaptions",
                                       "Часть текстов фраз не прочитана: повреждённые строки "
                                       "пропущены, у этих фраз текст не покажется.") +
           QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}
