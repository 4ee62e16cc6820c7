/*
 * Builds a centred column of labels in enlarged type, a progress bar, a phrase caption and a
 * button row, then keeps them in step with the session's status. ShowStatus, ShowTime and
 * ShowProgress compare the new value with what is shown and set it only when it differs, so status
 * updates every second leave unchanged widgets alone. The caption text is kept in m_caption even
 * while captions are off, so turning them on shows the current phrase at once. The three buttons
 * only emit signals; what pause, stop and settings do is left to whoever connects them.
 */
#include "app/ui/MeditationView.h"

#include "app/ui/CaptionLabel.h"
#include "app/ui/StatusText.h"
#include "player/ProgressFormat.h"
#include "shell/ui/QuietProgressBar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Multipliers of the inherited font, applied by Scaled: with a 10-point font the part is 16
// points, the time 24 and the caption 13.
constexpr double kPartScale = 1.6;
constexpr double kTimeScale = 2.4;
constexpr double kCaptionScale = 1.3;
constexpr int kCaptionLines = 3;
// Widths below are counted in average character widths, so they grow with the font and the
// screen's scale.
constexpr int kButtonMinimumCharacters = 12;
constexpr int kBarCharacters = 40;

// A font set in points is scaled in points; otherwise pointSizeF() is not positive and the pixel
// size is scaled and rounded, e.g. 13 px at 1.6 gives int(20.8 + 0.5) = 21 px.
QFont Scaled(QFont font, double scale, bool bold = false)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else
        font.setPixelSize(int(font.pixelSize() * scale + 0.5));
    // Bold is set either way, so an inherited bold font comes out plain unless bold is asked for.
    font.setBold(bold);
    return font;
}

QLabel *CentredLabel(QWidget *parent, double scale, bool bold = false)
{
    auto *label = new QLabel(parent);
    // Plain text, so a practice or part name is shown as written and never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Scaled(label->font(), scale, bold));
    label->setWordWrap(true);
    return label;
}

} // namespace

MeditationView::MeditationView(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    TitleLabel = CentredLabel(this, 1.0);
    // Quieter than what plays: the palette's own colour for secondary text.
    TitleLabel->setForegroundRole(QPalette::PlaceholderText);
    PartLabel = CentredLabel(this, kPartScale);
    TimeLabel = CentredLabel(this, kTimeScale, true);
    // The time stays on one line; its width is managed by ShowTime instead.
    TimeLabel->setWordWrap(false);

    ProgressBar = new TQuietProgressBar(this);
    ProgressBar->setRange(0, kProgressMaximum);
    ProgressBar->setTextVisible(false);
    // Disabled until SetProgressShown(true) marks the timed part.
    ProgressBar->setEnabled(false);
    ProgressBar->setFocusPolicy(Qt::NoFocus);
    ProgressBar->setAccessibleName(tr("Ход медитации"));
    // Wide enough to read at a glance, never as wide as a large window.
    ProgressBar->setMinimumWidth(fontMetrics().averageCharWidth() * kBarCharacters);
    // The bar may grow to twice its least width: with a 7-pixel average character, from 280 to 560
    // pixels.
    ProgressBar->setMaximumWidth(fontMetrics().averageCharWidth() * kBarCharacters * 2);

    Caption = new CaptionLabel(this);
    Caption->setFont(Scaled(Caption->font(), kCaptionScale));
    // Room for a long phrase from the start: the view does not jump as the words come and go.
    Caption->setMinimumHeight(QFontMetrics(Caption->font()).lineSpacing() * kCaptionLines);
    // Ignored horizontally, so a long phrase never sets the window's width; it wraps inside
    // whatever width the column has.
    Caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // Spare height is split 2 above to 3 below, which sets the block a little above the middle.
    column->addStretch(2);
    column->addWidget(TitleLabel);
    column->addSpacing(fontMetrics().height() / 2);
    column->addWidget(PartLabel);
    column->addWidget(TimeLabel, 0, Qt::AlignHCenter);
    column->addSpacing(fontMetrics().height() / 2);
    // Stretches of 1, 4 and 1 centre the bar and let it take up to two thirds of the row, within
    // its own least and greatest width.
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(ProgressBar, 4);
    bar->addStretch(1);
    column->addLayout(bar);
    column->addSpacing(fontMetrics().height());
    column->addWidget(Caption);
    column->addStretch(3);
    column->addWidget(BuildButtons());
    // Tab goes through the buttons in reading order.
    setTabOrder(PauseButton, StopButton);
    setTabOrder(StopButton, SettingsButton);
}

