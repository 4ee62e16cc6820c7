#pragma once

#include "playlists/ui/DialogHooks.h"
#include "settings/BellPlan.h"
#include "settings/Practices.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Мои практики": the saved practices in the user's order, each with a line that tells what
// it plays. The window's choices are saved under a name, a practice is chosen (the window
// then shows it) or started, renamed in the list, deleted or moved. Every change is saved to
// the practices file at once; a change that is refused or cannot be saved is told in the
// dialog and changes nothing.
class TPracticesDialog : public QDialog
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The window's choices now, as a practice of that name.
        std::function<TPractice(const QString &name)> currentChoices;
        // Shows the chosen practice in the window.
        std::function<void(const TPractice &practice)> choose;
        // The bells the practices play with, for their summaries; unset or throwing, the
        // summaries leave the bells out.
        std::function<TBellPlan()> bells;
        // Before a practice is replaced or deleted; answers true on Yes.
        YesNoQuestion confirm = StandardLossQuestion();
    };

    TPracticesDialog(TPracticeList &practices, QString fileName, Hooks hooks,
                     QWidget *parent = nullptr);

    // Shows the list as it is now, the selection on the first practice, above the parent
    // window, and returns at once.
    void Open();

    // Handlers, callable directly (tests) and wired to the controls.
    void SaveCurrentClick();
    void ChooseClick();
    // Chooses the practice, closes and asks the window to start it (startRequested).
    void StartClick();
    // Opens the selected name for editing in the list; the edit is kept when it is taken.
    void RenameClick();
    void DeleteClick();
    void MoveClick(int step);

    QListWidget *PracticesList = nullptr;
    QLineEdit *NameEdit = nullptr;
    QPushButton *SaveCurrentButton = nullptr;
    QPushButton *StartButton = nullptr;
    QPushButton *ChooseButton = nullptr;
    QPushButton *RenameButton = nullptr;
    QPushButton *DeleteButton = nullptr;
    QPushButton *UpButton = nullptr;
    QPushButton *DownButton = nullptr;
    QPushButton *CloseButton = nullptr;
    // What the last action could not do; empty when it did.
    QLabel *StatusLabel = nullptr;

signals:
    // A practice was chosen to start at once: the window shows it already.
    void startRequested();

private:
    void SaveCurrentAs(const QString &name);
    void BuildControls();
    void ConnectHandlers();
    // Applies `change` to a copy, saves the copy and only then keeps it; selects the row
    // `change` returns. A refusal or a failed save is told and the list stays as it was.
    void Change(const std::function<qsizetype(TPracticeList &)> &change);
    // The same without showing the list afresh: the row to select, or none when refused.
    std::optional<qsizetype> Kept(const std::function<qsizetype(TPracticeList &)> &change);
    // The name typed into the list's item: kept when the list takes it, else taken back.
    void NameEditedInList(class QListWidgetItem *item);
    void ShowName(qsizetype row);
    void ShowList(qsizetype selected);
    void ShowSelection();
    void Tell(const QString &text);
    qsizetype SelectedRow() const;

    TPracticeList &m_practices;
    QString m_fileName;
    Hooks m_hooks;
};
