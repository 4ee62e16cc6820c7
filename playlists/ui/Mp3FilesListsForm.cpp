/*
 * An editor window over a working copy of a playlist collection, showing the playlists on the left
 * and the selected playlist's files, name and volume on the right. EditList copies the caller's
 * collection into FLists and opens the window. Edits on the right live only in the widgets until
 * UpdateCurItem writes them into FLists. That happens when focus moves into the playlist list, and
 * before file adds, saving and OK. On finish, only after OK, FLists is copied back to the caller
 * and `accepted` runs. NesvaraError from any step is caught by Guarded and shown through
 * ShowMessage.
 */
#include "playlists/ui/Mp3FilesListsForm.h"
#include "playlists/PlaylistNames.h"

#include "playlists/ui/ChooseFolderForm.h"
#include "shell/Errors.h"
#include "shell/FileEnumeration.h"
#include "shell/FileKinds.h"
#include "shell/Helpers.h"
#include "shell/ProgramFolders.h"
#include "shell/ui/DialogPlacement.h"
#include "shell/ui/FocusRing.h"
#include "shell/ui/MessageBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The slider position is the volume factor times 1000: 1000 is a factor of 1.0, shown as 100 %.
constexpr int kVolumeMax = 1000;
const char *const kMp3Mask = "*.mp3";

QPushButton *NewButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    // Enter in the name or volume field must not press a button of the window.
    button->setAutoDefault(false);
    return button;
}

QToolButton *NewArrowButton(Qt::ArrowType arrow, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    // Taking the focus on a click makes the next click in the names box write back.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// The slider position for a volume factor: to the nearest step, halves to the even one,
// limited to the slider's range.
int VolumeToPosition(double vol)
{
    // Examples: 0.5 gives 500, 1.5 gives 1500 and is limited to 1000, and 0.0004 gives 0 steps and
    // is raised to 1.
    const double steps = std::nearbyint(vol * kVolumeMax);
    // Written as a negation so that NaN, which fails every comparison, also gives 1.
    if (!(steps >= 1))
        return 1;
    if (steps > kVolumeMax)
        return kVolumeMax;
    return static_cast<int>(steps);
}

double PercentFromText(const QString &text)
{
    bool ok = false;
    // The system locale's number format is used, the same one PercentText writes, so a decimal
    // comma reads back where the locale uses it.
    const double percent = QLocale::system().toDouble(text.trimmed(), &ok);
    // Infinity parses but is refused here. The throw stops UpdateCurItem after it has already
    // stored the files and name but before the volume.
    if (!ok || !std::isfinite(percent))
        throw ConversionError(
            QCoreApplication::translate("TMp3FilesListsForm", "«%1» — не число.").arg(text));
    return percent;
}

// The last part of a path, after a separator of either kind: playlists made on another
// system hold the other one.
QString FileNameOf(const QString &path)
{
    // lastIndexOf returns -1 when there is no separator, so mid(0) keeps the whole text.
    // "a/b\c.mp3" gives "c.mp3".
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
    // A path ending in a separator has an empty last part, and then the whole path is shown.
    return name.isEmpty() ? path : name;
}

// A file of the displayed playlist: its name to read, its full path kept with it.
QListWidgetItem *NewFileItem(const QString &path)
{
    auto *item = new QListWidgetItem(FileNameOf(path));
    // The full path lives in UserRole, so FilePaths can rebuild the playlist whatever the shown
    // text is.
    item->setData(Qt::UserRole, path);
    item->setToolTip(path);
    item->setData(Qt::AccessibleDescriptionRole, path);
    return item;
}

// Paths come in row order, so moves made in the box become the playlist's order on write-back.
QStringList FilePaths(const QListWidget *box)
{
    QStringList paths;
    paths.reserve(box->count());
    for (int row = 0; row < box->count(); ++row)
        paths.append(box->item(row)->data(Qt::UserRole).toString());
    return paths;
}

// A name for screen readers, and the same as the tip under the mouse.
void Describe(QWidget *control, const QString &name)
{
    control->setAccessibleName(name);
    control->setToolTip(name);
}

QString PercentText(double percent)
{
    // 'g' with 15 significant digits drops trailing zeros: 500 steps show as 50, 333 as 33.3 with
    // the locale's separator.
    return QLocale::system().toString(percent, 'g', 15);
}

int SelectedRow(const QListWidget *box)
{
    // -1 when nothing is selected. Otherwise it is the row of the first selected item.
    const QList<QListWidgetItem *> selected = box->selectedItems();
    return selected.isEmpty() ? -1 : box->row(selected.first());
}

} // namespace

