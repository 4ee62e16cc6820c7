#include "shell/ui/DialogPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QMargins FrameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

QMargins TrustedFrameMargins(const QRect &frame, const QRect &inner, QSize area)
{
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    const bool plausible = margins.left() >= 0 && margins.right() >= 0 && margins.bottom() >= 0 &&
                           margins.top() > 0 &&
                           margins.left() + margins.right() < area.width() / 4 &&
                           margins.top() + margins.bottom() < area.height() / 4;
    return plausible ? margins : QMargins();
}

namespace {

// A window that was never shown has no frame yet; the window manager gives it the frame of
// the window it opens over, as near as the program can know before it is mapped.
QMargins ExpectedFrameMargins(const QWidget *window, const QWidget *opener)
{
    const QMargins own = FrameMargins(window);
    if (!own.isNull() || !opener)
        return own;
    return FrameMargins(opener);
}

const QScreen *ScreenFor(const QWidget *window, const QWidget *opener)
{
    if (opener && opener->screen())
        return opener->screen();
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

void PlaceOverParent(QWidget *window)
{
    const QWidget *opener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QScreen *screen = ScreenFor(window, opener);
    if (!screen)
        return;
    const QMargins frame = ExpectedFrameMargins(window, opener);
    const QRect openerFrame = opener && opener->isVisible() ? opener->frameGeometry() : QRect();
    const QRect placed = DialogFrameOnScreen(screen->availableGeometry(), openerFrame,
                                             window->size().grownBy(frame));
    window->resize(placed.size().shrunkBy(frame));
    window->move(placed.topLeft());
}

class PlaceOnShow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A spontaneous show is the window coming back from the task bar: it stays where it was.
        if (event->type() == QEvent::Show && !event->spontaneous())
            PlaceOverParent(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QRect DialogFrameOnScreen(const QRect &available, const QRect &opener, QSize frame)
{
    QRect placed(QPoint(), frame.boundedTo(available.size()));
    placed.moveCenter(opener.isEmpty() ? available.center() : opener.center());
    placed.moveLeft(
        std::clamp(placed.left(), available.left(), available.right() - placed.width() + 1));
    placed.moveTop(
        std::clamp(placed.top(), available.top(), available.bottom() - placed.height() + 1));
    return placed;
}

void PlaceOverParentWhenShown(QWidget *window)
{
    window->installEventFilter(new PlaceOnShow(window));
}

namespace {

// A dialog lent to the window that opened it, and given back to its own parent.
class LentDialog : public QObject
{
public:
    LentDialog(QDialog *dialog, QWidget *openerWindow)
        : QObject(dialog), m_dialog(dialog), m_parent(dialog->parentWidget()),
          m_opener(openerWindow)
    {
        dialog->setParent(openerWindow, dialog->windowFlags());
        openerWindow->installEventFilter(this);
        connect(dialog, &QDialog::finished, this, &LentDialog::GiveBack);
    }

    // The opener is hidden, also on its way out of its destructor, before it deletes its
    // children; a minimised one is hidden spontaneously and keeps the dialog.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_opener && event->type() == QEvent::Hide && !event->spontaneous() &&
            m_dialog) {
            GiveBack();
            m_dialog->reject();
        }
        return false;
    }

private:
    void GiveBack()
    {
        if (m_opener)
            m_opener->removeEventFilter(this);
        m_opener = nullptr;
        if (m_dialog && m_dialog->parentWidget() != m_parent)
            m_dialog->setParent(m_parent, m_dialog->windowFlags());
        deleteLater();
    }

    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_opener;
};

} // namespace

void OpenFrom(QDialog *dialog, QWidget *opener)
{
    QWidget *openerWindow = opener ? opener->window() : nullptr;
    if (openerWindow && openerWindow != dialog && openerWindow != dialog->parentWidget() &&
        openerWindow->isVisible())
        new LentDialog(dialog, openerWindow);
    dialog->open();
}
