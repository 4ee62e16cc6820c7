/*
 * Implements the dialog that lists the saved practices and lets the user save the window's current
 * choices under a name, or choose, start, rename, delete and reorder practices. Every edit goes
 * through Kept, which applies a change to a copy of the shared TPracticeList, writes that copy to
 * m_fileName and only then puts it in place of the list; Change also rebuilds the list widget and
 * its selection. Replacing and deleting ask first through the confirm hook, and the answer comes
 * later in a callback, so those callbacks look the practice up again by name. Choosing passes the
 * practice to the choose hook and accepts the dialog, and starting then emits startRequested.
 */
#include "app/ui/PracticesDialog.h"

#include "app/ui/SummaryItemDelegate.h"
#include "settings/PracticeSummary.h"
#include "settings/ReadyPractices.h"

#include "shell/Errors.h"
#include "shell/ProgramFolders.h"
#include "shell/ui/DialogPlacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

QPushButton *makeButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Enter belongs to the list and the name field, never to a button that has no focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The list is held by reference, so the TPracticeList must outlive the dialog. BuildControls has
// to run before ConnectHandlers, because ConnectHandlers connects to the controls that
// BuildControls creates.
TPracticesDialog::TPracticesDialog(TPracticeList &practices, QString fileName, Hooks hooks,
                                   QWidget *parent)
    : QDialog(parent), m_practices(practices), m_fileName(std::move(fileName)),
      m_hooks(std::move(hooks))
{
    setWindowTitle(tr("Мои практики"));
    setWindowModality(Qt::WindowModal);
    BuildControls();
    ConnectHandlers();
    PlaceOverParentWhenShown(this);
}

void TPracticesDialog::BuildControls()
{
    PracticesList = new QListWidget(this);
    PracticesList->setAccessibleName(tr("Практики"));
    // ShowList stores each practice's summary under the delegate's kSummaryRole, so the delegate
    // has that text to draw.
    PracticesList->setItemDelegate(new SummaryItemDelegate(PracticesList));
    // F2 or "Переименовать" edit a name in place; a double click starts the practice.
    PracticesList->setEditTriggers(QAbstractItemView::EditKeyPressed);
    PracticesList->setWordWrap(true);
    // Wide enough for about 70 average characters in the dialog's font.
    PracticesList->setMinimumWidth(fontMetrics().averageCharWidth() * 70);
    auto *listLabel = new QLabel(tr("&Практики:"), this);
    listLabel->setBuddy(PracticesList);
    NameEdit = new QLineEdit(this);
    NameEdit->setAccessibleName(tr("Название практики"));
    // Typed names are limited to TPracticeList::kMaxNameLength characters.
    NameEdit->setMaxLength(TPracticeList::kMaxNameLength);
    auto *nameLabel = new QLabel(tr("&Название:"), this);
    nameLabel->setBuddy(NameEdit);
    SaveCurrentButton = makeButton(tr("&Сохранить текущие настройки"), this);
    StartButton = makeButton(tr("Н&ачать"), this);
    StartButton->setToolTip(tr("Начать медитацию по этой практике (двойной щелчок)"));
    ChooseButton = makeButton(tr("&Выбрать"), this);
    ChooseButton->setToolTip(tr("Показать практику в окне, не начиная"));
    RenameButton = makeButton(tr("П&ереименовать"), this);
    RenameButton->setToolTip(tr("Изменить название в списке (F2)"));
    DeleteButton = makeButton(tr("&Удалить"), this);
    UpButton = makeButton(tr("В&ыше"), this);
    DownButton = makeButton(tr("Н&иже"), this);
    CloseButton = makeButton(tr("&Закрыть"), this);
    StatusLabel = new QLabel(this);
    StatusLabel->setAccessibleName(tr("Сообщение"));
    StatusLabel->setWordWrap(true);

    auto *side = new QVBoxLayout;
    for (QPushButton *button :
         {StartButton, ChooseButton, RenameButton, DeleteButton, UpButton, DownButton})
        side->addWidget(button);
    side->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(PracticesList, 1, 0);
    grid->addLayout(side, 1, 1);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(NameEdit, 1);
    nameRow->addWidget(SaveCurrentButton);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(StatusLabel, 1);
    bottom->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(nameRow);
    layout->addLayout(bottom);

    // The tab order follows the layout: the list, then the side buttons from top to bottom, then
    // the name row, then Close.
    setTabOrder(PracticesList, StartButton);
    setTabOrder(StartButton, ChooseButton);
    setTabOrder(ChooseButton, RenameButton);
    setTabOrder(RenameButton, DeleteButton);
    setTabOrder(DeleteButton, UpButton);
    setTabOrder(UpButton, DownButton);
    setTabOrder(DownButton, NameEdit);
    setTabOrder(NameEdit, SaveCurrentButton);
    setTabOrder(SaveCurrentButton, CloseButton);
}