QWidget *MeditationView::BuildButtons()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    PauseButton = new QPushButton(tr("Пауза"), panel);
    PauseButton->setToolTip(tr("Приостановить медитацию (Ctrl+P)"));
    StopButton = new QPushButton(tr("Остановить"), panel);
    StopButton->setToolTip(tr("Закончить медитацию сейчас"));
    SettingsButton = new QPushButton(tr("Настройки"), panel);
    SettingsButton->setToolTip(
        tr("Показать настройки; изменения вступят в силу со следующей фразы"));
    const int minimumWidth = fontMetrics().averageCharWidth() * kButtonMinimumCharacters;
    row->addStretch(1);
    for (QPushButton *button : {PauseButton, StopButton, SettingsButton}) {
        button->setAccessibleName(button->text());
        // At least twelve average characters wide, or the label's own need if that is more, so the
        // three buttons look alike.
        button->setMinimumWidth(std::max(minimumWidth, button->sizeHint().width()));
        // Return presses the focused button, as Space does.
        button->setAutoDefault(true);
        row->addWidget(button);
    }
    row->addStretch(1);
    connect(PauseButton, &QPushButton::clicked, this, &MeditationView::pauseClicked);
    connect(StopButton, &QPushButton::clicked, this, &MeditationView::stopClicked);
    connect(SettingsButton, &QPushButton::clicked, this, &MeditationView::settingsClicked);
    return panel;
}

void MeditationView::ShowStatus(const MeditationStatus &status, const QString &title)
{
    // Each text is set only when it differs, so a status that repeats causes no relayout.
    if (TitleLabel->text() != title)
        TitleLabel->setText(title);
    const QString part = PartText(status);
    if (PartLabel->text() != part)
        PartLabel->setText(part);
    ShowTime(TimeInPartText(status));
    const bool paused = status.state == TPlayerState::Paused;
    const QString pauseText = paused ? tr("Продолжить") : tr("Пауза");
    if (PauseButton->text() != pauseText) {
        // The accessible name and tooltip change with the text, so a screen reader hears the
        // action the button will now take.
        PauseButton->setText(pauseText);
        PauseButton->setAccessibleName(pauseText);
        PauseButton->setToolTip(paused ? tr("Продолжить медитацию (Ctrl+P)")
                                       : tr("Приостановить медитацию (Ctrl+P)"));
    }
    // A stop asked for is on its way: nothing more to press but the settings.
    const bool stopping = status.state == TPlayerState::Stopping;
    PauseButton->setEnabled(!stopping);
    StopButton->setEnabled(!stopping);
}

// The time changes every second. Held at a steady size, the label repaints alone: its new
// text does not lay the whole window out again. It grows, a digit's width to spare, only when
// a text needs more room.
void MeditationView::ShowTime(const QString &time)
{
    if (TimeLabel->text() == time)
        return;
    TimeLabel->setText(time);
    const QSize needed = TimeLabel->sizeHint();
    const QSize held = TimeLabel->minimumSize();
    // Already fixed (least size equals greatest) and large enough: the size stays and only the new
    // text repaints.
    if (held == TimeLabel->maximumSize() && needed.width() <= held.width() &&
        needed.height() <= held.height())
        return;
    const int spare = 2 * TimeLabel->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // First call: the label is not yet fixed, so it is fixed at its hint plus spare. Later, e.g.
    // held 60 px, needed 66 px, a '0' 8 px wide: fixed at 66 + 16 = 82 px; expandedTo means it
    // never shrinks.
    TimeLabel->setFixedSize(needed.expandedTo(held) + QSize(spare, 0));
}

void MeditationView::ShowProgress(double progress)
{
    // Only the position of FormatProgress's result is used, computed for the bar's own maximum.
    const int position =
        FormatProgress(progress, ProgressBar->maximum(), QLocale::system()).position;
    if (ProgressBar->value() != position)
        ProgressBar->setValue(position);
}

void MeditationView::SetProgressShown(bool shown)
{
    ProgressBar->setEnabled(shown);
    // A bar taken out of use also drops to zero, so no old progress stays on screen.
    if (!shown)
        ProgressBar->setValue(0);
}

void MeditationView::ShowCaption(const QString &text)
{
    m_caption = text;
    Caption->ShowCaption(m_captionsShown ? text : QString());
}

void MeditationView::SetCaptionsShown(bool shown)
{
    m_captionsShown = shown;
    Caption->setVisible(shown);
    Caption->ShowCaption(shown ? m_caption : QString());
}

QWidget *MeditationView::FirstControl() const
{
    // While a stop is under way the pause button is disabled, so the keyboard goes to the settings
    // button, the one left enabled.
    return PauseButton->isEnabled() ? static_cast<QWidget *>(PauseButton) : SettingsButton;
}
