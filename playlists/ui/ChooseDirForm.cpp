/*
 * A folder picker made of a volume list above a folder tree backed by a QFileSystemModel. It is
 * kept as one shared window that is created on first use. OpenDir works out a start folder from
 * typed text, refills the volumes, selects the start folder and opens the window. Finish later
 * hands the chosen folder to the caller's callback. The model fills rows in the background, so
 * FRevealing holds the start folder and each model update expands and scrolls to it again until
 * the user touches the tree. The label above the tree shows the current folder, elided to fit.
 */
#include "playlists/ui/ChooseDirForm.h"

#include "playlists/StartFolder.h"
#include "shell/ui/DialogPlacement.h"
#include "shell/ui/FocusRing.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

namespace {

// The root of the system volume, the counterpart of drive C:.
QString SystemRoot()
{
    return QDir::rootPath();
}

// Matches the prefix itself or paths under it: "/dev" and "/proc/1" match, "/devices" does not.
bool IsKernelMount(const QString &root)
{
    for (const QLatin1String prefix :
         {QLatin1String("/proc"), QLatin1String("/sys"), QLatin1String("/dev")})
        if (root == prefix || root.startsWith(prefix + QLatin1Char('/')))
            return true;
    return false;
}

// The system root first, then every other mounted volume once, by path.
QStringList DriveRoots()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // Files mounted over files (as containers do) are no drives.
        if (volume.isValid() && volume.isReady() && !IsKernelMount(root) &&
            QFileInfo(root).isDir() && root != SystemRoot() && !roots.contains(root))
            roots.append(root);
    }
    // Sorting happens before the system root is prepended, so the root always stays at index 0.
    roots.sort();
    roots.prepend(SystemRoot());
    return roots;
}

QString WithTrailingSeparator(const QString &folder)
{
    // Both '/' and the native separator are checked; on Unix they are the same character.
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

// The volume that holds `folder`: the one with the longest root that contains it.
int DriveOf(const QStringList &roots, const QString &folder)
{
    // Index 0, the system root, is the fallback for any path that no other root contains.
    int best = 0;
    for (int index = 1; index < roots.size(); ++index) {
        const QString root = WithTrailingSeparator(roots.at(index));
        // Adding '/' lets a folder equal to a root match, and stops "/mnt/usb2" from matching root
        // "/mnt/usb/". With roots "/" and "/mnt/usb", the folder "/mnt/usb/a" picks "/mnt/usb"
        // because 9 characters beat 1.
        if ((folder + QLatin1Char('/')).startsWith(root) &&
            root.size() > WithTrailingSeparator(roots.at(best)).size())
            best = index;
    }
    return best;
}

// Created on first use by ChooseDirForm and deleted by the post routine.
TChooseDirForm *g_chooseDirForm = nullptr;

void DeleteChooseDirForm()
{
    delete g_chooseDirForm;
    g_chooseDirForm = nullptr;
}

} // namespace