// folderChooser may be null; then the add-folder button does nothing.
TMp3FilesListsForm::TMp3FilesListsForm(IFolderChooser *folderChooser, QWidget *parent)
    : QDialog(parent), FLists(std::make_unique<TMp3FilesList>()), FFolderChooser(folderChooser)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowModality(Qt::WindowModal);
    BuildControls();
    NameControls();
    ConnectControls();
    InstallFocusRing(this);
    // The window opens at least 860 by 560, larger if the layout asks for more.
    resize(sizeHint().expandedTo(QSize(860, 560)));
    PlaceOverParentWhenShown(this);
}

TMp3FilesListsForm::~TMp3FilesListsForm() = default;

void TMp3FilesListsForm::BuildControls()
{
    ListBox1 = new QListWidget(this);
    SpeedButton1 = NewArrowButton(Qt::UpArrow, this);
    SpeedButton3 = NewArrowButton(Qt::DownArrow, this);
    Button8 = NewButton(tr("Удалить плейлист"), this);
    Button9 = NewButton(tr("Удалить все"), this);
    Button7 = NewButton(tr("Плейлист из файла"), this);
    Button15 = NewButton(tr("Плейлист из файлов"), this);
    Button16 = NewButton(tr("Добавить каталог"), this);

    VolumeScroll = new QSlider(Qt::Horizontal, this);
    // The range starts at 1, so a playlist's volume can never become 0.
    VolumeScroll->setRange(1, kVolumeMax);
    VolumeScroll->setSingleStep(1);
    VolumeScroll->setPageStep(50);
    // Position 1000 matches the initial text "100".
    VolumeScroll->setValue(kVolumeMax);
    VolumeScroll->setFocusPolicy(Qt::StrongFocus);
    VolumeEdit = new QLineEdit(QStringLiteral("100"), this);
    VolumeEdit->setMaximumWidth(
        VolumeEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    CurListNameEdit = new QLineEdit(this);
    fileslist = new QListWidget(this);
    SpeedButton2 = NewArrowButton(Qt::UpArrow, this);
    SpeedButton4 = NewArrowButton(Qt::DownArrow, this);
    Button3 = NewButton(tr("Очистить"), this);
    Button14 = NewButton(tr("Убрать файл"), this);
    Button1 = NewButton(tr("Добавить файл"), this);

    Button4 = NewButton(tr("Сохранить список"), this);
    Button5 = NewButton(tr("Ок"), this);
    Button6 = NewButton(tr("Отмена"), this);

    auto *listArrows = new QHBoxLayout;
    listArrows->addWidget(SpeedButton1);
    listArrows->addWidget(SpeedButton3);
    listArrows->addStretch();
    auto *listButtons = new QGridLayout;
    listButtons->addWidget(Button8, 0, 0);
    listButtons->addWidget(Button9, 0, 1);
    listButtons->addWidget(Button7, 1, 0);
    listButtons->addWidget(Button15, 1, 1);
    listButtons->addWidget(Button16, 2, 0, 1, 2);
    auto *listsLabel = new QLabel(tr("Списки:"), this);
    listsLabel->setBuddy(ListBox1);
    auto *left = new QVBoxLayout;
    left->addWidget(listsLabel);
    left->addWidget(ListBox1, 1);
    left->addLayout(listArrows);
    left->addLayout(listButtons);

    auto *volumeLabel = new QLabel(tr("Громкость, %"), this);
    volumeLabel->setBuddy(VolumeEdit);
    auto *nameLabel = new QLabel(tr("Название:"), this);
    nameLabel->setBuddy(CurListNameEdit);
    auto *fields = new QGridLayout;
    fields->addWidget(volumeLabel, 0, 0);
    fields->addWidget(VolumeEdit, 0, 1);
    fields->addWidget(VolumeScroll, 0, 2);
    fields->addWidget(nameLabel, 1, 0);
    fields->addWidget(CurListNameEdit, 1, 1, 1, 2);
    fields->setColumnStretch(2, 1);
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addWidget(SpeedButton2);
    fileButtons->addWidget(SpeedButton4);
    fileButtons->addStretch();
    fileButtons->addWidget(Button3);
    fileButtons->addWidget(Button14);
    fileButtons->addWidget(Button1);
    auto *right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(fileslist, 1);
    right->addLayout(fileButtons);

    auto *sides = new QHBoxLayout;
    sides->addLayout(left, 2);
    sides->addLayout(right, 3);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Button4);
    bottom->addStretch();
    bottom->addWidget(Button5);
    bottom->addWidget(Button6);
    auto *layout = new QVBoxLayout(this);
    m_messages = new MessageBar(this);
    layout->addWidget(m_messages);
    ShowMessage = MessageBarSink(*m_messages);
    layout->addLayout(sides, 1);
    layout->addLayout(bottom);
}

