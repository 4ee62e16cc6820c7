/*
 * Draws a rounded highlight frame around whichever control in a window has the keyboard focus. The
 * ring is a child of that window and listens for application-wide focus changes. It then installs
 * itself as an event filter on the focused control and on each of its ancestors below the window,
 * so moving, resizing, hiding or showing any of them repositions it. Before moving to a new target
 * it removes those filters from the old chain.
 */
#include "shell/ui/FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

constexpr int kRingWidth = 2;
// The ring is drawn this many pixels outside the control's edge, so it does not cover the
// control's own border.
constexpr int kRingGap = 1;

// A frame laid over the window, transparent to the mouse, that follows the focused control
// as it moves, resizes, hides or shows.
class FocusRing : public QWidget
{
public:
    explicit FocusRing(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // The ring stays hidden until a control in this window takes focus.
        hide();
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget *, QWidget *now) { Follow(now); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            Place();
            break;
        default:
            break;
        }
        // The filter only watches; it passes every event on unchanged.
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kRingWidth);
        painter.setPen(pen);
        // A pen is centred on its path, so insetting by half its width keeps the whole stroke
        // inside the widget.
        const qreal inset = kRingWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 3, 3);
    }

private:
    void Follow(QWidget *now)
    {
        for (QWidget *w = m_target; w && w != parentWidget(); w = w->parentWidget())
            w->removeEventFilter(this);
        // Focus moving to another window, or to nothing, clears the target, and Place then hides
        // the ring.
        m_target = now && now != this && now->window() == parentWidget() ? now : nullptr;
        for (QWidget *w = m_target; w && w != parentWidget(); w = w->parentWidget())
            w->installEventFilter(this);
        Place();
    }

    void Place()
    {
        if (!m_target || !m_target->isVisibleTo(parentWidget())) {
            hide();
            return;
        }
        const int margin = kRingWidth + kRingGap;
        const QPoint topLeft = m_target->mapTo(parentWidget(), QPoint(0, 0));
        // The rectangle grows by 3 pixels on each side. For example, a 100×30 control at (10,20)
        // in window coordinates gets a ring at (7,17) that is 106×36.
        setGeometry(QRect(topLeft, m_target->size()).adjusted(-margin, -margin, margin, margin));
        show();
        // Raising the ring keeps it above sibling controls that were added or raised after it.
        raise();
        update();
    }

    QPointer<QWidget> m_target;
};

} // namespace

void InstallFocusRing(QWidget *window)
{
    new FocusRing(window);
}
