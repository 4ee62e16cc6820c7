#pragma once

#include <QWidget>
#include <vector>

// The days of one year as a calendar: a column for each week, Monday at the top, each day a
// cell whose colour deepens with the minutes meditated. Painted in the window's colours, as
// the 30-day chart is; what it shows is also told in its accessible description.
class TDaysHeatmap : public QWidget
{
public:
    static constexpr int kLevels = 4;

    explicit TDaysHeatmap(QWidget *parent = nullptr);

    // The minutes of each day of `year`, 1 January first; a day reaches the deepest colour at
    // `fullMinutes` (the daily goal, or a usual sitting when there is none).
    void SetYear(int year, const std::vector<double> &minutes, int fullMinutes);

    int Year() const { return m_year; }
    int CellCount() const { return int(m_minutes.size()); }
    // 0 for a day without meditation, up to kLevels.
    int Level(int dayOfYear) const;
    // Where the cell of a day (0 = 1 January) is drawn, in the widget's coordinates.
    QRect CellRect(int dayOfYear) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int Column(int dayOfYear) const;
    int Row(int dayOfYear) const;
    int CellSize() const;
    QPoint Origin() const;
    int DayAt(const QPoint &point) const;

    int m_year = 0;
    std::vector<double> m_minutes;
    int m_fullMinutes = 20;
};
