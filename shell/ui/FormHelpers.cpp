/*
 * Places windows on the screen and opens the program's message and question boxes. Every box is
 * window-modal through open() and is deleted when closed, so callers never wait for it. Questions
 * report the chosen standard button through a callback run from the box's finished signal.
 * openYesNo and the public wrappers only fix the buttons, the default answer and the escape answer
 * on top of openQuestion. Plain messages go through showWithOkButton, which first looks among the
 * boxes shown now for the same caption and text and brings that one forward instead.
 */
#include "shell/ui/FormHelpers.h"

#include "shell/Helpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The caption shared by the messages and questions that take no caption of their own.
QString NesvaraCaption()
{
    return QStringLiteral("Nesvara");
}

// The full size of the primary screen, not its work area.
QSize PrimaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

// The boxes of one window (or the top-level ones) that are on screen now.
QList<QMessageBox *> ShownBoxes(QWidget *parent)
{
    QList<QMessageBox *> boxes;
    if (parent) {
        // With a parent, only its direct children are searched, which is where a box made with
        // that parent sits; without one, the boxes searched are top-level windows.
        boxes = parent->findChildren<QMessageBox *>(Qt::FindDirectChildrenOnly);
    } else {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                boxes << box;
    }
    // Hidden boxes don't count, so only a box the user can see now stops a new one from opening.
    boxes.removeIf([](const QMessageBox *box) { return !box->isVisible(); });
    return boxes;
}

// Opened without a loop of its own, so nothing runs inside it and nothing can be deleted
// under it; a text already on screen there is brought forward instead of shown twice.
void showWithOkButton(QMessageBox::Icon icon, const QString &caption, const QString &text,
                      QWidget *parent)
{
    for (QMessageBox *shown : ShownBoxes(parent)) {
        // Only the caption and text are compared, not the icon.
        if (shown->text() == text && shown->windowTitle() == caption) {
            shown->raise();
            shown->activateWindow();
            return;
        }
    }
    auto *box = new QMessageBox(icon, caption, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->button(QMessageBox::Ok)->setText(QCoreApplication::translate("FormHelpers", "Ок"));
    box->open();
}

// A question box of the program, deleted once closed; `answered` gets the standard button the
// user chose. A box closed without a choice (its parent went) gives no answer.
void openQuestion(QWidget *parent, const QString &caption, const QString &question,
                  QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultAnswer,
                  QMessageBox::StandardButton escapeAnswer, std::function<void(int)> answered)
{
    auto *box = new QMessageBox(QMessageBox::Question, caption, question, buttons, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->button(QMessageBox::Yes)->setText(QCoreApplication::translate("FormHelpers", "Да"));
    box->button(QMessageBox::No)->setText(QCoreApplication::translate("FormHelpers", "Нет"));
    if (QAbstractButton *cancel = box->button(QMessageBox::Cancel))
        cancel->setText(QCoreApplication::translate("FormHelpers", "Отмена"));
    box->setDefaultButton(defaultAnswer);
    box->setEscapeButton(escapeAnswer);
    // The box is the context of the connection, so the handler and the callback it captured go
    // with the box. clickedButton is null when the box closed without a click, and then answered
    // is not called. Escape clicks the escape button, so it is reported as that button.
    QObject::connect(box, &QDialog::finished, box, [box, answered = std::move(answered)] {
        if (QAbstractButton *clicked = box->clickedButton())
            answered(box->standardButton(clicked));
    });
    box->open();
}

void openYesNo(QWidget *parent, const QString &question, QMessageBox::StandardButton defaultAnswer,
               std::function<void(bool)> answered)
{
    openQuestion(parent, NesvaraCaption(), question, QMessageBox::Yes | QMessageBox::No,
                 defaultAnswer, QMessageBox::No, [answered = std::move(answered)](int button) {
                     // Escape is always No here, so true means only an explicit Yes.
                     answered(button == QMessageBox::Yes);
                 });
}

} // namespace

void AlignForm(QWidget *form)
{
    // The frame geometry counts the title bar and borders, so the whole window is centred, not
    // just its client area.
    form->move(CenteredFormPosition(PrimaryScreenSize(), form->frameGeometry().size()));
}

void AlignForm(QWidget *form, double kx, double ky)
{
    form->move(RelativeFormPosition(PrimaryScreenSize(), form->frameGeometry().size(), kx, ky));
}

void hfExecPopup(QMenu *popup, QWidget *sender)
{
    // The sender's position is in its parent's coordinates. A sender at x 10 that is 80 wide gives
    // x 91, one pixel past its right edge, which is then mapped to the screen through the parent.
    // A sender with no parent uses its own coordinates instead.
    const QPoint besideSender(sender->x() + sender->width() + 1, sender->y());
    const QWidget *parent = sender->parentWidget();
    popup->popup(parent ? parent->mapToGlobal(besideSender)
                        : sender->mapToGlobal(QPoint(sender->width() + 1, 0)));
}

void ShowNesvaraMessage(QWidget *parent, const QString &text)
{
    showWithOkButton(QMessageBox::Information, NesvaraCaption(), text, parent);
}

void OpenSafeYesNoQuestion(QWidget *parent, const QString &caption, const QString &question,
                           std::function<void()> yes)
{
    // Yes is neither the default nor the escape button, so Return and Escape both pick No.
    openQuestion(parent, caption, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                 QMessageBox::No, [yes = std::move(yes)](int button) {
                     if (button == QMessageBox::Yes)
                         yes();
                 });
}

void ShowNesvaraError(QWidget *parent, const QString &text)
{
    showWithOkButton(QMessageBox::Critical, NesvaraCaption(), text, parent);
}

void ShowUntitledMessage(QWidget *parent, const QString &text)
{
    showWithOkButton(QMessageBox::NoIcon, QString(), text, parent);
}

void OpenNesvaraYesNo(QWidget *parent, const QString &question, std::function<void(bool)> answered)
{
    openYesNo(parent, question, QMessageBox::Yes, std::move(answered));
}

void OpenBeforeLosing(QWidget *parent, const QString &question, std::function<void(bool)> answered)
{
    openYesNo(parent, question, QMessageBox::No, std::move(answered));
}

void OpenNesvaraYesNoCancel(QWidget *parent, const QString &question,
                            std::function<void(int)> answered)
{
    openQuestion(parent, NesvaraCaption(), question,
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                 QMessageBox::Cancel, std::move(answered));
}

QSize SizeOnScreen(const QWidget *near, QSize wanted)
{
    // Uses the screen `near` is on when it has one, otherwise the primary screen; with neither,
    // `wanted` comes back unchanged.
    const QScreen *screen =
        near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    const QRect room = screen->availableGeometry();
    // 40 and 60 pixels of the available width and height are left for the frame: wanted 820 × 560
    // on an area of 1024 × 570 gives 820 × 510.
    return {std::min(wanted.width(), room.width() - 40),
            std::min(wanted.height(), room.height() - 60)};
}
