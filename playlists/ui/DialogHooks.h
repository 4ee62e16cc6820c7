#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class MessageBar;
class QWidget;

// The standard dialogs that the playlist windows open, as replaceable functions so that
// tests can answer them without a user. Each opens its dialog and returns at once; the
// answer comes later through the function it was given, never once `parent` is gone.

// Asks for one file; `chosen` gets its full name. Nothing comes when the user cancels.
using FileChooser = std::function<void(QWidget *parent, const QString &title,
                                       std::function<void(const QString &)> chosen)>;
// Asks for any number of files in one dialog; `chosen` gets their full names in the order
// chosen. Nothing comes when the user cancels.
using FilesChooser = std::function<void(QWidget *parent, const QString &title,
                                        std::function<void(const QStringList &)> chosen)>;
// Asks a Yes/No question; `answered` gets true on Yes.
using YesNoQuestion = std::function<void(QWidget *parent, const QString &question,
                                         std::function<void(bool)> answered)>;
// Shows a message; nothing to answer.
using MessageSink = std::function<void(QWidget *parent, const QString &text)>;

// The real ones: the open-file dialog for MP3 files and the "Nesvara" questions and message
// boxes.
FileChooser StandardFileChooser();
FilesChooser StandardFilesChooser();
YesNoQuestion StandardYesNoQuestion();
// The question before playlists are deleted: its default answer is "Нет".
YesNoQuestion StandardLossQuestion();
MessageSink StandardMessageSink();
// In the window's own message bar; a message box while that window is hidden, so that
// nothing told is lost.
MessageSink MessageBarSink(MessageBar &bar);

// What the playlist editor needs from the folder chooser.
class IFolderChooser
{
public:
    // The chosen folder with a trailing separator, the import mode (-1 when none is
    // selected) and the folder history `prevdirs` with that folder added.
    using FolderChosen =
        std::function<void(const QString &dir, qint32 extrtype, const QStringList &prevdirs)>;

    virtual ~IFolderChooser() = default;
    // Opens the chooser above `opener`, the window that asks, and returns at once; `chosen`
    // is called on OK only.
    virtual void OpenFolder(QWidget *opener, const QStringList &prevdirs, FolderChosen chosen) = 0;
};
