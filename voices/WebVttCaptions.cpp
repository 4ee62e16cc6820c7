/*
 * Parses WebVTT caption files into cues with millisecond times and plain text, and finds which cue
 * shows at a playback position. ParseWebVtt drops a leading byte order mark, splits the bytes into
 * numbered lines and checks the header. It then cuts the rest into blocks separated by blank
 * lines; TakeBlock turns each into a cue or records its first line number as damaged. The cues end
 * sorted by start. ReadWebVttFile adds a size-limited regular-file read, and CueTextAt and
 * NextCueChangeMs depend on the cues being sorted by start.
 */
#include "voices/WebVttCaptions.h"

#include "shell/RegularFileReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

namespace {

struct Line
{
    // A view into the parsed content, valid only while those bytes live.
    QByteArrayView text;
    int number = 0;
};

// Lines end with LF, CRLF or a lone CR.
std::vector<Line> SplitLines(QByteArrayView rest)
{
    std::vector<Line> lines;
    // Numbering starts at 1, counted after any byte order mark. For "a\r\nb\rc\n", CRLF counts as
    // one ending and the final ending adds no empty line, giving "a" (1), "b" (2) and "c" (3).
    int number = 0;
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest.at(end) != '\n' && rest.at(end) != '\r')
            ++end;
        lines.push_back({rest.first(end), ++number});
        if (end < rest.size() && rest.at(end) == '\r' && end + 1 < rest.size() &&
            rest.at(end + 1) == '\n')
            ++end;
        rest = end < rest.size() ? rest.sliced(end + 1) : QByteArrayView();
    }
    return lines;
}

bool StartsWord(QByteArrayView line, QByteArrayView word)
{
    // The word must end the line or be followed by a space or tab. "WEBVTT - title" passes;
    // "WEBVTTX" does not.
    return line.startsWith(word) && (line.size() == word.size() || line.at(word.size()) == ' ' ||
                                     line.at(word.size()) == '\t');
}

// "hh:mm:ss.ttt" or "mm:ss.ttt"; hours of any two to five digits.
std::optional<quint64> ParseTimestamp(QByteArrayView text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(\\d{2,5}):)?([0-5]\\d):([0-5]\\d)\\.(\\d{3})$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return std::nullopt;
    // For example, "01:02:03.456" gives ((1*60+2)*60+3)*1000+456 = 3723456 ms. Minutes and seconds
    // above 59 are already rejected by the pattern.
    const quint64 hours = match.capturedView(1).isEmpty() ? 0 : match.capturedView(1).toULongLong();
    return ((hours * 60 + match.capturedView(2).toULongLong()) * 60 +
            match.capturedView(3).toULongLong()) *
               1000 +
           match.capturedView(4).toULongLong();
}

// "00:01.000 --> 00:04.000 align:start": the start and the end, or nothing.
std::optional<std::pair<quint64, quint64>> ParseTiming(QByteArrayView line)
{
    const qsizetype arrow = line.indexOf("-->");
    if (arrow < 0)
        return std::nullopt;
    // Cue settings after the end time are cut at the first space or tab. "00:04.000 align:start"
    // leaves "00:04.000".
    QByteArrayView end = line.sliced(arrow + 3).trimmed();
    for (qsizetype i = 0; i < end.size(); ++i)
        if (end.at(i) == ' ' || end.at(i) == '\t') {
            end = end.first(i);
            break;
        }
    const std::optional<quint64> startMs = ParseTimestamp(line.first(arrow).trimmed());
    const std::optional<quint64> endMs = ParseTimestamp(end);
    // A cue that ends at or before its start is rejected, which makes the whole block damaged.
    if (!startMs || !endMs || *endMs <= *startMs)
        return std::nullopt;
    return std::pair(*startMs, *endMs);
}

// The cue's text as shown: tags (voices, italics, inner timestamps) out, entities decoded,
// lines joined.
QString ShownText(const QString &payload)
{
    // The trailing `$` also removes an unclosed "<" through the end of the text.
    static const QRegularExpression tags(QStringLiteral("<[^>]*(>|$)"));
    QString text = payload;
    text.remove(tags);
    static const std::pair<const char *, const char16_t *> entities[] =
        {
            {"&lt;", u"<"},   {"&gt;", u">"},  {"&nbsp;", u"\u00A0"},
            {"&lrm;", u""},   {"&rlm;", u""},  {"&quot;", u"\""},
            {"&apos;", u"'"}, {"&amp;", u"&"}, // last, so that "&amp;lt;" stays "&lt;"
        };
    for (const auto &[entity, character] : entities)
        text.replace(QLatin1String(entity), QString::fromUtf16(character));
    // Simplifying turns the line breaks between payload lines into single spaces and collapses
    // runs of whitespace.
    return text.simplified();
}

std::optional<QString> FromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // Any invalid UTF-8 sequence rejects the whole payload.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool IsHeader(QByteArrayView line)
{
    return StartsWord(line, "WEBVTT");
}

// A block that holds no cue: a comment, a style sheet or a region's definition.
bool IsSkippedBlock(QByteArrayView first)
{
    return !first.contains("-->") &&
           (StartsWord(first, "NOTE") || StartsWord(first, "STYLE") || StartsWord(first, "REGION"));
}

