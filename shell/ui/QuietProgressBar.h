#pragma once

#include <QImage>
#include <QProgressBar>
#include <QSize>

class QStyle;
class QStyleOptionProgressBar;

// A progress bar that paints the style's empty and full bar from images made once, and on
// each step only copies the filled part of the full one. Drawn afresh on every step, the
// Fusion bar's long lines are split by Qt's raster engine over its thread pool, which woke
// the pool's threads up to 16 times a second in a short meditation. The images are made
// again only when the size, the state, the palette, the style or the range change. It is a
// QProgressBar still, so screen readers read it as one.
class TQuietProgressBar : public QProgressBar
{
public:
    explicit TQuietProgressBar(QWidget *parent = nullptr);

    // Sets the value, and repaints only the strip whose pixels it changes, if any: a long bar
    // moves a pixel every few steps, and QProgressBar's own setValue repaints at every one.
    void SetValueWhereSeen(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Everything the images depend on: all that the style is told except the value.
    struct TLook
    {
        QSize size;
        qreal devicePixelRatio = 0;
        int state = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 paletteKey = 0;
        const QStyle *style = nullptr;
        int minimum = 0;
        int maximum = 0;

        bool operator==(const TLook &other) const = default;
    };

    // The style paints the bar whole, and any new value may change any pixel.
    bool PaintedWhole(const QStyleOptionProgressBar &option) const;
    QImage Render(const QStyleOptionProgressBar &option, int value) const;
    // The part of the contents the value fills, in the widget's coordinates.
    QRect FilledPart(const QStyleOptionProgressBar &option) const;

    TLook m_look;
    QImage m_empty;
    QImage m_full;
};
