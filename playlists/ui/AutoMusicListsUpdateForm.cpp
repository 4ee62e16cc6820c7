/*
 * Asks the user to confirm, and then rebuilds the music collection from the last folder in its
 * history. CheckUpdate stores the caller's collection and that folder in FRequest and opens the
 * window without waiting. Every way of closing the window emits finished, which runs Finish.
 * Finish passes the request to Rebuild only when Ok set FRes. Rebuild fills a separate copy and
 * counts the old playlists that would vanish, asking through ConfirmLoss when there are any.
 * SaveRebuilt writes that copy to disk, copies it into the caller's collection, and then calls the
 * callback.
 */
#include "playlists/ui/AutoMusicListsUpdateForm.h"

#include "playlists/Mp3FilesList.h"
#include "shell/Errors.h"
#include "shell/FileKinds.h"
#include "shell/Helpers.h"
#include "shell/ProgramFolders.h"
#include "shell/ui/DialogPlacement.h"
#include "shell/ui/FocusRing.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace {

// Only the most recent folder counts; older entries of the history are never tried.
QString LastUsableFolder(const TMp3FilesList &muslist)
{
    // An empty history yields an empty string, which CheckUpdate reports as "no folder found".
    if (muslist.FLastBigFoldersList.isEmpty())
        return QString();
    const QString folder = muslist.FLastBigFoldersList.last();
    // A recorded folder that no longer exists as a directory is rejected, even if an older entry
    // would still work.
    if (!StringFilled(folder) || !QFileInfo(folder).isDir())
        return QString();
    return folder;
}

// Lets a long path wrap after any separator instead of widening the window.
QString BreakableFolderText(const QString &folder)
{
    // U+200B is invisible but gives the word-wrapping label a break point. "/mnt/music" gets one
    // after each of its two slashes.
    const QChar zeroWidthSpace(0x200B);
    QString text;
    for (const QChar unit : folder) {
        text.append(unit);
        // Backslashes count too, so paths written with either separator can wrap.
        if (unit == QLatin1Char('/') || unit == QLatin1Char('\\'))
            text.append(zeroWidthSpace);
    }
    return text;
}

// The old playlists that have no namesake in the rebuilt collection.
qint32 RemovedPlaylists(const TMp3FilesList &old, const TMp3FilesList &rebuilt)
{
    // Names are matched as a multiset. With old A, A, B and rebuilt A, C, the first A consumes the
    // only rebuilt A. The second A and B find nothing, so 2 are reported removed.
    QStringList kept;
    for (qint32 index = 0; index < rebuilt.flistscount; ++index)
        kept.append(rebuilt.at(index).name);
    qint32 removed = 0;
    for (qint32 index = 0; index < old.flistscount; ++index) {
        // Removing the match stops one rebuilt playlist from standing in for several old ones with
        // the same name.
        const qsizetype found = kept.indexOf(old.at(index).name);
        if (found < 0)
            ++removed;
        else
            kept.removeAt(found);
    }
    return removed;
}

} // namespace