void TPracticesDialog::ConnectHandlers()
{
    connect(SaveCurrentButton, &QPushButton::clicked, this, &TPracticesDialog::SaveCurrentClick);
    // Return in the name field saves, just as the button does. This works because no button is
    // auto-default, so none of them takes the key.
    connect(NameEdit, &QLineEdit::returnPressed, this, &TPracticesDialog::SaveCurrentClick);
    connect(StartButton, &QPushButton::clicked, this, &TPracticesDialog::StartClick);
    connect(ChooseButton, &QPushButton::clicked, this, &TPracticesDialog::ChooseClick);
    connect(PracticesList, &QListWidget::itemDoubleClicked, this, &TPracticesDialog::StartClick);
    // itemChanged also fires when the code itself sets an item's text or data. That is why
    // ShowList and ShowName block the list's signals while they fill it.
    connect(PracticesList, &QListWidget::itemChanged, this, &TPracticesDialog::NameEditedInList);
    connect(RenameButton, &QPushButton::clicked, this, &TPracticesDialog::RenameClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TPracticesDialog::DeleteClick);
    // A step of -1 moves the practice towards the top of the list, and +1 moves it towards the
    // bottom.
    connect(UpButton, &QPushButton::clicked, this, [this] { MoveClick(-1); });
    connect(DownButton, &QPushButton::clicked, this, [this] { MoveClick(+1); });
    // Closing rejects the dialog, so the choose hook is not called.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(PracticesList, &QListWidget::currentRowChanged, this, &TPracticesDialog::ShowSelection);
    // In the list: Delete deletes, Ctrl+Up and Ctrl+Down move.
    const auto inList = [this](QKeySequence keys, auto handler) {
        // Each shortcut is parented to the list with WidgetShortcut, so it fires only while the
        // list has focus. Delete in the name field still deletes text.
        auto *shortcut = new QShortcut(keys, PracticesList);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    // Enter only chooses, as "Выбрать" does; a double click starts (not an activation, which
    // some styles give a single click).
    inList(QKeySequence(Qt::Key_Return), [this] { ChooseClick(); });
    inList(QKeySequence(Qt::Key_Enter), [this] { ChooseClick(); });
    inList(QKeySequence(Qt::Key_Delete), [this] { DeleteClick(); });
    inList(QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { MoveClick(-1); });
    inList(QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { MoveClick(+1); });
}

void TPracticesDialog::Open()
{
    // On an empty list, min(0, -1) gives row -1, so nothing is selected and the side buttons stay
    // disabled.
    ShowList(0);
    Tell(QString());
    // Window-modal without a loop of its own: the meditation's waits go on underneath.
    open();
}

// ---- actions ------------------------------------------------------------------------

void TPracticesDialog::SaveCurrentClick()
{
    // The name is trimmed before the lookup. If no practice has that name, the choices are saved
    // at once without asking.
    const QString name = NameEdit->text().trimmed();
    const qsizetype existing = m_practices.IndexOf(name);
    if (existing < 0) {
        SaveCurrentAs(name);
        return;
    }
    const QString question = tr("Заменить настройки практики «%1» текущими?")
                                 .arg(ShownPracticeName(m_practices.at(existing).name));
    // The confirm hook answers later. Only Yes saves, and the name is captured by value for that
    // later call.
    m_hooks.confirm(this, question, [this, name](bool yes) {
        if (yes)
            SaveCurrentAs(name);
    });
}

// The practice of that name is looked up again: the list may have changed while the question
// waited.
void TPracticesDialog::SaveCurrentAs(const QString &name)
{
    // currentChoices runs inside Kept, so a NesvaraError it throws is shown in the status label
    // and nothing is saved.
    const std::optional<qsizetype> saved = Kept([&](TPracticeList &list) {
        // A number field that holds no number is told like any refusal.
        const TPractice practice = m_hooks.currentChoices(name);
        const qsizetype existing = list.IndexOf(name);
        if (existing >= 0) {
            list.ReplaceChoices(existing, practice);
            return existing;
        }
        list.Add(practice);
        // A new practice is appended, so it is selected at Count() - 1. For example, after adding
        // to 3 practices the new one is at row 3.
        return list.Count() - 1;
    });
    // When the save is refused, the typed name stays in the field so it can be corrected.
    if (!saved)
        return;
    ShowList(*saved);
    // Ready for the next name; the saved one is in the list.
    NameEdit->clear();
}

void TPracticesDialog::ChooseClick()
{
    const qsizetype row = SelectedRow();
    if (row < 0) {
        Tell(tr("Выберите практику в списке."));
        return;
    }
    // The hook receives the practice while it is still in m_practices, before accept() closes the
    // dialog.
    m_hooks.choose(m_practices.at(row));
    accept();
}

void TPracticesDialog::StartClick()
{
    // This is checked here as well so that the message speaks of starting. ChooseClick would
    // otherwise show its own message about choosing.
    if (SelectedRow() < 0) {
        Tell(tr("Выберите практику, которую нужно начать."));
        return;
    }
    // ChooseClick accepts the dialog first, so the signal is emitted only after the practice has
    // been handed to the window.
    ChooseClick();
    emit startRequested();
}

void TPracticesDialog::RenameClick()
{
    const qsizetype row = SelectedRow();
    if (row < 0) {
        Tell(tr("Выберите практику, которую нужно переименовать."));
        return;
    }
    // The item can be edited because ShowList sets Qt::ItemIsEditable on every item.
    PracticesList->setFocus();
    PracticesList->editItem(PracticesList->item(int(row)));
}

// The item is written by the editor that is still open: it is changed, never replaced.
void TPracticesDialog::NameEditedInList(QListWidgetItem *item)
{
    // An edit that leaves the text equal to the shown name changes nothing and is not saved.
    const qsizetype row = PracticesList->row(item);
    if (row < 0 || row >= m_practices.Count() ||
        item->text() == ShownPracticeName(m_practices.at(row).name))
        return;
    const QString name = item->text();
    // Rename may refuse the name by throwing. Kept then shows the message and m_practices keeps
    // the old name.
    Kept([&](TPracticeList &list) {
        list.Rename(row, name);
        return row;
    });
    // This runs whether or not the rename was kept, so after a refusal the item goes back to the
    // old name.
    ShowName(row);
}

void TPracticesDialog::DeleteClick()
{
    const qsizetype row = SelectedRow();
    if (row < 0) {
        Tell(tr("Выберите практику, которую нужно удалить."));
        return;
    }
    // The name is captured rather than the row, because the list may change while the question is
    // open.
    const QString name = m_practices.at(row).name;
    const QString question = tr("Удалить практику «%1»?").arg(ShownPracticeName(name));
    m_hooks.confirm(this, question, [this, name](bool yes) {
        if (!yes)
            return;
        Change([&](TPracticeList &list) {
            const qsizetype now = list.IndexOf(name);
            // If the practice is already gone, nothing changes: Kept writes no file and returns
            // -1, so ShowList leaves nothing selected.
            if (now < 0)
                return now;
            list.Remove(now);
            // The selection stays on the same row, or moves to the new last one. For example,
            // removing row 2 of 3 leaves 2 practices and selects row min(2, 1) = 1. When the list
            // becomes empty the result is -1.
            return std::min(now, list.Count() - 1);
        });
    });
}

void TPracticesDialog::MoveClick(int step)
{
    const qsizetype row = SelectedRow();
    if (row < 0)
        return;
    // The row that list.Move returns becomes the selection.
    Change([&](TPracticeList &list) { return list.Move(row, step); });
}

void TPracticesDialog::Change(const std::function<qsizetype(TPracticeList &)> &change)
{
    // An empty optional means the change was refused or could not be saved, so the list widget is
    // left as it was.
    if (const std::optional<qsizetype> selected = Kept(change))
        ShowList(*selected);
}

std::optional<qsizetype>
TPracticesDialog::Kept(const std::function<qsizetype(TPracticeList &)> &change)
{
    // The change works on a copy, so a throw partway through leaves m_practices untouched.
    TPracticeList changed = m_practices;
    qsizetype selected = -1;
    try {
        selected = change(changed);
        // If the change altered nothing, no file is written and the status label is left as it is.
        if (changed == m_practices)
            return selected;
        // On a first start the settings folder may not be there yet.
        MakeFolderFor(m_fileName);
        // Only NesvaraError is caught. A failed write leaves m_practices as it was and shows the
        // error text.
        changed.SaveToFile(m_fileName);
    } catch (const NesvaraError &error) {
        Tell(error.text());
        return std::nullopt;
    }
    // The new list replaces the one held by reference only after a successful save, so its owner
    // sees the same list that is in the file.
    m_practices = std::move(changed);
    Tell(QString());
    return selected;
}

// ---- what it shows ------------------------------------------------------------------

void TPracticesDialog::ShowList(qsizetype selected)
{
    {
        // Clearing and refilling the list would otherwise fire itemChanged for every item and
        // start NameEditedInList.
        const QSignalBlocker quiet(PracticesList);
        PracticesList->clear();
        // The bell plan is read once for each rebuild and shared by all the summaries.
        std::optional<TBellPlan> bells;
        try {
            if (m_hooks.bells)
                bells = m_hooks.bells();
        } catch (const NesvaraError &) {
            // Bells that cannot be read now are left out of the summaries.
        }
        for (const TPractice &practice : m_practices.Items()) {
            auto *item = new QListWidgetItem(ShownPracticeName(practice.name), PracticesList);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            const QString summary = PracticeSummary(practice, bells ? &*bells : nullptr);
            item->setData(SummaryItemDelegate::kSummaryRole, summary);
            // Screen readers get the same summary that the delegate draws.
            item->setData(Qt::AccessibleDescriptionRole, summary);
        }
    }
    // setCurrentRow is outside the blocker, so a change of row calls ShowSelection. The explicit
    // call below covers the case where the row stays the same. The requested row is clamped, for
    // example 5 with 3 practices becomes 2.
    PracticesList->setCurrentRow(int(std::min(selected, m_practices.Count() - 1)));
    ShowSelection();
}

// The item shows the name as kept, trimmed or taken back.
void TPracticesDialog::ShowName(qsizetype row)
{
    // Without the blocker, setting the text would fire itemChanged and call NameEditedInList
    // again.
    const QSignalBlocker quiet(PracticesList);
    PracticesList->item(int(row))->setText(ShownPracticeName(m_practices.at(row).name));
}

void TPracticesDialog::ShowSelection()
{
    // With no valid row, every side button is disabled.
    const qsizetype row = SelectedRow();
    // Up and Down stay enabled at the ends, so that the focus stays where the keys pressed.
    for (QPushButton *button :
         {StartButton, ChooseButton, RenameButton, DeleteButton, UpButton, DownButton})
        button->setEnabled(row >= 0);
}

void TPracticesDialog::Tell(const QString &text)
{
    StatusLabel->setText(text);
}

qsizetype TPracticesDialog::SelectedRow() const
{
    const int row = PracticesList->currentRow();
    // The row is checked against m_practices, so a widget row that has no practice behind it
    // counts as no selection.
    return row >= 0 && row < m_practices.Count() ? row : -1;
}
