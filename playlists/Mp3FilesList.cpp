/*
 * Keeps the fixed playlist table consistent: each mutator checks indices or counts against
 * flistscount and kCapacity before writing anything, and marks the collection changed through
 * FChanged. Single-slot access goes through at(), which throws RangeError with a translated
 * message. Folder imports first gather their playlists into a vector and hand it to AppendLists,
 * which writes them only when all fit. Slots past flistscount are reset to empty items whenever
 * the count changes or a playlist is removed.
 */
#include "playlists/Mp3FilesList.h"

#include "shell/Errors.h"
#include "shell/FileEnumeration.h"
#include "shell/Helpers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString kMp3Mask = QStringLiteral("*.mp3");

[[noreturn]] void throwIndexError(qint32 index, qint32 count)
{
    // The valid range is shown as 0..count-1; for a collection of 3 that reads 0..2.
    throw RangeError(QCoreApplication::translate("Mp3FilesList",
                                                 "Номер списка %1 вне допустимых пределов (0..%2).")
                         .arg(index)
                         .arg(count - 1));
}

[[noreturn]] void throwCapacityError()
{
    throw RangeError(QCoreApplication::translate("Mp3FilesList",
                                                 "Слишком много списков: допускается не более %1.")
                         .arg(TMp3FilesList::kCapacity));
}

} // namespace

TMp3FilesList::TMp3FilesList() = default;

TMp3ListItem &TMp3FilesList::at(qint32 index)
{
    if (index < 0 || index >= flistscount)
        throwIndexError(index, flistscount);
    return flists[std::size_t(index)];
}

const TMp3ListItem &TMp3FilesList::at(qint32 index) const
{
    if (index < 0 || index >= flistscount)
        throwIndexError(index, flistscount);
    return flists[std::size_t(index)];
}

void TMp3FilesList::Clear()
{
    SetListsCount(0);
    FChanged = true;
}

void TMp3FilesList::SetListsCount(qint32 newcount)
{
    // The check comes before any slot is touched, so a bad count leaves the collection as it was.
    if (newcount < 0 || newcount > kCapacity)
        throw RangeError(QCoreApplication::translate(
                             "Mp3FilesList", "Недопустимое число списков: %1 (допускается 0..%2).")
                             .arg(newcount)
                             .arg(kCapacity));
    // Slots beyond the new count are emptied too, so that no old file list lingers.
    const qint32 touched = std::max(flistscount, newcount);
    // touched = max(old, new): with 3 playlists and a new count of 1, slots 0..2 are all reset, so
    // even the kept slot comes back empty at volume 1.0.
    for (qint32 i = 0; i < touched; ++i)
        flists[std::size_t(i)] = TMp3ListItem();
    flistscount = newcount;
    FChanged = true;
}

void TMp3FilesList::AddList(const QString &listname)
{
    // The capacity check runs first, so a full table throws before any slot is overwritten.
    if (flistscount >= kCapacity)
        throwCapacityError();
    TMp3ListItem &item = flists[std::size_t(flistscount)];
    item = TMp3ListItem();
    item.name = listname;
    ++flistscount;
    FChanged = true;
}

void TMp3FilesList::AddList(const QString &listname, const QString &searchpath,
                            const QString &extensiontemplate)
{
    // The folder is listed before the capacity check in AddList, so FSkippedFiles reflects this
    // listing even when AddList then throws.
    TFolderFiles found = ListFilesInDir(searchpath, extensiontemplate, false);
    FSkippedFiles = std::move(found.skipped);
    AddList(listname);
    flists[std::size_t(flistscount - 1)].mp3files = std::move(found.files);
}

void TMp3FilesList::DeleteList(qint32 listnum)
{
    // Called only for its range check, so a bad index throws before anything moves.
    at(listnum);
    // Each later playlist moves down one slot: deleting 0 of 3 moves 1 to 0 and 2 to 1, then slot
    // 2 is reset.
    for (qint32 i = listnum; i < flistscount - 1; ++i)
        flists[std::size_t(i)] = std::move(flists[std::size_t(i + 1)]);
    flists[std::size_t(flistscount - 1)] = TMp3ListItem();
    --flistscount;
    FChanged = true;
}

void TMp3FilesList::SwapLists(qint32 listnum1, qint32 listnum2)
{
    // Both indices are checked before the swap; equal indices leave the playlists as they were but
    // still set FChanged.
    std::swap(at(listnum1), at(listnum2));
    FChanged = true;
}

void TMp3FilesList::Assign(const TMp3FilesList &otherlist)
{
    // Self-assignment must skip the copy, because SetListsCount would empty the very slots it is
    // about to copy from; FChanged is set either way.
    if (&otherlist != this) {
        SetListsCount(otherlist.flistscount);
        for (qint32 i = 0; i < otherlist.flistscount; ++i)
            flists[std::size_t(i)] = otherlist.flists[std::size_t(i)];
        // FSkippedFiles is not copied; it describes only this collection's last import.
        FLastBigFolder = otherlist.FLastBigFolder;
        FLastBigFolderReadType = otherlist.FLastBigFolderReadType;
        FLastBigFoldersList = otherlist.FLastBigFoldersList;
    }
    FChanged = true;
}

// Folder imports are all or none: the new playlists are gathered first and added only when
// they all fit.
void TMp3FilesList::AddFromDirAsOneFileEach(const QString &dir, bool withsubfolders)
{
    std::vector<TMp3ListItem> added;
    const TFolderFiles found = ListFilesInDir(dir, kMp3Mask, withsubfolders);
    // Replaced before AppendLists, so it holds this listing even when the import throws.
    FSkippedFiles = found.skipped;
    for (const QString &file : found.files) {
        TMp3ListItem item;
        // The playlist takes the file's name without its folder, e.g. ".../Flat/x.mp3" gives
        // "x.mp3".
        item.name = QFileInfo(file).fileName();
        item.mp3files.append(file);
        added.push_back(std::move(item));
    }
    AppendLists(std::move(added));
}

void TMp3FilesList::AddFromDirWithSepSubFolders(const QString &dir)
{
    std::vector<TMp3ListItem> added;
    FSkippedFiles.clear();
    // A subfolder with no matching file adds no playlist, while the skipped entries of every
    // subfolder are collected together.
    for (const QString &folder : GetDirsInDir(dir, true)) {
        TFolderFiles found = ListFilesInDir(folder, kMp3Mask, false);
        FSkippedFiles += found.skipped;
        if (found.files.isEmpty())
            continue;
        TMp3ListItem item;
        item.name = ExtractLastFolderFromDir(folder);
        item.mp3files = std::move(found.files);
        added.push_back(std::move(item));
    }
    AppendLists(std::move(added));
}

void TMp3FilesList::AppendLists(std::vector<TMp3ListItem> added)
{
    // Compares against the free slots: with 2000 in use and 3 found, 3 > 1 throws and nothing is
    // written.
    if (qsizetype(added.size()) > kCapacity - flistscount)
        throwCapacityError();
    for (TMp3ListItem &item : added)
        flists[std::size_t(flistscount++)] = std::move(item);
    // An import that found nothing leaves FChanged as it was.
    if (!added.empty())
        FChanged = true;
}
