#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QScrollBar;

// The row under the options that shows how far the meditation is: the bar, the percentage,
// the time left, and for a moment the sign that the settings were saved.
class TProgressRow : public QWidget
{
    Q_OBJECT

public:
    explicit TProgressRow(QWidget *parent = nullptr);

    // Only what shows something new is repainted.
    void ShowProgress(double progress);
    // Enabled from the start of the meditation time to its end.
    void SetProgressShown(bool shown);
    void ShowTimeLeft(std::optional<quint64> ms);
    void ShowSaved();

    QScrollBar *ProgressScroll = nullptr;
    QLabel *PercentLabel = nullptr;
    QLabel *RemainingLabel = nullptr;

private:
    QLabel *m_savedLabel = nullptr;
};