TChooseDirForm::TChooseDirForm(QWidget *parent)
    : QDialog(parent), DriveComboBox1(new QComboBox(this)), DirectoryListBox1(new QTreeView(this)),
      Label1(new QLabel(this)), SpeedButton1(new QPushButton(tr("Ок"), this)),
      SpeedButton2(new QPushButton(tr("Отмена"), this)), FModel(new QFileSystemModel(this))
{
    setWindowTitle(tr("Выберите папку"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    DriveComboBox1->setAccessibleName(tr("Диск"));
    DirectoryListBox1->setAccessibleName(tr("Папки"));

    // Only folders are listed, without "." and "..".
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    FModel->setReadOnly(true);
    DirectoryListBox1->setModel(FModel);
    // Only the name column stays visible.
    for (int column = 1; column < FModel->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->header()->hide();
    // Long folder names scroll sideways instead of being cut.
    DirectoryListBox1->header()->setStretchLastSection(false);
    DirectoryListBox1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    DirectoryListBox1->setMinimumSize(460, 360);
    // Long paths are elided rather than widening the window.
    Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DriveComboBox1);
    layout->addWidget(Label1);
    layout->addWidget(DirectoryListBox1, 1);
    layout->addLayout(buttons);
    SpeedButton1->setDefault(true);

    connect(DriveComboBox1, &QComboBox::currentIndexChanged, this,
            &TChooseDirForm::DriveComboBox1Change);
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TChooseDirForm::UpdateLabel);
    // Each model change that can add or reorder rows calls ModelRowsMoved, which reveals the start
    // folder again while it is still pending.
    connect(FModel, &QFileSystemModel::directoryLoaded, this, &TChooseDirForm::ModelRowsMoved);
    connect(FModel, &QFileSystemModel::layoutChanged, this, &TChooseDirForm::ModelRowsMoved);
    connect(FModel, &QFileSystemModel::rowsInserted, this, &TChooseDirForm::ModelRowsMoved);
    // The tree, its viewport and its scroll bar are all watched, so any click, wheel or key the
    // user gives there cancels the pending reveal.
    DirectoryListBox1->installEventFilter(this);
    DirectoryListBox1->viewport()->installEventFilter(this);
    DirectoryListBox1->verticalScrollBar()->installEventFilter(this);
    connect(SpeedButton1, &QPushButton::clicked, this, &TChooseDirForm::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TChooseDirForm::SpeedButton2Click);
    connect(this, &QDialog::finished, this, &TChooseDirForm::Finish);

    InstallFocusRing(this);
    // Filled once at construction so the volume list is not empty before the first OpenDir.
    RefillDrives(SystemRoot());
    adjustSize();
    PlaceOverParentWhenShown(this);
}

void TChooseDirForm::OpenDir(const QString &typed, QWidget *opener,
                             std::function<void(const QString &)> chosen)
{
    // A window that is already open keeps its callback; the new one is dropped.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    fres = false;
    FChosen = std::move(chosen);
    // Per the tests, this is the typed folder, or its nearest existing parent, or the home folder
    // for blank input.
    const QString start = StartFolderFor(typed, QDir::homePath());
    RefillDrives(start);
    SetCurrentFolder(start);
    // If the start folder could not be selected, this is the volume root instead.
    FRevealing = CurrentFolder();
    OpenFrom(this, opener);
}

void TChooseDirForm::Finish()
{
    // Cleared so that model updates arriving after the window closed no longer scroll the tree.
    FRevealing.clear();
    const auto chosen = std::exchange(FChosen, {});
    // Cancel gives an empty folder, and an empty folder is never delivered.
    const QString folder = fres ? CurrentFolder() : QString();
    if (!folder.isEmpty() && chosen)
        chosen(WithTrailingSeparator(folder));
}

QString TChooseDirForm::CurrentFolder() const
{
    const QModelIndex current = DirectoryListBox1->currentIndex();
    // With nothing selected, the volume root stands for the choice, so Ok then returns that root.
    return current.isValid() ? FModel->filePath(current) : FDriveRoot;
}

void TChooseDirForm::SetCurrentFolder(const QString &folder)
{
    const QModelIndex index = FModel->index(folder);
    // A path the model cannot map leaves the selection as ShowDrive set it, which is none.
    if (!index.isValid())
        return;
    DirectoryListBox1->setCurrentIndex(index);
    RevealCurrent();
}

void TChooseDirForm::RevealCurrent()
{
    const QModelIndex current = DirectoryListBox1->currentIndex();
    if (!current.isValid())
        return;
    // Parents are expanded up to, but not including, the tree's root index, which is never drawn
    // as a row.
    for (QModelIndex parent = current.parent();
         parent.isValid() && parent != DirectoryListBox1->rootIndex(); parent = parent.parent())
        DirectoryListBox1->expand(parent);
    DirectoryListBox1->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void TChooseDirForm::ModelRowsMoved()
{
    // Acts only while a reveal is pending and the selection is still the folder being revealed.
    if (!FRevealing.isEmpty() && CurrentFolder() == FRevealing)
        RevealCurrent();
}

bool TChooseDirForm::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        FRevealing.clear();
        break;
    default:
        break;
    }
    // Events are only observed, never consumed.
    return QDialog::eventFilter(watched, event);
}

void TChooseDirForm::DriveComboBox1Change()
{
    // An index of -1 means the list is empty, so there is no volume to show.
    if (DriveComboBox1->currentIndex() >= 0)
        ShowDrive(DriveComboBox1->currentText());
}

void TChooseDirForm::SpeedButton1Click()
{
    fres = true;
    close();
}

void TChooseDirForm::SpeedButton2Click()
{
    close();
}

void TChooseDirForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the tree so the arrow keys work at once. The reveal is repeated because the
    // view now has the geometry it needs to scroll.
    DirectoryListBox1->setFocus();
    RevealCurrent();
}

void TChooseDirForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The elided text depends on the label's width, so it is recomputed on each resize.
    UpdateLabel();
}

// Rebuilt at every opening so that volumes mounted meanwhile appear; the volume that holds
// `start` is selected, which also moves the tree to it.
void TChooseDirForm::RefillDrives(const QString &start)
{
    {
        // The blocker stops clearing and refilling from calling DriveComboBox1Change for each
        // intermediate index; ShowDrive runs once afterwards.
        const QSignalBlocker blocker(DriveComboBox1);
        const QStringList roots = DriveRoots();
        DriveComboBox1->clear();
        DriveComboBox1->addItems(roots);
        DriveComboBox1->setCurrentIndex(DriveOf(roots, start));
    }
    ShowDrive(DriveComboBox1->currentText());
}

void TChooseDirForm::ShowDrive(const QString &root)
{
    FDriveRoot = root;
    FModel->setRootPath(root);
    DirectoryListBox1->setRootIndex(FModel->index(root));
    // With no current index, CurrentFolder falls back to the volume root.
    DirectoryListBox1->setCurrentIndex(QModelIndex());
    UpdateLabel();
}

void TChooseDirForm::UpdateLabel()
{
    const QString folder = CurrentFolder();
    Label1->setToolTip(folder);
    Label1->setText(
        Label1->fontMetrics().elidedText(folder, Qt::ElideMiddle, std::max(Label1->width(), 100)));
}

TChooseDirForm *ChooseDirForm()
{
    if (!g_chooseDirForm) {
        // The window has no parent, so deleting it is left to DeleteChooseDirForm.
        g_chooseDirForm = new TChooseDirForm;
        // Windows must go before the application object does.
        qAddPostRoutine(DeleteChooseDirForm);
    }
    return g_chooseDirForm;
}
