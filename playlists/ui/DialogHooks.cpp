/*
 * Builds the default values of the dialog hook types. Each lambda forwards its arguments and
 * answer callback to the real dialog or message function. MessageBarSink instead picks, at each
 * call, between a window's message bar and a message box.
 */
#include "playlists/ui/DialogHooks.h"

#include "playlists/ui/Mp3FileDialog.h"
#include "shell/ui/FormHelpers.h"
#include "shell/ui/MessageBar.h"

FileChooser StandardFileChooser()
{
    return [](QWidget *parent, const QString &title, std::function<void(const QString &)> chosen) {
        // The single-file chooser reuses the multi-file dialog with `many` false.
        // OpenMp3FilesDialog calls back only with a non-empty list, so first() always has an
        // element.
        OpenMp3FilesDialog(
            parent, title, false,
            [chosen = std::move(chosen)](const QStringList &files) { chosen(files.first()); });
    };
}

FilesChooser StandardFilesChooser()
{
    return
        [](QWidget *parent, const QString &title, std::function<void(const QStringList &)> chosen) {
            OpenMp3FilesDialog(parent, title, true, std::move(chosen));
        };
}

YesNoQuestion StandardYesNoQuestion()
{
    return [](QWidget *parent, const QString &question, std::function<void(bool)> answered) {
        OpenNesvaraYesNo(parent, question, std::move(answered));
    };
}

YesNoQuestion StandardLossQuestion()
{
    return [](QWidget *parent, const QString &question, std::function<void(bool)> answered) {
        OpenBeforeLosing(parent, question, std::move(answered));
    };
}

MessageSink StandardMessageSink()
{
    return [](QWidget *parent, const QString &text) { ShowNesvaraMessage(parent, text); };
}

MessageSink MessageBarSink(MessageBar &bar)
{
    // The bar is captured by reference, so it must outlive the sink. Visibility is checked at each
    // message, not when the sink is made.
    return [&bar](QWidget *parent, const QString &text) {
        if (bar.window()->isVisible())
            bar.Show(MessageBar::Kind::Information, text);
        else
            ShowNesvaraMessage(parent, text);
    };
}
