#pragma once

#include "shell/SettingsFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <optional>

// When the interval bells ring between the start bell and the end bell.
enum class TBellInterval : quint8
{
    None,
    // Every `everyMin` minutes.
    Every,
    // Each gap drawn anew between `randomMinMin` and `randomMaxMin` minutes.
    Random,
    // At each boundary of a chain of parts, such as 25 minutes sitting, 5 walking, 25 sitting.
    Segments,
};

// The bells of a practice and whether it has a set end. Kept in bells.bin beside the options
// file: the version, then the fields in this order. A later version may add fields after the
// known ones; a version 1 file ends before `voiceless`, which then stays off. Bell sounds are named
// by file name, so that a bell found in another library folder after a move still answers.
struct TBellPlan
{
    bool startBell = false;
    QString startSound;
    TBellInterval interval = TBellInterval::None;
    qint32 everyMin = 10;
    qint32 randomMinMin = 5;
    qint32 randomMaxMin = 15;
    QList<qint32> segmentsMin;
    QString intervalSound;
    bool endBell = false;
    QString endSound;
    // "без ограничения": the main part plays until Stop.
    bool unended = false;
    // "Просто тишина" runs with no voice at all: no introduction, no closing phrase; only the
    // bells mark it. Version 2.
    bool voiceless = false;

    static constexpr qint32 kVersion = 2;
    static constexpr qint32 kMaxMinutes = 24 * 60;
    static constexpr qint32 kMaxSegments = 64;
    static constexpr qint32 kMaxSoundNameLength = 255;
    static constexpr qint64 kMaxFileBytes = 64 * 1024;

    // Whether any bell rings at all.
    bool AnyBell() const { return startBell || endBell || interval != TBellInterval::None; }
    // Whether the chain of parts sets the meditation's length.
    bool PartsSetLength() const
    {
        return interval == TBellInterval::Segments && !segmentsMin.isEmpty();
    }
    // The meditation's length in minutes: the parts' sum when they set it, else `chosenMin`.
    qint32 LengthMin(qint32 chosenMin) const;

    // Replaces every field with the content. Content that is cut short, holds a value out of
    // its bounds or names no version this program knows throws and changes nothing.
    void LoadFromBytes(const QByteArray &content);
    // The same for the file; only a regular file of at most kMaxFileBytes is read.
    void LoadFromFile(const QString &fileName);
    // Writes atomically, every write checked: a failed save throws and keeps the old file.
    void SaveToFile(const QString &fileName) const;
    QByteArray ToBytes() const;

    bool operator==(const TBellPlan &) const = default;
};

// "25,5,25" <-> {25, 5, 25}. Empty when the text is no list of whole minutes within bounds
// (blanks around the numbers are allowed).
std::optional<QList<qint32>> ParseBellSegments(const QString &text);
QString FormatBellSegments(const QList<qint32> &segmentsMin);

// Start-up's reading of bells.bin: a missing file leaves the plan as it is; one that cannot
// be used leaves it too, and is copied aside as bells.bin.bak and reported.
TSettingsFileLoad LoadBellPlanAtStartUp(TBellPlan &plan, const QString &fileName);
