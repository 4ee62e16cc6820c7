#pragma once

#include "app/MeditationSession.h"

#include <QWidget>

class CaptionLabel;
class QLabel;
class QProgressBar;
class QPushButton;

// What the window shows while a meditation plays or is paused, in place of the settings: the
// practice's name, the part that plays and its time in large type, the progress, the words of
// the phrase, and three buttons. Nothing here changes the meditation by a stray click: there
// is no slider and no list, only Pause, Stop and the way to the settings.
class MeditationView : public QWidget
{
    Q_OBJECT

public:
    explicit MeditationView(QWidget *parent = nullptr);

    // `title`: the practice, or the technique when no practice was chosen.
    void ShowStatus(const MeditationStatus &status, const QString &title);
    void ShowProgress(double progress);
    // The bar is enabled for the timed part only, as the form's is.
    void SetProgressShown(bool shown);
    // The words of the phrase that sounds; shown and announced only while the words are on.
    void ShowCaption(const QString &text);
    void SetCaptionsShown(bool shown);
    // The control that takes the keyboard when the view comes up.
    QWidget *FirstControl() const;

    QLabel *TitleLabel = nullptr;
    QLabel *PartLabel = nullptr;
    QLabel *TimeLabel = nullptr;
    QProgressBar *ProgressBar = nullptr;
    CaptionLabel *Caption = nullptr;
    QPushButton *PauseButton = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *SettingsButton = nullptr;

signals:
    void pauseClicked();
    void stopClicked();
    void settingsClicked();

private:
    QWidget *BuildButtons();
    void ShowTime(const QString &time);

    bool m_captionsShown = true;
    QString m_caption;
};