// Each button's name says which side it works on; its caption says it as far as room allows.
void TMp3FilesListsForm::NameControls()
{
    ListBox1->setAccessibleName(tr("Плейлисты"));
    Describe(SpeedButton1, tr("Переместить плейлист выше"));
    Describe(SpeedButton3, tr("Переместить плейлист ниже"));
    Describe(Button8, tr("Удалить плейлист"));
    Describe(Button9, tr("Удалить все плейлисты"));
    Describe(Button7, tr("Добавить файл как новый плейлист"));
    Describe(Button15, tr("Добавить файлы одним новым плейлистом"));
    Describe(Button16, tr("Добавить плейлисты из каталога"));
    VolumeScroll->setAccessibleName(tr("Громкость плейлиста"));
    VolumeEdit->setAccessibleName(tr("Громкость плейлиста, %"));
    CurListNameEdit->setAccessibleName(tr("Название плейлиста"));
    fileslist->setAccessibleName(tr("Файлы плейлиста"));
    Describe(SpeedButton2, tr("Переместить файл выше"));
    Describe(SpeedButton4, tr("Переместить файл ниже"));
    Describe(Button3, tr("Убрать все файлы из плейлиста"));
    Describe(Button14, tr("Убрать файл из плейлиста"));
    Describe(Button1, tr("Добавить файл в плейлист"));
    Describe(Button4, tr("Сохранить список плейлистов"));
}

void TMp3FilesListsForm::ConnectControls()
{
    // The filter writes back the shown playlist when focus enters the playlist list.
    ListBox1->installEventFilter(this);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TMp3FilesListsForm::ListBox1Click);
    // A click on the already selected playlist shows a rename written back meanwhile.
    connect(ListBox1, &QListWidget::itemClicked, this, &TMp3FilesListsForm::ListBox1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TMp3FilesListsForm::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TMp3FilesListsForm::SpeedButton3Click);
    connect(Button8, &QPushButton::clicked, this, &TMp3FilesListsForm::Button8Click);
    connect(Button9, &QPushButton::clicked, this, &TMp3FilesListsForm::Button9Click);
    connect(Button7, &QPushButton::clicked, this, &TMp3FilesListsForm::Button7Click);
    connect(Button15, &QPushButton::clicked, this, &TMp3FilesListsForm::Button15Click);
    connect(Button16, &QPushButton::clicked, this, &TMp3FilesListsForm::Button16Click);
    connect(VolumeScroll, &QSlider::valueChanged, this, &TMp3FilesListsForm::VolumeScrollChange);
    connect(CurListNameEdit, &QLineEdit::textChanged, this,
            &TMp3FilesListsForm::CurListNameEditChange);
    connect(SpeedButton2, &QToolButton::clicked, this, &TMp3FilesListsForm::SpeedButton2Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TMp3FilesListsForm::SpeedButton4Click);
    connect(Button3, &QPushButton::clicked, this, &TMp3FilesListsForm::Button3Click);
    connect(Button14, &QPushButton::clicked, this, &TMp3FilesListsForm::Button14Click);
    connect(Button1, &QPushButton::clicked, this, &TMp3FilesListsForm::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TMp3FilesListsForm::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TMp3FilesListsForm::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TMp3FilesListsForm::Button6Click);
    connect(this, &QDialog::finished, this, &TMp3FilesListsForm::Finish);
}

