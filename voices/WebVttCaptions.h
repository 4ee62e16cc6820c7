#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The words of a long recording (a preparation) as they are spoken: `X.vtt` beside `X.mp3`,
// a WebVTT file in UTF-8. Read are the "WEBVTT" header, the cues' times (hh:mm:ss.ttt or
// mm:ss.ttt; settings after the end time are passed over) and their text, with its tags taken
// out and the usual entities decoded; NOTE, STYLE and REGION blocks are passed over.
//
// A cue is damaged, and skipped, when its times cannot be read or it ends before it starts,
// when its text is not UTF-8 or longer than kMaxCueTextBytes, or after kMaxCues cues. A cue
// without text is passed over. Cues may overlap: the one that began last is shown.
struct TWebVttCue
{
    quint64 startMs = 0;
    quint64 endMs = 0;
    QString text;

    bool operator==(const TWebVttCue &) const = default;
};

struct TWebVttFile
{
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr qsizetype kMaxCueTextBytes = 4096;
    static constexpr int kMaxCues = 20000;

    // By start time; cues that start together keep the file's order.
    QList<TWebVttCue> cues;
    // Line numbers (from 1) where the damaged cues begin.
    QList<int> damagedLines;
    // Why the file was not read at all (no WEBVTT header, too large, no regular file,
    // unreadable); empty when it was read or is missing.
    QString errorText;
};

TWebVttFile ParseWebVtt(const QByteArray &content);
// Reads the file at `path`: only a regular file, and no more than kMaxFileBytes. A missing
// file gives no cues and no fault.
TWebVttFile ReadWebVttFile(const QString &path);
// Where the cues of `recording` are: the same path with ".vtt" for its extension.
QString WebVttPathFor(const QString &recording);

// The text shown at `positionMs`; empty between cues.
QString CueTextAt(const QList<TWebVttCue> &cues, quint64 positionMs);
// The first time after `positionMs` at which the text shown may change; none after the last
// cue ends.
std::optional<quint64> NextCueChangeMs(const QList<TWebVttCue> &cues, quint64 positionMs);
