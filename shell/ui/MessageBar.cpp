#include "shell/ui/MessageBar.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char *const kTextProperty = "nesvaraMessageText";

// The width `widget` has once laid out. Until a layout has given it one, a new widget has
// 100 px, and wrapped words would ask for a row taller than the screen: the window would grow
// to it and stay so. Meanwhile its nearest ancestor with a size of its own stands in, a little
// too wide, which asks for a line or two less until the row is laid out.
int WidthOnceLaidOut(const QWidget *widget)
{
    const QWidget *sized = widget;
    while (!sized->isWindow() && !sized->testAttribute(Qt::WA_Resized) && sized->parentWidget())
        sized = sized->parentWidget();
    return sized->width();
}

// Wrapped words as tall as their text at the width they are given. A wrapped label guesses
// its height at a width of its own, and a window would keep the row that tall.
class Words : public QLabel
{
public:
    using QLabel::QLabel;

    QSize sizeHint() const override
    {
        return {QLabel::sizeHint().width(), heightForWidth(WidthOnceLaidOut(this))};
    }
    QSize minimumSizeHint() const override
    {
        return {fontMetrics().averageCharWidth() * 20, sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        if (event->oldSize().width() != width())
            updateGeometry();
    }
};

} // namespace

MessageBar::MessageBar(QWidget *parent)
    : QFrame(parent), m_scroll(new QScrollArea(this)), m_rowsHolder(new QWidget(m_scroll)),
      m_rows(new QVBoxLayout(m_rowsHolder))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    // Only where a window caps the bar's height do the rows scroll; it looks as it would
    // without: no frame, no background of its own, no stop for the keyboard.
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_rowsHolder);
    m_rowsHolder->setAutoFillBackground(false);
    m_rowsHolder->installEventFilter(this);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scroll);
    setAccessibleName(tr("Сообщения"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    hide();
}

void MessageBar::Show(Kind kind, const QString &text)
{
    if (text.isEmpty())
        return;
    if (QWidget *shown = RowWith(text)) {
        m_rows->removeWidget(shown);
        m_rows->insertWidget(0, shown);
        m_scroll->verticalScrollBar()->setValue(0);
        return;
    }
    while (m_rows->count() >= kMostRows)
        Close(m_rows->itemAt(m_rows->count() - 1)->widget());
    // A hidden bar and a new row lay out their words at their own width before the window's
    // layout gives them theirs: they start as wide as what holds them.
    if (isHidden() && parentWidget())
        resize(WidthOnceLaidOut(parentWidget()), height());
    QWidget *row = MakeRow(kind, text);
    row->resize(WidthOnceLaidOut(this), row->height());
    m_rows->insertWidget(0, row);
    row->show();
    show();
    updateGeometry();
    // The newest row is on top, and shows.
    m_scroll->verticalScrollBar()->setValue(0);
    // Read out as an alert, as a message box would be.
    QAccessibleEvent alert(row, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    emit announced(text);
    emit changed();
}

// All the rows, each as tall as its words at the width it has. A maximum height set on the bar
// caps this and its minimum alike; the rows then scroll.
QSize MessageBar::sizeHint() const
{
    return m_rowsHolder->sizeHint().grownBy(contentsMargins());
}

QSize MessageBar::minimumSizeHint() const
{
    // Narrowed to its least, the rows keep their width beside the scroll bar.
    const int width =
        m_rowsHolder->minimumSizeHint().width() + m_scroll->verticalScrollBar()->sizeHint().width();
    return QSize(width, m_rowsHolder->sizeHint().height()).grownBy(contentsMargins());
}

// The rows are laid out inside the scroll area, out of the window's layout's sight: it is
// told when they change. A close button that takes the focus, by the keyboard or after the
// row above it closed, is scrolled into sight.
bool MessageBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rowsHolder && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    else if (event->type() == QEvent::FocusIn && watched->isWidgetType())
        m_scroll->ensureWidgetVisible(static_cast<QWidget *>(watched));
    return QFrame::eventFilter(watched, event);
}

QStringList MessageBar::Texts() const
{
    QStringList texts;
    for (int i = 0; i < m_rows->count(); ++i)
        texts << m_rows->itemAt(i)->widget()->property(kTextProperty).toString();
    return texts;
}

void MessageBar::Clear()
{
    while (m_rows->count() > 0)
        Close(m_rows->itemAt(0)->widget());
}

QWidget *MessageBar::RowWith(const QString &text) const
{
    for (int i = 0; i < m_rows->count(); ++i) {
        QWidget *row = m_rows->itemAt(i)->widget();
        if (row->property(kTextProperty).toString() == text)
            return row;
    }
    return nullptr;
}

QWidget *MessageBar::MakeRow(Kind kind, const QString &text)
{
    auto *row = new QFrame(m_rowsHolder);
    row->setFrameShape(QFrame::StyledPanel);
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The window's own colours, a shade apart: light and dark alike.
    row->setBackgroundRole(QPalette::AlternateBase);
    row->setAutoFillBackground(true);
    row->setProperty(kTextProperty, text);
    row->setAccessibleName(text);
    auto *line = new QHBoxLayout(row);
    const QStyle::StandardPixmap sign =
        kind == Kind::Error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    auto *icon = new QLabel(row);
    icon->setPixmap(style()->standardIcon(sign, nullptr, this).pixmap(side, side));
    icon->setAccessibleName(kind == Kind::Error ? tr("Ошибка") : tr("Сообщение"));
    auto *words = new Words(text, row);
    words->setWordWrap(true);
    words->setTextInteractionFlags(Qt::TextSelectableByMouse);
    words->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *close = new QToolButton(row);
    close->setText(tr("Закрыть"));
    close->setAccessibleName(tr("Закрыть сообщение"));
    close->setToolTip(tr("Закрыть сообщение"));
    close->setFocusPolicy(Qt::StrongFocus);
    close->installEventFilter(this);
    connect(close, &QToolButton::clicked, this, [this, row] { Close(row); });
    line->addWidget(icon, 0, Qt::AlignTop);
    line->addWidget(words, 1);
    line->addWidget(close, 0, Qt::AlignTop);
    return row;
}

void MessageBar::Close(QWidget *row)
{
    // The focus stays in the window: on the next row's button, or wherever Qt passes it.
    const bool hadFocus = row->isAncestorOf(focusWidget());
    m_rows->removeWidget(row);
    row->hide();
    row->deleteLater();
    if (m_rows->count() == 0)
        hide();
    else if (hadFocus)
        m_rows->itemAt(0)->widget()->findChild<QToolButton *>()->setFocus();
    updateGeometry();
    emit changed();
}