void TMp3FilesListsForm::EditList(TMp3FilesList &list, const QString &listfilename,
                                  std::function<void()> accepted)
{
    // The title defaults to the playlists caption.
    EditList(list, listfilename, tr("Плейлисты"), std::move(accepted));
}

void TMp3FilesListsForm::EditList(TMp3FilesList &list, const QString &listfilename,
                                  const QString &title, std::function<void()> accepted)
{
    // A second request while open is ignored; its list and `accepted` are not stored.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    setWindowTitle(title);
    // The caller's list stays untouched until OK; all editing happens on FLists.
    FLists->Assign(list);
    UpdateListComponents();
    FDataFile = listfilename;
    FRes = false;
    // Only a pointer is kept, so the caller's list must live until the window finishes.
    FTarget = &list;
    FAccepted = std::move(accepted);
    open();
}

void TMp3FilesListsForm::Finish()
{
    // Taken and emptied first, so a later finished finds nothing to apply.
    TMp3FilesList *target = std::exchange(FTarget, nullptr);
    const std::function<void()> accepted = std::exchange(FAccepted, {});
    if (!FRes || !target)
        return;
    target->Assign(*FLists);
    if (accepted)
        accepted();
}

bool TMp3FilesListsForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1 && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move of the focus inside the window counts, not the window's reactivation.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            try {
                // A bad volume text throws here, leaving the volume unchanged while files and name
                // are already stored.
                UpdateCurItem();
            } catch (const NesvaraError &error) {
                // Shown after the focus change has finished: a box opened inside it would
                // hand the focus back here and ask again.
                const QString text = error.text();
                // The text is copied, since the exception object is gone when the timer fires.
                // With `this` as context, the call is dropped if the window is destroyed first.
                QTimer::singleShot(0, this, [this, text] { ShowMessage(this, text); });
            }
        }
    }
    // The event always goes on to the list; the filter only watches it.
    return QDialog::eventFilter(watched, event);
}

void TMp3FilesListsForm::Guarded(const std::function<void()> &action)
{
    try {
        // Only NesvaraError is caught; any other exception leaves the slot.
        action();
    } catch (const NesvaraError &error) {
        ReportError(error);
    }
}

void TMp3FilesListsForm::ReportError(const NesvaraError &error)
{
    ShowMessage(this, error.text());
}

// --- Internal operations ---------------------------------------------------------------

void TMp3FilesListsForm::ShowCurItem()
{
    // The files box is emptied first. With no playlist selected the name is cleared, but the
    // volume controls keep their last value.
    fileslist->clear();
    const int index = SelectedList();
    if (index < 0) {
        CurListNameEdit->clear();
        return;
    }
    const TMp3ListItem &item = FLists->at(index);
    for (const QString &path : item.mp3files)
        fileslist->addItem(NewFileItem(path));
    CurListNameEdit->setText(ShownPlaylistName(item.name));
    // Reset after setText, because setText's textChanged runs CurListNameEditChange and marks the
    // name as edited.
    FCurListNameChanged = false;
    // setValue emits valueChanged only when the position changes, so the explicit UpdateVolumeEdit
    // covers an unchanged position.
    VolumeScroll->setValue(VolumeToPosition(item.Vol));
    UpdateVolumeEdit();
}

void TMp3FilesListsForm::UpdateVolumeEdit()
{
    // Position over maximum times 100: 500 gives 50, and the lowest position 1 gives 0.1.
    const double percent =
        static_cast<double>(VolumeScroll->value()) / VolumeScroll->maximum() * 100;
    VolumeEdit->setText(PercentText(percent));
    // The slider's own value runs to 1000; a screen reader reads the percentage from here.
    VolumeScroll->setAccessibleDescription(QStringLiteral("%1 %").arg(VolumeEdit->text()));
}