TAutoMusicListsUpdateForm::TAutoMusicListsUpdateForm(QWidget *parent)
    : QDialog(parent), Label1(new QLabel(tr("1. Стереть текущий список плейлистов музыки;"), this)),
      Label2(new QLabel(tr("2. Создать новый список плейлистов из следующего каталога:"), this)),
      Label3(new QLabel(this)),
      Label4(new QLabel(tr("3. Сохранить новый список плейлистов."), this)),
      Button1(new QPushButton(tr("Ок"), this)), Button2(new QPushButton(tr("Отмена"), this))
{
    setWindowTitle(tr("Автообновление списка плейлистов музыки"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Window-modal blocks input only to the parent window chain, not to the whole application.
    setWindowModality(Qt::WindowModal);

    Label3->setWordWrap(true);
    // Plain text, so characters in a folder name are shown literally and never read as markup.
    Label3->setTextFormat(Qt::PlainText);
    Label3->setIndent(16);
    // A word-wrapping label has no firm width of its own. Borrowing Label2's width keeps the
    // folder line from squeezing into a narrow column.
    Label3->setMinimumWidth(Label2->sizeHint().width());

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addWidget(Label4);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The update erases the playlists: Enter and Escape both leave them alone.
    Button2->setDefault(true);

    connect(Button1, &QPushButton::clicked, this, &TAutoMusicListsUpdateForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TAutoMusicListsUpdateForm::Button2Click);
    // finished is emitted for Ok, Cancel, Escape and the close button alike, so Finish is the
    // single place where the outcome is handled.
    connect(this, &QDialog::finished, this, &TAutoMusicListsUpdateForm::Finish);

    InstallFocusRing(this);
    adjustSize();
    PlaceOverParentWhenShown(this);
}

void TAutoMusicListsUpdateForm::CheckUpdate(TMp3FilesList &muslist, const QString &muslistfile,
                                            std::function<void()> updated)
{
    // A second call while the window is open keeps the pending request and ignores the new
    // arguments.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    const QString folder = LastUsableFolder(muslist);
    if (folder.isEmpty()) {
        ShowMessage(this, tr("Не найден последний каталог!"));
        return;
    }
    Label3->setText(BreakableFolderText(folder));
    // The folder text changes from one opening to the next, so the height is fitted again.
    adjustSize();
    Button2->setFocus();
    // Reset so that an Ok from an earlier opening cannot carry over.
    FRes = false;
    // The folder is fixed here, so Rebuild uses it even if the history changes while the window is
    // open.
    FRequest = {&muslist, folder, muslistfile, std::move(updated)};
    // open() returns at once; the work continues in Finish after the window closes.
    open();
}

void TAutoMusicListsUpdateForm::Finish()
{
    // The request is taken out before Rebuild runs, so the window holds no pointer or callback
    // once it has closed.
    const Request request = std::exchange(FRequest, {});
    // A null collection means CheckUpdate never filled the request, so there is nothing to
    // rebuild.
    if (FRes && request.muslist)
        Rebuild(request);
}

// Built in a copy first, and saved before it replaces the collection: if the save fails, the
// caller keeps a collection that matches the file on disk and never offers playlists that do
// not exist. A rebuild that would leave no playlist changes nothing; one that drops playlists
// says how many and lets the user keep the old ones.
void TAutoMusicListsUpdateForm::Rebuild(const Request &request)
{
    auto rebuilt = std::make_shared<TMp3FilesList>();
    try {
        // Starts from a copy of the caller's collection, so whatever Clear leaves in place carries
        // over into the rebuilt one.
        rebuilt->Assign(*request.muslist);
        rebuilt->Clear();
        rebuilt->AddFromDirWithSepSubFolders(request.folder);
        rebuilt->FLastBigFolder = request.folder;
        rebuilt->FLastBigFolderReadType = 0;
    } catch (const NesvaraError &error) {
        ShowMessage(this, error.text());
        return;
    }
    if (rebuilt->flistscount == 0) {
        ShowMessage(this, tr("В каталоге \"%1\" нет подкаталогов с MP3-файлами. "
                             "Списки музыки не изменены.")
                              .arg(request.folder));
        return;
    }
    // Counted against the caller's collection, which is still untouched at this point.
    const qint32 removed = RemovedPlaylists(*request.muslist, *rebuilt);
    if (removed == 0) {
        SaveRebuilt(request, *rebuilt);
        return;
    }
    // The lambda holds a copy of the request and shares ownership of the rebuilt list, so both
    // survive if the answer arrives after Rebuild returns. For example, 2 vanishing out of 5
    // playlists reads "2 из 5".
    ConfirmLoss(this,
                tr("Будет удалено плейлистов: %1 из %2. Продолжить?")
                    .arg(removed)
                    .arg(request.muslist->flistscount),
                [this, request, rebuilt](bool yes) {
                    if (yes)
                        SaveRebuilt(request, *rebuilt);
                });
}

void TAutoMusicListsUpdateForm::SaveRebuilt(const Request &request, TMp3FilesList &rebuilt)
{
    try {
        // A NesvaraError from making the folder or from saving lands in the same handler, before
        // the caller's collection is touched.
        MakeFolderFor(request.muslistfile);
        rebuilt.SaveToFile(request.muslistfile);
        // Reached only after SaveToFile returned without throwing.
        request.muslist->Assign(rebuilt);
        // The collection now matches the file on disk, so it is not marked as unsaved.
        request.muslist->FChanged = false;
    } catch (const NesvaraError &error) {
        ShowMessage(this, error.text());
        return;
    }
    // Skipped files are reported only after a successful save; they do not undo it.
    if (!rebuilt.FSkippedFiles.isEmpty())
        ShowMessage(this, SkippedFilesText(rebuilt.FSkippedFiles));
    // An empty callback is allowed and simply not called.
    if (request.updated)
        request.updated();
}

void TAutoMusicListsUpdateForm::Button1Click()
{
    // FRes is set before close() so that Finish sees the Ok.
    FRes = true;
    close();
}

void TAutoMusicListsUpdateForm::Button2Click()
{
    // Cancel leaves FRes false, as CheckUpdate set it.
    close();
}
