/*
 * A dialog that collects a folder path and an import mode, then hands both, with the updated
 * folder history, to the caller's callback. OpenFolder loads the history into the drop-down, keeps
 * or seeds the typed text, and opens the window without waiting. Closing by any route emits
 * finished, which runs Finish. Finish delivers only after OK set FRes and only when the text
 * passes StringFilled. The Browse button goes through the replaceable ChooseDir function, whose
 * answer replaces the typed text.
 */
#include "playlists/ui/ChooseFolderForm.h"

#include "playlists/ui/ChooseDirForm.h"
#include "shell/Helpers.h"
#include "shell/ui/DialogPlacement.h"
#include "shell/ui/FocusRing.h"
#include "shell/ui/MessageBar.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <utility>

namespace {

// The order must stay in step with TChooseFolderForm::ImportMode: the row index of each text is
// the mode value handed to the callback.
QStringList ImportModeTexts()
{
    return {
        QCoreApplication::translate("TChooseFolderForm",
                                    "Добавить все файлы из этого каталога как один плейлист"),
        QCoreApplication::translate(
            "TChooseFolderForm",
            "Добавить каждый подкаталог этого каталога как отдельный плейлист"),
        QCoreApplication::translate(
            "TChooseFolderForm", "Добавить каждый файл из этого каталога как отдельный плейлист"),
        QCoreApplication::translate(
            "TChooseFolderForm", "Добавить каждый файл как отдельный плейлист, сканируя вместе с "
                                 "подкаталогами"),
    };
}

// Both separators count, since a history may hold folders typed either way.
QString WithTrailingSeparator(const QString &dir)
{
    // Example: "C:\Music" gets QDir::separator() appended, which is a backslash on Windows and a
    // slash elsewhere; "C:\Music\" and "/home/u/" come back unchanged.
    if (dir.endsWith(QLatin1Char('\\')) || dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QDir::separator();
}

// The duplicate check ignores case, so a folder already listed under any spelling keeps its place
// and is not moved to the end. The front entries, which are the oldest, are dropped until at most
// kHistoryLimit (20) remain.
void RememberFolder(QStringList &prevdirs, const QString &dir)
{
    if (!prevdirs.contains(dir, Qt::CaseInsensitive))
        prevdirs.append(dir);
    while (prevdirs.size() > TChooseFolderForm::kHistoryLimit)
        prevdirs.removeFirst();
}

// Where the field starts when nothing was typed yet: the folder chosen last, else the user's
// music folder, else home.
QString StartingFolder(const QStringList &prevdirs)
{
    // The history entry is returned as stored, without adding a separator.
    if (!prevdirs.isEmpty())
        return prevdirs.last();
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // writableLocation gives an empty string on platforms without a music folder, and the folder
    // may not exist, so both cases fall back to home.
    if (!music.isEmpty() && QFileInfo(music).isDir())
        return WithTrailingSeparator(music);
    return WithTrailingSeparator(QDir::homePath());
}

} // namespace

// By default ChooseDir opens the program's single directory browser, with this dialog as the
// window it comes above.
TChooseFolderForm::TChooseFolderForm(QWidget *parent)
    : QDialog(parent),
      ChooseDir([this](const QString &typed, std::function<void(const QString &)> chosen) {
          ChooseDirForm()->OpenDir(typed, this, std::move(chosen));
      }),
      CommonFolderCombo(new QComboBox(this)), Button10(new QPushButton(tr("Обзор…"), this)),
      ListBox1(new QListWidget(this)), Button1(new QPushButton(tr("Ок"), this)),
      Button2(new QPushButton(tr("Отмена"), this))
{
    setWindowTitle(tr("Выберите каталог"));
    // Above the window that opened it, not above every window of the desktop: the folder
    // tree it opens must come above it.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Window-modal blocks only the window that opened it, not the whole program.
    setWindowModality(Qt::WindowModal);

    CommonFolderCombo->setEditable(true);
    // The history is kept by the chooser's answer, not by typing Enter.
    CommonFolderCombo->setInsertPolicy(QComboBox::NoInsert);
    CommonFolderCombo->setMinimumContentsLength(40);
    CommonFolderCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The history is offered in a list under the field; it never completes the typed text,
    // which would turn a typed folder into a longer one from the history.
    CommonFolderCombo->completer()->setCompletionMode(QCompleter::PopupCompletion);

    CommonFolderCombo->setAccessibleName(tr("Каталог"));
    CommonFolderCombo->lineEdit()->setAccessibleName(tr("Каталог"));
    CommonFolderCombo->lineEdit()->setPlaceholderText(tr("Путь к каталогу с файлами mp3"));
    Button10->setAccessibleName(tr("Обзор каталогов"));
    Button10->setToolTip(tr("Выбрать каталог в дереве папок"));
    ListBox1->setAccessibleName(tr("Как добавить файлы каталога"));
    ListBox1->addItems(ImportModeTexts());
    // The default mode is row 1, imEachSubFolder.
    ListBox1->setCurrentRow(imEachSubFolder);
    // The height is fixed to the sum of all four rows plus the frame, so every mode shows without
    // a scroll bar.
    ListBox1->setFixedHeight(ListBox1->sizeHintForRow(0) * ListBox1->count() +
                             2 * ListBox1->frameWidth() + 4);
    ListBox1->setMinimumWidth(ListBox1->sizeHintForColumn(0) + 2 * ListBox1->frameWidth() + 8);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(CommonFolderCombo, 1);
    folderRow->addWidget(Button10);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    m_messages = new MessageBar(this);
    layout->addWidget(m_messages);
    // The sink holds a reference to the bar; the bar is a child of this dialog, so it lives as
    // long as the sink does.
    ShowMessage = MessageBarSink(*m_messages);
    layout->addLayout(folderRow);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
    // SetFixedSize makes the window follow the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // With the insert policy at NoInsert, Enter in the field presses OK instead of adding to the
    // list.
    Button1->setDefault(true);

    connect(Button10, &QPushButton::clicked, this, &TChooseFolderForm::Button10Click);
    connect(Button1, &QPushButton::clicked, this, &TChooseFolderForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TChooseFolderForm::Button2Click);
    // OK, Cancel, the title-bar close button and Esc all end in finished; Finish decides from FRes
    // whether anything is delivered.
    connect(this, &QDialog::finished, this, &TChooseFolderForm::Finish);

    InstallFocusRing(this);
    adjustSize();
    PlaceOverParentWhenShown(this);
}

void TChooseFolderForm::OpenFolder(QWidget *opener, const QStringList &prevdirs,
                                   FolderChosen chosen)
{
    // A second request while the dialog is open keeps the first caller's callback and history; the
    // new `chosen` is dropped.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // Reset so that an OK from the previous use cannot deliver this time.
    FRes = false;
    FPrevDirs = prevdirs;
    FChosen = std::move(chosen);
    // The typed folder stays from the last use; only the drop-down list is replaced.
    const QString typed = CommonFolderCombo->currentText();
    CommonFolderCombo->clear();
    CommonFolderCombo->addItems(prevdirs);
    CommonFolderCombo->setEditText(typed.isEmpty() ? StartingFolder(prevdirs) : typed);
    OpenFrom(this, opener);
}

void TChooseFolderForm::Finish()
{
    // Both members are emptied before anything else, so the callback and history are released even
    // when nothing is delivered, and a second finished cannot deliver twice.
    const FolderChosen chosen = std::exchange(FChosen, {});
    QStringList prevdirs = std::exchange(FPrevDirs, {});
    const QString typed = CommonFolderCombo->currentText();
    // Cancel, a missing callback or a blank path deliver nothing.
    if (!FRes || !chosen || !StringFilled(typed))
        return;
    const QString dir = WithTrailingSeparator(typed);
    RememberFolder(prevdirs, dir);
    const QListWidgetItem *mode = ListBox1->currentItem();
    // The current item can exist without being selected, for example after a Ctrl-click deselects
    // it; then the mode is -1. With the default row selected the mode is 1.
    chosen(dir, mode && mode->isSelected() ? ListBox1->currentRow() : -1, prevdirs);
}

void TChooseFolderForm::Button10Click()
{
    // A test may empty ChooseDir; then the button does nothing.
    if (ChooseDir)
        ChooseDir(CommonFolderCombo->currentText(),
                  [this](const QString &chosen) { CommonFolderCombo->setEditText(chosen); });
}

void TChooseFolderForm::Button1Click()
{
    // A blank path leaves the dialog open with FRes still false.
    if (!StringFilled(CommonFolderCombo->currentText())) {
        ShowMessage(this, tr("Укажите каталог."));
        return;
    }
    // FRes is set before close(), because closing a visible QDialog rejects it and emits finished
    // at once, so Finish runs inside close().
    FRes = true;
    close();
}

void TChooseFolderForm::Button2Click()
{
    // Closing with FRes false makes Finish deliver nothing.
    close();
}
