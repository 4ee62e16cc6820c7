#include "shell/ui/QuietProgressBar.h"

#include <QPainter>
#include <QStyleOptionProgressBar>

#include <cmath>

TQuietProgressBar::TQuietProgressBar(QWidget *parent) : QProgressBar(parent)
{
    // The images hold the window's background too: drawn on it, the style's anti-aliased
    // edges come out as they would have painted directly, and nothing behind needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TQuietProgressBar::paintEvent(QPaintEvent *event)
{
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    if (PaintedWhole(option)) {
        QPainter(this).fillRect(rect(), palette().brush(QPalette::Window));
        QProgressBar::paintEvent(event);
        return;
    }
    const TLook look{
        size(),  ratio,          int(option.state), option.direction, palette().cacheKey(),
        style(), option.minimum, option.maximum};
    if (!(look == m_look)) {
        m_empty = Render(option, option.minimum);
        m_full = Render(option, option.maximum);
        m_look = look;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_empty);
    const QRect filled = FilledPart(option);
    if (!filled.isEmpty())
        painter.drawImage(filled.topLeft(), m_full,
                          QRectF(QPointF(filled.topLeft()) * ratio, QSizeF(filled.size()) * ratio));
}

// Text is drawn over the fill, a busy bar moves by itself, and at a fractional scale a copied
// part would land between device pixels: the style paints those whole.
bool TQuietProgressBar::PaintedWhole(const QStyleOptionProgressBar &option) const
{
    const qreal ratio = devicePixelRatioF();
    return option.textVisible || minimum() == maximum() || ratio != std::floor(ratio) ||
           orientation() != Qt::Horizontal;
}

void TQuietProgressBar::SetValueWhereSeen(int value)
{
    if (value == this->value())
        return;
    QStyleOptionProgressBar before;
    initStyleOption(&before);
    // QProgressBar::setValue repaints at once unless updates are off; the flag is set alone,
    // for setUpdatesEnabled(true) would repaint the whole bar.
    const bool updatesWereOff = testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setValue(value);
    setAttribute(Qt::WA_UpdatesDisabled, updatesWereOff);
    QStyleOptionProgressBar after;
    initStyleOption(&after);
    if (PaintedWhole(after)) {
        update();
        return;
    }
    const QRegion changed = QRegion(FilledPart(before)).xored(QRegion(FilledPart(after)));
    if (!changed.isEmpty())
        update(changed.boundingRect());
}

QImage TQuietProgressBar::Render(const QStyleOptionProgressBar &option, int value) const
{
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.fillRect(rect(), palette().brush(QPalette::Window));
    QStyleOptionProgressBar at = option;
    at.progress = value;
    style()->drawControl(QStyle::CE_ProgressBar, &at, &painter, this);
    return image;
}

QRect TQuietProgressBar::FilledPart(const QStyleOptionProgressBar &option) const
{
    const QRect contents = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    const qint64 span = qint64(option.maximum) - option.minimum;
    const qint64 done = std::clamp(qint64(option.progress) - option.minimum, qint64(0), span);
    const int width = int(contents.width() * done / span);
    if (option.direction == Qt::RightToLeft)
        return QRect(contents.right() + 1 - width, 0, width, height());
    return QRect(contents.left(), 0, width, height());
}
