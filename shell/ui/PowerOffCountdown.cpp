/*
 * A window-modal countdown before the computer is powered off. It takes one second off per timer
 * tick. It accepts when the seconds run out or on "Выключить сейчас", and rejects on "Отмена".
 */
#include "shell/ui/PowerOffCountdown.h"

#include "shell/ui/DialogPlacement.h"
#include "shell/ui/FocusRing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PowerOffCountdown::PowerOffCountdown(QWidget *parent, int seconds, int tickMs)
    : QDialog(parent), m_secondsLeft(seconds)
{
    setWindowTitle(QStringLiteral("Nesvara"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    TextLabel = new QLabel(this);
    TextLabel->setAlignment(Qt::AlignCenter);
    TextLabel->setMinimumWidth(380);
    layout->addWidget(TextLabel);

    auto *buttons = new QHBoxLayout;
    PowerOffNowButton = new QPushButton(tr("Выключить сейчас"), this);
    CancelButton = new QPushButton(tr("Отмена"), this);
    PowerOffNowButton->setAccessibleName(PowerOffNowButton->text());
    CancelButton->setAccessibleName(CancelButton->text());
    // Cancel is the default and gets the focus, so Return and Space cancel rather than power off.
    CancelButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(PowerOffNowButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(PowerOffNowButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_timer, &QTimer::timeout, this, &PowerOffCountdown::Tick);
    // The timer stops however the dialog finishes, so no later tick can accept a dialog that was
    // already rejected.
    connect(this, &QDialog::finished, &m_timer, &QTimer::stop);
    InstallFocusRing(this);
    PlaceOverParentWhenShown(this);
    // Each tick takes one second off, whatever tickMs is.
    m_timer.start(tickMs);
    showSecondsLeft();
    CancelButton->setFocus();
}

void PowerOffCountdown::Tick()
{
    // With no seconds left a tick does nothing, so accept is called at most once from here; a
    // countdown started at zero waits for a button.
    if (m_secondsLeft <= 0)
        return;
    --m_secondsLeft;
    showSecondsLeft();
    if (m_secondsLeft == 0)
        accept();
}

void PowerOffCountdown::showSecondsLeft()
{
    TextLabel->setText(tr("Компьютер будет выключен через %1 с.").arg(m_secondsLeft));
    TextLabel->setAccessibleName(TextLabel->text());
}
