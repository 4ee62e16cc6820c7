/*
 * Paints one year of daily minutes as a grid with a column per week and a row per weekday, and
 * answers tooltips for its cells. SetYear stores the year, the per-day minutes and the amount that
 * fills a cell, then asks for a repaint. Painting and the tooltip lookup both go through CellRect,
 * which combines Column and Row (from the calendar) with CellSize and Origin (from the widget's
 * size and font), so a point maps to the cell painted there. Level turns a day's minutes into one
 * of kLevels shades, or 0 for none.
 */
#include "journal/ui/DaysHeatmap.h"

#include "shell/ProgramLanguage.h"

#include <QCoreApplication>
#include <QDate>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// CellSize divides the width by all 54 columns, so the grid keeps the same scale whatever the
// year.
constexpr int kWeeks = 54; // a leap year that starts on a Sunday touches 54 weeks
constexpr int kGap = 2;
constexpr int kMargin = 4;
constexpr int kLargestCell = 18;
const char *const kWeekdays[] = {
    QT_TRANSLATE_NOOP("Weekdays", "пн"), QT_TRANSLATE_NOOP("Weekdays", "вт"),
    QT_TRANSLATE_NOOP("Weekdays", "ср"), QT_TRANSLATE_NOOP("Weekdays", "чт"),
    QT_TRANSLATE_NOOP("Weekdays", "пт"), QT_TRANSLATE_NOOP("Weekdays", "сб"),
    QT_TRANSLATE_NOOP("Weekdays", "вс")};

} // namespace

TDaysHeatmap::TDaysHeatmap(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QCoreApplication::translate("TDaysHeatmap", "Дни года"));
    setMinimumHeight(7 * 10 + 2 * kMargin + fontMetrics().height());
    setFocusPolicy(Qt::NoFocus);
}

void TDaysHeatmap::SetYear(int year, const std::vector<double> &minutes, int fullMinutes)
{
    m_year = year;
    m_minutes = minutes;
    // At least 1, so Level never divides by zero.
    m_fullMinutes = std::max(1, fullMinutes);
    update();
}

int TDaysHeatmap::Level(int dayOfYear) const
{
    const double minutes =
        dayOfYear >= 0 && dayOfYear < CellCount() ? m_minutes[std::size_t(dayOfYear)] : 0.0;
    if (minutes <= 0)
        return 0;
    // Rounded up, so any practice gets at least level 1: with fullMinutes 20, 7 minutes gives
    // 7/20*4 = 1.4, so level 2; 25 minutes gives 5, clamped to 4.
    return std::clamp(int(std::ceil(minutes / m_fullMinutes * kLevels)), 1, kLevels);
}

int TDaysHeatmap::Row(int dayOfYear) const
{
    return QDate(m_year, 1, 1).addDays(dayOfYear).dayOfWeek() - 1;
}

int TDaysHeatmap::Column(int dayOfYear) const
{
    // Shifts the day by the weekday of 1 January, so the first column can be part-filled: if 1
    // January is a Wednesday (3), day 0 gives (0+2)/7 = 0, and Monday 6 January, day 5, gives 7/7
    // = 1.
    return (dayOfYear + QDate(m_year, 1, 1).dayOfWeek() - 1) / 7;
}

int TDaysHeatmap::CellSize() const
{
    const int labels =
        fontMetrics().horizontalAdvance(QCoreApplication::translate("Weekdays", "пн")) + kGap * 2;
    const int byWidth = (width() - 2 * kMargin - labels) / kWeeks;
    const int byHeight = (height() - 2 * kMargin - fontMetrics().height()) / 7;
    // The smaller of the sizes that fit 54 columns across and 7 rows down, kept between 3 and
    // kLargestCell pixels.
    return std::clamp(std::min(byWidth, byHeight), 3, kLargestCell);
}

QPoint TDaysHeatmap::Origin() const
{
    const int labels =
        fontMetrics().horizontalAdvance(QCoreApplication::translate("Weekdays", "пн")) + kGap * 2;
    return QPoint(kMargin + labels, kMargin + fontMetrics().height());
}

QRect TDaysHeatmap::CellRect(int dayOfYear) const
{
    const int size = CellSize();
    const QPoint origin = Origin();
    // Cells are spaced size pixels apart but drawn kGap smaller, which leaves the gap between
    // them.
    return QRect(origin.x() + Column(dayOfYear) * size, origin.y() + Row(dayOfYear) * size,
                 size - kGap, size - kGap);
}

int TDaysHeatmap::DayAt(const QPoint &point) const
{
    // A linear search over at most 366 cells; a point in a gap belongs to no cell.
    for (int day = 0; day < CellCount(); ++day)
        if (CellRect(day).contains(point))
            return day;
    return -1;
}

void TDaysHeatmap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    painter.fillRect(rect(), colours.window());
    if (CellCount() == 0)
        return;
    const int size = CellSize();
    const QPoint origin = Origin();
    painter.setPen(colours.color(QPalette::Text));
    for (int row = 0; row < 7; row += 2)
        painter.drawText(QRect(kMargin, origin.y() + row * size, origin.x() - kMargin - kGap, size),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QCoreApplication::translate("Weekdays", kWeekdays[row]));
    const QLocale locale = ProgramLocale();
    const QDate first(m_year, 1, 1);
    for (int month = 1; month <= 12; ++month) {
        const int x = CellRect(int(first.daysTo(QDate(m_year, month, 1)))).left();
        painter.drawText(QPoint(x, origin.y() - kGap - fontMetrics().descent()),
                         locale.standaloneMonthName(month, QLocale::ShortFormat));
    }
    const QColor full = colours.color(QPalette::Highlight);
    for (int day = 0; day < CellCount(); ++day) {
        const int level = Level(day);
        QColor colour = full;
        if (level == 0)
            colour = colours.color(QPalette::Base);
        else
            colour.setAlphaF(0.25 + 0.75 * (level - 1) / (kLevels - 1));
        // Base goes down first, so a translucent highlight blends over it rather than over the
        // window colour.
        painter.fillRect(CellRect(day), colours.color(QPalette::Base));
        painter.fillRect(CellRect(day), colour);
        painter.setPen(colours.color(QPalette::Mid));
        painter.drawRect(CellRect(day).adjusted(0, 0, -1, -1));
    }
}

bool TDaysHeatmap::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const int day = DayAt(static_cast<QHelpEvent *>(event)->pos());
        if (day < 0) {
            // Returning true after hiding keeps QWidget from showing its own tooltip over gaps and
            // labels.
            QToolTip::hideText();
            return true;
        }
        const QDate date = QDate(m_year, 1, 1).addDays(day);
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                           QCoreApplication::translate("TDaysHeatmap", "%1: %2 мин")
                               .arg(date.toString(QStringLiteral("dd.MM.yyyy")))
                               .arg(int(std::lround(m_minutes[std::size_t(day)]))),
                           this);
        return true;
    }
    return QWidget::event(event);
}