void TMp3FilesListsForm::UpdateCurItem()
{
    const int index = SelectedList();
    if (index < 0)
        return;
    TMp3ListItem &item = FLists->at(index);
    item.mp3files = FilePaths(fileslist);
    // The name is stored only when it was edited since it was shown, so the text from
    // ShownPlaylistName does not replace the stored name unasked. FItemChanged tells ListBox1Click
    // to rebuild the names.
    if (FCurListNameChanged) {
        item.name = CurListNameEdit->text();
        FItemChanged = true;
        FCurListNameChanged = false;
    }
    // A text of 12.5 gives a factor of 0.125.
    item.Vol = PercentFromText(VolumeEdit->text()) * 0.01;
    // The collection is marked changed on every write-back, edited or not.
    FLists->FChanged = true;
}

void TMp3FilesListsForm::UpdateListComponents()
{
    {
        // Blocked so that refilling and selecting row 0 do not run ListBox1Click; ShowCurItem is
        // called once below instead.
        const QSignalBlocker blocker(ListBox1);
        ListBox1->clear();
        for (qint32 index = 0; index < FLists->flistscount; ++index)
            ListBox1->addItem(ShownPlaylistName(FLists->at(index).name));
        // Every rebuild selects the first playlist; callers that want another one call SelectList
        // afterwards.
        if (ListBox1->count() > 0)
            ListBox1->setCurrentRow(0);
    }
    ShowCurItem();
}

void TMp3FilesListsForm::SwapFilesInFilesList(int a, int b)
{
    // The higher row is taken first so the lower row's index does not shift. Example: a=3 and b=2
    // take row 3, then row 2, then insert the former at 2 and the latter at 3.
    const int first = std::min(a, b);
    const int second = std::max(a, b);
    QListWidgetItem *later = fileslist->takeItem(second);
    QListWidgetItem *earlier = fileslist->takeItem(first);
    fileslist->insertItem(first, later);
    fileslist->insertItem(second, earlier);
}

int TMp3FilesListsForm::SelectedList() const
{
    return SelectedRow(ListBox1);
}

int TMp3FilesListsForm::SelectedFile() const
{
    return SelectedRow(fileslist);
}

void TMp3FilesListsForm::SelectList(int index)
{
    {
        // Blocked for the same reason as in UpdateListComponents; ShowCurItem follows explicitly.
        const QSignalBlocker blocker(ListBox1);
        ListBox1->setCurrentRow(index);
    }
    ListBox1->scrollToItem(ListBox1->currentItem());
    ShowCurItem();
}

// --- Playlists side --------------------------------------------------------------------

void TMp3FilesListsForm::ListBox1Enter()
{
    // Same write-back as the focus filter, with its error shown at once.
    Guarded([this] { UpdateCurItem(); });
}

void TMp3FilesListsForm::ListBox1Click()
{
    Guarded([this] {
        // After a rename the names are rebuilt. Since the rebuild selects row 0, the playlist the
        // user was on is selected again.
        if (FItemChanged) {
            const int index = SelectedList();
            UpdateListComponents();
            if (index >= 0)
                SelectList(index);
        }
        ShowCurItem();
    });
}

void TMp3FilesListsForm::SpeedButton1Click()
{
    Guarded([this] {
        const int index = SelectedList();
        // The top playlist, or no selection, cannot move up.
        if (index <= 0)
            return;
        FLists->SwapLists(index, index - 1);
        // The rebuild reloads the right side from FLists, so widget edits not yet written back are
        // replaced.
        UpdateListComponents();
        SelectList(index - 1);
        FChanged = true;
    });
}

void TMp3FilesListsForm::SpeedButton3Click()
{
    Guarded([this] {
        const int index = SelectedList();
        // The last playlist, or no selection, cannot move down.
        if (index < 0 || index >= FLists->flistscount - 1)
            return;
        FLists->SwapLists(index, index + 1);
        UpdateListComponents();
        SelectList(index + 1);
        FChanged = true;
    });
}

void TMp3FilesListsForm::Button8Click()
{
    Guarded([this] {
        const int index = SelectedList();
        if (index < 0)
            return;
        // After deletion the rebuild selects the first remaining playlist.
        FLists->DeleteList(index);
        UpdateListComponents();
        FChanged = true;
    });
}

void TMp3FilesListsForm::Button9Click()
{
    Guarded([this] {
        // The question returns at once; clearing happens later in the answer, and only on Yes.
        ConfirmLoss(this, tr("Очистить всё?"), [this](bool yes) {
            if (!yes)
                return;
            FLists->Clear();
            UpdateListComponents();
            FChanged = true;
        });
    });
}

