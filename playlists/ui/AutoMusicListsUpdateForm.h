#pragma once

#include "playlists/ui/DialogHooks.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class TMp3FilesList;

// Rebuilds the music collection from the folder most recently added to its history, one
// playlist per subfolder, and saves it.
class TAutoMusicListsUpdateForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAutoMusicListsUpdateForm(QWidget *parent = nullptr);

    // Opens the window (window-modal) and returns at once; `updated` is called once the
    // collection was rebuilt and saved to `muslistfile`. The collection is replaced only after
    // the save succeeded, so on any failure it stays as it was. `muslist` must outlive the
    // window. A window already open is only brought forward.
    void CheckUpdate(TMp3FilesList &muslist, const QString &muslistfile,
                     std::function<void()> updated);

    MessageSink ShowMessage = StandardMessageSink();
    YesNoQuestion ConfirmLoss = StandardLossQuestion();

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QPushButton *Button1;
    QPushButton *Button2;

public slots:
    void Button1Click();
    void Button2Click();

private:
    // What the open window was asked to update.
    struct Request
    {
        TMp3FilesList *muslist = nullptr;
        QString folder;
        QString muslistfile;
        std::function<void()> updated;
    };

    void Finish();
    void Rebuild(const Request &request);
    void SaveRebuilt(const Request &request, TMp3FilesList &rebuilt);

    bool FRes = false;
    Request FRequest;
};
