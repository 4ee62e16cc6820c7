#include "app/ui/ProgressRow.h"

#include "player/ProgressFormat.h"
#include "shell/ui/PositionScrollBar.h"
#include "shell/ui/ProgramFont.h"
#include "shell/ui/ProgressTextLabel.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int kRowHeight = 36;
constexpr int kSmallTextPixels = 11;
constexpr int kLongestMeditationMin = 999;
constexpr int kSavedNoticeMs = 3000;

// Gives `label` the size its widest text needs (at least its minimum width) and the row's
// height, once: a label of fixed size does not make the window lay itself out again at
// every new text, which the percentage shows up to 17 times a second.
void FixSizeForWidestText(QLabel *label, const QString &widestText)
{
    const QString shown = label->text();
    label->setText(widestText);
    const int width = std::max(label->minimumWidth(), label->sizeHint().width());
    label->setText(shown);
    label->setFixedSize(width, kRowHeight);
}

} // namespace

TProgressRow::TProgressRow(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kRowHeight);
    // The bar only shows progress: the row never takes input.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    ProgressScroll = new TPositionScrollBar(Qt::Horizontal, this);
    ProgressScroll->setRange(0, kProgressMaximum);
    ProgressScroll->setEnabled(false);
    ProgressScroll->setAccessibleName(QStringLiteral("Ход медитации"));
    PercentLabel = new TProgressTextLabel(QStringLiteral("0.0%"), QStringLiteral("0123456789.,%"), this);
    PercentLabel->setFont(ProgramFont(kSmallTextPixels));
    PercentLabel->setMinimumWidth(60);
    PercentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PercentLabel->setEnabled(false);
    RemainingLabel = new TProgressTextLabel(QString(), QStringLiteral("осталось 0123456789:"), this);
    RemainingLabel->setFont(ProgramFont(kSmallTextPixels));
    RemainingLabel->setMinimumWidth(120);
    RemainingLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    RemainingLabel->setAccessibleName(QStringLiteral("Оставшееся время"));
    FixSizeForWidestText(PercentLabel, FormatProgress(1.0, kProgressMaximum, QLocale::system()).text);
    FixSizeForWidestText(RemainingLabel, FormatRemainingTime(qint64(kLongestMeditationMin) * 60'000));
    // The sign that the settings were saved takes room from the bar, never from the buttons.
    m_savedLabel = new QLabel(this);
    m_savedLabel->setFont(ProgramFont(kSmallTextPixels));
    m_savedLabel->hide();
    row->addWidget(ProgressScroll, 1);
    row->addWidget(m_savedLabel);
    row->addWidget(PercentLabel);
    row->addWidget(RemainingLabel);
}

void TProgressRow::ShowProgress(double progress)
{
    const TProgressDisplay display = FormatProgress(progress, ProgressScroll->maximum(), QLocale::system());
    if (ProgressScroll->value() != display.position)
        ProgressScroll->setValue(display.position);
    if (PercentLabel->text() != display.text)
        PercentLabel->setText(display.text);
}

void TProgressRow::SetProgressShown(bool shown)
{
    ProgressScroll->setEnabled(shown);
    PercentLabel->setEnabled(shown);
}

void TProgressRow::ShowTimeLeft(std::optional<quint64> ms)
{
    if (ms)
        RemainingLabel->setText(FormatRemainingTime(qint64(*ms)));
    else
        RemainingLabel->clear();
}

void TProgressRow::ShowSaved()
{
    m_savedLabel->setText(QStringLiteral("Настройки сохранены."));
    m_savedLabel->show();
    QTimer::singleShot(kSavedNoticeMs, m_savedLabel, [label = m_savedLabel] { label->hide(); });
}