void TMp3FilesListsForm::Button7Click()
{
    Guarded([this] {
        // The shown playlist is written back before the chooser opens, since the rebuild after the
        // add reloads it from FLists. A throw here keeps the chooser from opening.
        UpdateCurItem();
        ChooseFile(this, tr("Открыть файл"), [this](const QString &file) {
            // The answer arrives after the outer Guarded has returned, so it is guarded again.
            Guarded([this, file] {
                if (!StringFilled(file))
                    return;
                // The new playlist is named after the file's name and taken to be the last one of
                // the collection.
                FLists->AddList(QFileInfo(file).fileName());
                const qint32 added = FLists->flistscount - 1;
                FLists->at(added).mp3files.append(file);
                UpdateListComponents();
                SelectList(added);
                FChanged = true;
            });
        });
    });
}

void TMp3FilesListsForm::Button15Click()
{
    Guarded([this] {
        UpdateCurItem();
        ChooseFiles(this, tr("Выберите файлы (несколько — с Ctrl или Shift)"),
                    [this](const QStringList &chosen) {
                        Guarded([this, chosen] {
                            if (chosen.isEmpty() || !StringFilled(chosen.first()))
                                return;
                            // The new playlist is named from the folder path of the first chosen
                            // file.
                            FLists->AddList(
                                ExtractLastFolderFromDir(QFileInfo(chosen.first()).path()));
                            const qint32 added = FLists->flistscount - 1;
                            // The files keep the order the chooser gave.
                            FLists->at(added).mp3files = chosen;
                            UpdateListComponents();
                            SelectList(added);
                            FChanged = true;
                        });
                    });
    });
}

void TMp3FilesListsForm::Button16Click()
{
    if (!FFolderChooser)
        return;
    FFolderChooser->OpenFolder(
        this, FLists->FLastBigFoldersList,
        [this](const QString &dir, qint32 extrtype, const QStringList &prevdirs) {
            // The history is stored even when adding the folder fails below.
            FLists->FLastBigFoldersList = prevdirs;
            Guarded([this, dir, extrtype] { AddChosenFolder(dir, extrtype); });
        });
}

void TMp3FilesListsForm::AddChosenFolder(const QString &dir, qint32 extrtype)
{
    if (!StringFilled(dir))
        return;
    // The folder is checked again when it is added, since it may be gone by then.
    if (!QFileInfo(dir).isDir()) {
        ShowMessage(this, tr("Каталог \"%1\" не найден.").arg(dir));
        return;
    }
    // Mode -1, meaning no mode was selected, and any out-of-range value add nothing and show no
    // message.
    if (extrtype < TChooseFolderForm::imFolderAsOnePlaylist ||
        extrtype > TChooseFolderForm::imEachFileWithSubFolders)
        return;
    // When nothing was added, the list is not rebuilt and the changed flag stays as it was.
    if (AddFolderAsPlaylists(dir, extrtype) == 0) {
        ShowMessage(this, tr("В каталоге \"%1\" не найдено MP3-файлов.").arg(dir));
        return;
    }
    UpdateListComponents();
    FChanged = true;
    if (!FLists->FSkippedFiles.isEmpty())
        ShowMessage(this, SkippedFilesText(std::exchange(FLists->FSkippedFiles, {})));
}

// Returns how many playlists were added; a folder without MP3 files adds none, not an
// empty playlist.
qint32 TMp3FilesListsForm::AddFolderAsPlaylists(const QString &dir, qint32 extrtype)
{
    // The count before the add gives the number of playlists added by the three folder-wide modes.
    const qint32 before = FLists->flistscount;
    switch (extrtype) {
    case TChooseFolderForm::imFolderAsOnePlaylist:
        // The one-playlist mode returns before FLastBigFolder is set, so it is never remembered as
        // a folder-wide import.
        if (GetFilesInDir(dir, QLatin1String(kMp3Mask), false).isEmpty())
            return 0;
        FLists->AddList(ExtractLastFolderFromDir(dir), dir, QLatin1String(kMp3Mask));
        return 1;
    case TChooseFolderForm::imEachSubFolder:
        FLists->AddFromDirWithSepSubFolders(dir);
        break;
    case TChooseFolderForm::imEachFile:
        FLists->AddFromDirAsOneFileEach(dir, false);
        break;
    case TChooseFolderForm::imEachFileWithSubFolders:
        FLists->AddFromDirAsOneFileEach(dir, true);
        break;
    default:
        return 0;
    }
    const qint32 added = FLists->flistscount - before;
    if (added > 0) {
        // The folder-wide imports remember where they came from, as read types 0, 1 and 2.
        FLists->FLastBigFolder = dir;
        // Modes 1, 2 and 3 become read types 0, 1 and 2: for example imEachFile (2) gives 1.
        FLists->FLastBigFolderReadType = extrtype - 1;
    }
    return added;
}

