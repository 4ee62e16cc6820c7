#include "app/ui/ProgressRow.h"

#include "app/ui/StatusText.h"
#include "player/ProgressFormat.h"
#include "shell/ui/ProgressTextLabel.h"
#include "shell/ui/QuietProgressBar.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

constexpr int kSavedNoticeMs = 3000;
constexpr double kStatusFontScale = 1.15;

// Gives `label` the size its widest text needs, once: a label of fixed size does not make
// the window lay itself out again at every new text, which the percentage shows up to 17
// times a second and the status line every second.
void FixSizeForWidestText(QLabel *label, const QStringList &widestTexts)
{
    const QString shown = label->text();
    int width = label->minimumWidth();
    int height = 0;
    for (const QString &text : widestTexts) {
        label->setText(text);
        width = std::max(width, label->sizeHint().width());
        height = std::max(height, label->sizeHint().height());
    }
    label->setText(shown);
    label->setFixedSize(width, height);
}

// The percentage as the locale writes it, never past 100 (the last phrase may end a little
// after the meditation time).
QString PercentText(double progress)
{
    return FormatProgress(std::clamp(progress, 0.0, 1.0), kProgressMaximum, QLocale::system()).text;
}

} // namespace

TProgressRow::TProgressRow(QWidget *parent) : QWidget(parent)
{
    auto *row = new QGridLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    StatusLabel = new TProgressTextLabel(QString(), StatusTextCharacters(), this);
    QFont larger = StatusLabel->font();
    if (larger.pointSizeF() > 0)
        larger.setPointSizeF(larger.pointSizeF() * kStatusFontScale);
    else
        larger.setPixelSize(int(larger.pixelSize() * kStatusFontScale + 0.5));
    StatusLabel->setFont(larger);
    // Its name is its text, so a screen reader told of a new name reads what plays now.
    StatusLabel->setAccessibleDescription(tr("Что звучит сейчас"));
    StatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FixSizeForWidestText(StatusLabel, WidestStatusTexts());

    // It only shows progress: the row never takes input.
    m_quietBar = new TQuietProgressBar(this);
    ProgressScroll = m_quietBar;
    ProgressScroll->setRange(0, kProgressMaximum);
    ProgressScroll->setValue(0);
    ProgressScroll->setTextVisible(false);
    ProgressScroll->setEnabled(false);
    ProgressScroll->setFocusPolicy(Qt::NoFocus);
    ProgressScroll->setAccessibleName(tr("Ход медитации"));

    PercentLabel =
        new TProgressTextLabel(PercentText(0.0), QStringLiteral("0123456789.,%\u00a0\u202f"), this);
    PercentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PercentLabel->setEnabled(false);
    PercentLabel->setAccessibleName(tr("Пройдено"));
    FixSizeForWidestText(PercentLabel, {PercentText(1.0)});
    // The sign that the settings were saved takes room from the bar, never from the buttons.
    m_savedLabel = new QLabel(this);
    m_savedLabel->hide();
    m_noticeTimer.setSingleShot(true);
    connect(&m_noticeTimer, &QTimer::timeout, m_savedLabel, &QLabel::hide);
    m_bar = new QHBoxLayout;
    m_bar->addWidget(ProgressScroll, 1);
    m_bar->addWidget(m_savedLabel);
    m_bar->addWidget(PercentLabel);
    m_rows = row;
    m_rows->addWidget(StatusLabel, 0, 0);
    m_rows->addLayout(m_bar, 0, 1);
    m_rows->setColumnStretch(1, 1);
}

// The practice's name cut to what the line leaves beside the status; empty when that is no
// room to read it in.
QString TProgressRow::ElidedPractice(const QString &practice, const QString &status) const
{
    const QFontMetrics metrics(StatusLabel->font());
    const QString mark = QStringLiteral("x");
    const int around = metrics.horizontalAdvance(StatusWithPractice(mark, status)) -
                       metrics.horizontalAdvance(mark);
    const int room = StatusLabel->width() - around;
    if (room < metrics.horizontalAdvance(tr("Утро…")))
        return QString();
    return metrics.elidedText(practice, Qt::ElideRight, room);
}

// The status line over the bar instead of beside it, for a narrow screen.
void TProgressRow::SetNarrow(bool narrow)
{
    m_rows->removeItem(m_bar);
    if (narrow)
        m_rows->addLayout(m_bar, 1, 0, 1, 2);
    else
        m_rows->addLayout(m_bar, 0, 1);
    // Now, not at the next turn of the loop: the window's size is set from this row's hints.
    m_rows->activate();
}

void TProgressRow::ShowProgress(double progress)
{
    if (m_seen)
        PaintProgress(progress);
    else
        m_heldProgress = progress;
}

void TProgressRow::PaintProgress(double progress)
{
    const TProgressDisplay display =
        FormatProgress(progress, ProgressScroll->maximum(), QLocale::system());
    m_quietBar->SetValueWhereSeen(display.position);
    const QString text = PercentText(progress);
    if (PercentLabel->text() != text)
        PercentLabel->setText(text);
}

void TProgressRow::SetSeen(bool seen)
{
    m_seen = seen;
    if (!seen)
        return;
    if (const std::optional<double> progress = std::exchange(m_heldProgress, std::nullopt))
        PaintProgress(*progress);
    if (const std::optional<QString> status = std::exchange(m_heldStatus, std::nullopt);
        status && StatusLabel->text() != *status)
        StatusLabel->setText(*status);
}

void TProgressRow::SetProgressShown(bool shown)
{
    ProgressScroll->setEnabled(shown);
    PercentLabel->setEnabled(shown);
}

void TProgressRow::ShowStatus(const QString &status, bool announce, const QString &practice)
{
    const QString text =
        practice.isEmpty() ? status : StatusWithPractice(ElidedPractice(practice, status), status);
    // A new part is told to screen readers by the label's name, seen or not.
    if (!m_seen && !announce) {
        m_heldStatus = text;
    } else {
        m_heldStatus.reset();
        if (StatusLabel->text() != text)
            StatusLabel->setText(text);
    }
    // Two parts may read alike ("Остановка…"): a screen reader hears each text once.
    if (!announce || text == m_announcedText)
        return;
    m_announcedText = text;
    QAccessibleEvent changed(StatusLabel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent alert(StatusLabel, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    emit statusAnnounced(text);
}

void TProgressRow::ShowSaved()
{
    ShowNotice(tr("Настройки сохранены."));
}

void TProgressRow::ShowNotice(const QString &text)
{
    m_savedLabel->setText(text);
    m_savedLabel->show();
    m_noticeTimer.start(kSavedNoticeMs);
    QAccessibleEvent alert(m_savedLabel, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// What the notice says while it is shown; empty otherwise.
QString TProgressRow::Notice() const
{
    return m_savedLabel->isVisibleTo(this) ? m_savedLabel->text() : QString();
}
