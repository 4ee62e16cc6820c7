#pragma once

#include "playlists/ui/DialogHooks.h"

#include <QDialog>
#include <functional>

class MessageBar;
class QComboBox;
class QListWidget;
class QPushButton;

// The folder chooser: a folder, typed, picked from the history or browsed to, and the way
// its files become playlists.
class TChooseFolderForm : public QDialog, public IFolderChooser
{
    Q_OBJECT

public:
    // How the folder becomes playlists; the index in the list is the `extrtype` result.
    enum ImportMode : qint32
    {
        imFolderAsOnePlaylist = 0,
        imEachSubFolder = 1,
        imEachFile = 2,
        imEachFileWithSubFolders = 3,
    };
    static constexpr qint32 kHistoryLimit = 20;

    explicit TChooseFolderForm(QWidget *parent = nullptr);

    // A chooser already open is only brought forward.
    void OpenFolder(QWidget *opener, const QStringList &prevdirs, FolderChosen chosen) override;

    // Opens the directory browser at the typed folder, above this window, and returns at once;
    // `chosen` gets the folder on OK. Replaceable in tests.
    std::function<void(const QString &typed, std::function<void(const QString &)> chosen)>
        ChooseDir;
    // Shows in the window's own message bar unless a test takes the message.
    MessageSink ShowMessage;
    MessageBar &Messages() { return *m_messages; }

    QComboBox *CommonFolderCombo;
    QPushButton *Button10;
    QListWidget *ListBox1;
    QPushButton *Button1;
    QPushButton *Button2;

public slots:
    void Button10Click();
    void Button1Click();
    void Button2Click();

private:
    MessageBar *m_messages = nullptr;
    void Finish();

    bool FRes = false;
    QStringList FPrevDirs;
    FolderChosen FChosen;
};