// --- The displayed playlist ------------------------------------------------------------

void TMp3FilesListsForm::SpeedButton2Click()
{
    const int file = SelectedFile();
    // A file at row 0, or no selection, cannot move up.
    if (file <= 0 || file > fileslist->count() - 1)
        return;
    SwapFilesInFilesList(file - 1, file);
    // The moved file stays selected, so repeated clicks keep moving it.
    fileslist->setCurrentRow(file - 1);
    // Only the files box changes; FLists gets the new order at the next write-back.
    FChanged = true;
}

void TMp3FilesListsForm::SpeedButton4Click()
{
    const int file = SelectedFile();
    if (file < 0 || file >= fileslist->count() - 1)
        return;
    SwapFilesInFilesList(file, file + 1);
    fileslist->setCurrentRow(file + 1);
    FChanged = true;
}

void TMp3FilesListsForm::Button3Click()
{
    // Only the box is emptied; the playlist in FLists loses its files at the next write-back.
    fileslist->clear();
    FChanged = true;
}

void TMp3FilesListsForm::Button14Click()
{
    const int file = SelectedFile();
    if (file < 0 || file > fileslist->count() - 1)
        return;
    // takeItem hands over the item, so it is deleted here.
    delete fileslist->takeItem(file);
    // After a removal the selection goes to the first file.
    if (fileslist->count() > 0)
        fileslist->setCurrentRow(0);
    FChanged = true;
}

void TMp3FilesListsForm::Button1Click()
{
    // The file goes into the box only, without a write-back before or after; FLists sees it at the
    // next write-back.
    ChooseFile(this, tr("Выберите файл"), [this](const QString &file) {
        if (file.isEmpty())
            return;
        fileslist->addItem(NewFileItem(file));
        FChanged = true;
    });
}

void TMp3FilesListsForm::CurListNameEditChange()
{
    // This also runs from ShowCurItem's setText, which then resets FCurListNameChanged itself.
    FCurListNameChanged = true;
    FChanged = true;
}

void TMp3FilesListsForm::VolumeScrollChange()
{
    UpdateVolumeEdit();
}

// --- Bottom ----------------------------------------------------------------------------

void TMp3FilesListsForm::Button4Click()
{
    Guarded([this] {
        // The write-back comes first so the file holds the widgets' edits. A throw from it or from
        // saving skips clearing FChanged.
        UpdateCurItem();
        MakeFolderFor(FDataFile);
        FLists->SaveToFile(FDataFile);
        FChanged = false;
    });
}

// The save happens before the window closes, so that a failed save keeps the window open
// and the caller's collection as it was.
void TMp3FilesListsForm::Button5Click()
{
    Guarded([this] {
        UpdateCurItem();
        // Nothing changed: accept at once without asking.
        if (!FChanged) {
            FRes = true;
            close();
            return;
        }
        // The window stays open until the answer arrives.
        AskYesNo(this, tr("Сохранить изменения?"), [this](bool yes) {
            Guarded([this, yes] {
                if (yes) {
                    MakeFolderFor(FDataFile);
                    FLists->SaveToFile(FDataFile);
                } else {
                    // On No the caller still receives the edits through Finish; only the data file
                    // is left as it was.
                    ShowMessage(
                        this,
                        tr("Изменения не записаны: они действуют только до закрытия программы."));
                }
                FRes = true;
                close();
            });
        });
    });
}

void TMp3FilesListsForm::Button6Click()
{
    // Closing with FRes false makes Finish leave the caller's collection as it was.
    close();
}