// One block of lines between blank lines: a cue (with an optional identifier line before its
// times), or damaged.
void TakeBlock(const std::vector<Line> &block, TWebVttFile &parsed)
{
    // Comment, style and region blocks are skipped without being counted as damaged.
    if (IsSkippedBlock(block.front().text))
        return;
    // A first line without an arrow is taken as the cue's identifier, with the times on the second
    // line. A one-line block of that kind has no times and is damaged.
    const std::size_t timing = block.front().text.contains("-->") ? 0 : 1;
    const std::optional<std::pair<quint64, quint64>> times =
        timing < block.size() ? ParseTiming(block[timing].text) : std::nullopt;
    QByteArray payload;
    for (std::size_t i = timing + 1; i < block.size(); ++i) {
        if (!payload.isEmpty())
            payload += '\n';
        payload += block[i].text;
    }
    const std::optional<QString> text =
        payload.size() <= TWebVttFile::kMaxCueTextBytes ? FromUtf8(payload) : std::nullopt;
    // Once kMaxCues cues are stored, every further cue block is recorded as damaged.
    if (!times || !text || parsed.cues.size() >= TWebVttFile::kMaxCues) {
        parsed.damagedLines << block.front().number;
        return;
    }
    QString shown = ShownText(*text);
    // A cue whose text is empty after the tags are removed is dropped without being recorded as
    // damaged.
    if (!shown.isEmpty())
        parsed.cues.append({times->first, times->second, std::move(shown)});
}

} // namespace

TWebVttFile ParseWebVtt(const QByteArray &content)
{
    TWebVttFile parsed;
    QByteArrayView rest(content);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    const std::vector<Line> lines = SplitLines(rest);
    // Empty content, or a first line that is not the header, yields only errorText and no cues.
    if (lines.empty() || !IsHeader(lines.front().text)) {
        parsed.errorText = QCoreApplication::translate(
            "WebVtt", "это не файл WebVTT: в первой строке нет \"WEBVTT\"");
        return parsed;
    }
    std::size_t i = 0;
    // The header's own block ends at the first blank line.
    while (i < lines.size() && !lines[i].text.trimmed().isEmpty())
        ++i;
    std::vector<Line> block;
    // The loop runs one step past the last line so the final block is taken even without a
    // trailing blank line.
    for (; i <= lines.size(); ++i) {
        if (i == lines.size() || lines[i].text.trimmed().isEmpty()) {
            if (!block.empty())
                TakeBlock(block, parsed);
            block.clear();
        } else {
            block.push_back(lines[i]);
        }
    }
    // The stable sort keeps the file order of cues with equal starts.
    std::stable_sort(
        parsed.cues.begin(), parsed.cues.end(),
        [](const TWebVttCue &a, const TWebVttCue &b) { return a.startMs < b.startMs; });
    return parsed;
}

TWebVttFile ReadWebVttFile(const QString &path)
{
    const TRegularFileRead read = ReadRegularFile(path, TWebVttFile::kMaxFileBytes);
    // A missing file is not an error: it gives an empty result with no errorText.
    if (read.status == TRegularFileRead::Status::Missing)
        return {};
    if (!read.ok()) {
        TWebVttFile unreadable;
        unreadable.errorText = read.errorText;
        return unreadable;
    }
    TWebVttFile parsed = ParseWebVtt(read.bytes);
    // Only parse errors get the path prefix. A read error's text is passed on as the reader gave
    // it.
    if (!parsed.errorText.isEmpty())
        parsed.errorText = QDir::toNativeSeparators(path) + QStringLiteral(": ") + parsed.errorText;
    return parsed;
}

QString WebVttPathFor(const QString &recording)
{
    const QFileInfo info(recording);
    // The name up to its last dot is kept, so "x.y.mp3" maps to "x.y.vtt" in the same folder.
    return QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".vtt"));
}

QString CueTextAt(const QList<TWebVttCue> &cues, quint64 positionMs)
{
    const TWebVttCue *shown = nullptr;
    for (const TWebVttCue &cue : cues) {
        // The cues are sorted by start, so the first cue that starts later ends the search.
        if (cue.startMs > positionMs)
            break;
        // Ends are exclusive. Among overlapping cues the later-starting one wins: with [0,4000)
        // and [2000,6000) at 3000, the second shows, and at 4000 the first no longer does.
        if (positionMs < cue.endMs)
            shown = &cue;
    }
    return shown ? shown->text : QString();
}

std::optional<quint64> NextCueChangeMs(const QList<TWebVttCue> &cues, quint64 positionMs)
{
    std::optional<quint64> next;
    // Keeps the smallest time strictly after the position.
    const auto consider = [&](quint64 at) {
        if (at > positionMs && (!next || at < *next))
            next = at;
    };
    // Candidates are the ends of cues that started by the position, plus the first later start.
    // With [1000,4000) and [5000,8000) at 2000, the result is 4000. At 9000 no time lies ahead, so
    // the result is null.
    for (const TWebVttCue &cue : cues) {
        if (cue.startMs > positionMs) {
            consider(cue.startMs);
            break;
        }
        consider(cue.endMs);
    }
    return next;
}
