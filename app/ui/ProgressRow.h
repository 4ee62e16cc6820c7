#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class TQuietProgressBar;

// The row under the options that says what plays now and how far the meditation is: the
// status line, the bar, the percentage, and for a moment a short notice (the settings were
// saved, the power-off was cancelled).
class TProgressRow : public QWidget
{
    Q_OBJECT

public:
    explicit TProgressRow(QWidget *parent = nullptr);

    // Only what shows something new is repainted.
    void ShowProgress(double progress);
    // While its window cannot be seen (minimised) the row paints nothing: the progress and
    // the status line are kept and shown once it can be seen again.
    void SetSeen(bool seen);
    // Enabled from the start of the meditation time to its end.
    void SetProgressShown(bool shown);
    // The status line; `announce` tells a screen reader, as when the part that plays changes.
    // The practice chosen, when there is one, goes first, cut short where the line has no
    // room for all of it ("Утро — Медитация · осталось 9:12").
    void ShowStatus(const QString &text, bool announce, const QString &practice = {});
    void ShowSaved();
    // A short word beside the bar for a few seconds ("Выключение отменено"), told to screen
    // readers.
    void ShowNotice(const QString &text);
    QString Notice() const;
    // The status line over the bar, for a narrow screen; beside it otherwise.
    void SetNarrow(bool narrow);

    QLabel *StatusLabel = nullptr;
    QProgressBar *ProgressScroll = nullptr;
    QLabel *PercentLabel = nullptr;

signals:
    // The status line was told to screen readers.
    void statusAnnounced(const QString &text);

private:
    QString ElidedPractice(const QString &practice, const QString &status) const;
    void PaintProgress(double progress);

    TQuietProgressBar *m_quietBar = nullptr;
    bool m_seen = true;
    std::optional<double> m_heldProgress;
    std::optional<QString> m_heldStatus;
    QLabel *m_savedLabel = nullptr;
    QTimer m_noticeTimer;
    QGridLayout *m_rows = nullptr;
    QHBoxLayout *m_bar = nullptr;
    QString m_announcedText;
};
