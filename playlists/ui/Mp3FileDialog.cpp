/*
 * Opens the program's MP3 open-file dialog without blocking and remembers the folder of the last
 * accepted choice. The remembered folder lasts for the rest of the run, so every later dialog
 * starts there. Mp3DialogFolder picks the start folder and NewMp3FileDialog builds the dialog.
 * OpenMp3FilesDialog shows it, records the folder and forwards the files.
 */
#include "playlists/ui/Mp3FileDialog.h"

#include "shell/ui/RussianFileDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString &LastFolder()
{
    // A function-local static, shared by every dialog of the run.
    static QString folder;
    return folder;
}

} // namespace

QString Mp3DialogFolder()
{
    // Checked with isDir each time, so a remembered folder that has since been removed falls back
    // to the music or home folder.
    if (QFileInfo(LastFolder()).isDir())
        return LastFolder();
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return QFileInfo(music).isDir() ? music : QDir::homePath();
}

QFileDialog *NewMp3FileDialog(QWidget *parent, const QString &title, bool many)
{
    return NewRussianFileDialog(
        parent, title, Mp3DialogFolder(),
        QCoreApplication::translate("Mp3FileDialog", "Файлы MP3 (*.mp3 *.MP3);;Все файлы (*)"),
        QFileDialog::AcceptOpen, many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

void OpenMp3FilesDialog(QWidget *parent, const QString &title, bool many,
                        std::function<void(const QStringList &)> chosen)
{
    QFileDialog *dialog = NewMp3FileDialog(parent, title, many);
    // The dialog deletes itself after it closes. Because the dialog is also the connection's
    // context, the lambda goes with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, chosen = std::move(chosen)](int result) {
                         // Read inside finished, before the dialog deletes itself.
                         const QStringList files = dialog->selectedFiles();
                         if (result != QDialog::Accepted || files.isEmpty())
                             return;
                         // The folder is remembered only on an accepted choice; a cancel leaves it
                         // as it was.
                         LastFolder() = QFileInfo(files.first()).path();
                         chosen(files);
                     });
    // open() shows the dialog window-modal and returns immediately; the answer arrives in the
    // finished handler.
    dialog->open();
}
