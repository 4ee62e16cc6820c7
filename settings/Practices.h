#pragma once

#include "settings/OptionsData.h"
#include "shell/SettingsFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <vector>

// One saved practice: the window's choices under a name the user gave. The playlists and the
// preparation are kept by name as well, since their numbers move when playlists are edited.
struct TPractice
{
    QString name;
    TOptionsData options;
    // Empty when none was chosen.
    QString preparationName;
    QString musicName;
    QString backSoundName;

    bool operator==(const TPractice &) const = default;
};

// The user's practices in the order the user gave them, kept in practices.bin beside the
// options file. Every change either applies whole or throws RangeError with a Russian text
// that the window can show, and changes nothing.
//
// practices.bin, in the field encoding of the other settings files (shell/StreamHelper.h):
//   int32   version (1; a later version may add fields after each practice's known ones
//           only by raising it, which this program refuses to read)
//   int32   count, 0..kMaxPractices
//   count times:
//     string  name (1..kMaxNameLength UTF-16 units, well formed, unique ignoring case, no
//             control characters, no spaces around it)
//     61 bytes: the options, laid out as options.bin
//     string  preparation playlist's name, empty for none
//     string  music playlist's name, empty for none
//     string  background playlist's name, empty for none
// Nothing follows the last practice. The whole file is at most kMaxFileBytes.
class TPracticeList
{
public:
    static constexpr qint32 kVersion = 1;
    static constexpr qint32 kMaxPractices = 1000;
    static constexpr qint32 kMaxNameLength = 100;
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    const std::vector<TPractice> &Items() const { return m_items; }
    qsizetype Count() const { return qsizetype(m_items.size()); }
    const TPractice &at(qsizetype index) const;
    // The practice of that name, ignoring case; -1 when there is none.
    qsizetype IndexOf(const QString &name) const;

    // The name is taken without spaces around it.
    void Add(TPractice practice);
    // Keeps the name of the practice at `index` and takes the rest from `practice`.
    void ReplaceChoices(qsizetype index, const TPractice &practice);
    void Rename(qsizetype index, const QString &newName);
    void Remove(qsizetype index);
    // Moves the practice one place up (-1) or down (+1); returns its new index.
    qsizetype Move(qsizetype index, int step);

    // Replaces the whole list with the file's; a damaged file throws and changes nothing.
    void LoadFromBytes(const QByteArray &content);
    void LoadFromFile(const QString &fileName);
    QByteArray ToBytes() const;
    // Atomic and checked: a failed save throws FileError and leaves the old file whole.
    void SaveToFile(const QString &fileName) const;

    bool operator==(const TPracticeList &) const = default;

private:
    void CheckIndex(qsizetype index) const;
    // The trimmed name, refused when empty, too long, with control characters or taken by
    // another practice than `self`.
    QString CheckedName(const QString &name, qsizetype self) const;
    void ReadFrom(QIODevice &device);

    std::vector<TPractice> m_items;
};

// Start-up's reading of practices.bin: missing is an empty list said nothing of; damaged is
// reported, copied aside, and the list stays empty until the user changes it.
TSettingsFileLoad LoadPracticesAtStartUp(TPracticeList &practices, const QString &fileName);
