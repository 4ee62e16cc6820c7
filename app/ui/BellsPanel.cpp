/*
 * Builds the bell group's controls and converts between them and a TBellPlan. Show and ShowQuietly
 * fill the controls while the panel's own signals are blocked, so loading a plan emits no changed;
 * Show then emits lengthRuleChanged once. Edits by the user emit changed, which is forwarded to
 * lengthRuleChanged. Plan reads the controls back and throws ConversionError only when the parts
 * are chosen and their text does not parse. The volume is kept apart from the plan: the slider's
 * 100 steps map to 0–1, and moving it emits volumeMoved, not changed.
 */
#include "app/ui/BellsPanel.h"

#include "settings/LibraryNames.h"

#include "shell/Errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <cmath>

namespace {

// Slider steps for a volume of 1.0: a stored 0.456 shows as step 46 and reads back as 0.46.
constexpr int kVolumeSteps = 100;

// A spin box of whole minutes from 1 to TBellPlan::kMaxMinutes, so no interval can be zero or
// beyond the plan's limit.
QSpinBox *MinutesBox(const QString &accessibleName)
{
    auto *box = new QSpinBox;
    box->setRange(1, TBellPlan::kMaxMinutes);
    box->setSuffix(QCoreApplication::translate("BellsPanel", " мин."));
    box->setAccessibleName(accessibleName);
    return box;
}

// Zero margins keep the row aligned with the form's other fields; the trailing stretch holds its
// widgets at the left.
QWidget *Row(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return row;
}

// A label that names the control after it and moves the focus to it with Alt and its letter.
QLabel *LabelFor(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

} // namespace

BellsPanel::BellsPanel(QWidget *parent) : QGroupBox(tr("Колокольчики"), parent)
{
    m_unended = new QCheckBox(tr("&Без ограничения по времени"));
    m_unended->setAccessibleName(tr("Без ограничения по времени"));
    m_unended->setToolTip(tr("Медитация идёт, пока её не остановят"));

    m_voiceless = new QCheckBox(tr("Без голоса в «Просто тишине»"));
    m_voiceless->setAccessibleName(tr("Без голоса в «Просто тишине»"));
    m_voiceless->setToolTip(tr("«Просто тишина» идёт без вступления и "
                               "заключительной фразы: её отмечают только колокольчики"));

    m_startBell = new QCheckBox(tr("В начале"));
    m_startBell->setAccessibleName(tr("Колокольчик в начале"));
    m_startSound = MakeSoundList(tr("Звук колокольчика в начале"));

    m_intervalKind = new QComboBox;
    m_intervalKind->setAccessibleName(tr("Колокольчики в середине"));
    m_intervalKind->setAccessibleDescription(tr("Колокольчики в середине"));
    // The items' order must match TBellInterval's values: the index is cast to the enum in Plan
    // and compared with it in EnableForChoices and PartsChosen.
    m_intervalKind->addItems(
        {tr("Нет"), tr("Каждые N минут"), tr("Случайно, от и до"), tr("Между частями")});
    m_everyMin = MinutesBox(tr("Колокольчик каждые, минут"));
    m_randomMin = MinutesBox(tr("Случайный интервал от, минут"));
    m_randomMax = MinutesBox(tr("Случайный интервал до, минут"));
    m_segments = new QLineEdit;
    m_segments->setAccessibleName(tr("Части практики, минут через запятую"));
    m_segments->setPlaceholderText(QStringLiteral("25,5,25"));
    m_segments->setToolTip(
        tr("Длительность частей в минутах через запятую; колокольчик звучит между частями"));
    // One page per interval kind, in the list's order, with an empty page for "Нет"; the
    // connection below turns the page with the list.
    m_intervalValues = new QStackedWidget;
    m_intervalValues->addWidget(new QWidget);
    m_intervalValues->addWidget(Row({m_everyMin}));
    m_intervalValues->addWidget(
        Row({new QLabel(tr("от")), m_randomMin, new QLabel(tr("до")), m_randomMax}));
    m_intervalValues->addWidget(Row({m_segments}));
    m_intervalSound = MakeSoundList(tr("Звук колокольчика в середине"));

    m_endBell = new QCheckBox(tr("В конце"));
    m_endBell->setAccessibleName(tr("Колокольчик в конце"));
    m_endSound = MakeSoundList(tr("Звук колокольчика в конце"));

    m_volume = new QSlider(Qt::Horizontal);
    m_volume->setRange(0, kVolumeSteps);
    m_volume->setPageStep(10);
    m_volume->setAccessibleName(tr("Громкость колокольчиков"));

    auto *form = new QFormLayout(this);
    form->addRow(m_unended);
    form->addRow(m_voiceless);
    form->addRow(m_startBell, m_startSound);
    form->addRow(LabelFor(tr("В середине:"), m_intervalKind),
                 Row({m_intervalKind, m_intervalValues}));
    form->addRow(LabelFor(tr("Звук:"), m_intervalSound), m_intervalSound);
    form->addRow(m_endBell, m_endSound);
    form->addRow(LabelFor(tr("Громкость:"), m_volume), m_volume);

    connect(m_intervalKind, &QComboBox::currentIndexChanged, m_intervalValues,
            &QStackedWidget::setCurrentIndex);
    // A checkbox changes which other controls are enabled, so the enabling is redone before
    // changed is emitted.
    for (QCheckBox *box : {m_unended, m_voiceless, m_startBell, m_endBell})
        connect(box, &QCheckBox::toggled, this, [this] {
            EnableForChoices();
            emit changed();
        });
    connect(m_intervalKind, &QComboBox::currentIndexChanged, this, [this] {
        EnableForChoices();
        emit changed();
    });
    // Any edit may touch the length: the end, the kind of interval or the parts.
    connect(this, &BellsPanel::changed, this, &BellsPanel::lengthRuleChanged);
    // The minute boxes change no enabling and only report the edit.
    for (QSpinBox *box : {m_everyMin, m_randomMin, m_randomMax})
        connect(box, &QSpinBox::valueChanged, this, &BellsPanel::changed);
    // The bounds stay in order whichever one moves.
    connect(m_randomMin, &QSpinBox::valueChanged, this, [this](int value) {
        // Raising the lower bound above the upper one drags the upper one along; the next
        // connection does the reverse, so Plan never reads min above max.
        if (m_randomMax->value() < value)
            m_randomMax->setValue(value);
    });
    connect(m_randomMax, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_randomMin->value() > value)
            m_randomMin->setValue(value);
    });
    // textEdited comes only from the user, so setting the text in ShowQuietly emits nothing here.
    connect(m_segments, &QLineEdit::textEdited, this, &BellsPanel::changed);
    // activated comes only from a pick by the user, never from FillSoundList's refilling.
    for (QComboBox *list : {m_startSound, m_intervalSound, m_endSound})
        connect(list, &QComboBox::activated, this, &BellsPanel::changed);
    connect(m_volume, &QSlider::valueChanged, this, &BellsPanel::volumeMoved);
    // A default plan with no sounds found, so every control holds a value before the first real
    // Show.
    Show(TBellPlan(), {});
}

QComboBox *BellsPanel::MakeSoundList(const QString &accessibleName)
{
    auto *list = new QComboBox;
    // On Linux a list's name is its current entry: the description says what it is.
    list->setAccessibleName(accessibleName);
    list->setAccessibleDescription(accessibleName);
    return list;
}

// Items show the file name without ".mp3"; their data is the file name the plan keeps.
void BellsPanel::FillSoundList(QComboBox *list, const QStringList &names, const QString &chosen)
{
    // Refilling moves the current index; blocking the list keeps that from reaching anything
    // connected to it.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const QString &name : names)
        list->addItem(ShownBellName(QFileInfo(name).completeBaseName()), name);
    // A chosen file that is not among the found ones gets an entry marked as missing, with the
    // chosen name as its data, so findData below finds it and Plan returns the same name.
    if (!chosen.isEmpty() && list->findData(chosen) < 0)
        list->addItem(tr("%1 (нет файла)").arg(ShownBellName(QFileInfo(chosen).completeBaseName())),
                      chosen);
    // With no sounds found and nothing chosen the list stays empty, and Plan then reads an empty
    // sound name.
    list->setCurrentIndex(chosen.isEmpty() ? 0 : list->findData(chosen));
}

void BellsPanel::EnableForChoices()
{
    const bool anyInterval = m_intervalKind->currentIndex() != int(TBellInterval::None);
    m_startSound->setEnabled(m_startBell->isChecked());
    m_intervalSound->setEnabled(anyInterval);
    // A practice without a set end has no end to ring at.
    m_endBell->setEnabled(!m_unended->isChecked());
    // The end sound needs both an end bell and a set end.
    m_endSound->setEnabled(m_endBell->isChecked() && !m_unended->isChecked());
}

void BellsPanel::Show(const TBellPlan &plan, const QStringList &bellSounds)
{
    ShowQuietly(plan, bellSounds);
    emit lengthRuleChanged();
}

// Showing a plan is no change by the user.
void BellsPanel::ShowQuietly(const TBellPlan &plan, const QStringList &bellSounds)
{
    QStringList names;
    for (const QString &path : bellSounds)
        names << QFileInfo(path).fileName();
    // Only the panel's own signals are blocked: the child controls still signal, so the stacked
    // page follows the list and the bounds' order is kept as each value is set.
    const QSignalBlocker quiet(this);
    FillSoundList(m_startSound, names, plan.startSound);
    FillSoundList(m_intervalSound, names, plan.intervalSound);
    FillSoundList(m_endSound, names, plan.endSound);
    m_unended->setChecked(plan.unended);
    m_voiceless->setChecked(plan.voiceless);
    m_startBell->setChecked(plan.startBell);
    m_intervalKind->setCurrentIndex(int(plan.interval));
    m_intervalValues->setCurrentIndex(int(plan.interval));
    // With the plan's bounds in order, setting the upper bound before the lower one leaves both as
    // the plan has them, whichever values the boxes held before.
    m_everyMin->setValue(plan.everyMin);
    m_randomMax->setValue(plan.randomMaxMin);
    m_randomMin->setValue(plan.randomMinMin);
    m_segments->setText(FormatBellSegments(plan.segmentsMin));
    m_endBell->setChecked(plan.endBell);
    EnableForChoices();
}

void BellsPanel::ShowVolume(double volume)
{
    // Blocked so that showing a stored volume emits no volumeMoved.
    const QSignalBlocker quiet(m_volume);
    m_volume->setValue(int(std::lround(volume * kVolumeSteps)));
}

double BellsPanel::Volume() const
{
    return double(m_volume->value()) / kVolumeSteps;
}

bool BellsPanel::Unended() const
{
    return m_unended->isChecked();
}

bool BellsPanel::PartsChosen() const
{
    return m_intervalKind->currentIndex() == int(TBellInterval::Segments);
}

// A plan holding only the parsed parts does the arithmetic, so the length rule stays in TBellPlan;
// text that does not parse gives no length, as if parts were not chosen.
std::optional<qint32> BellsPanel::PartsLengthMin() const
{
    if (!PartsChosen())
        return std::nullopt;
    const std::optional<QList<qint32>> segments = ParseBellSegments(m_segments->text());
    if (!segments)
        return std::nullopt;
    TBellPlan parts;
    parts.interval = TBellInterval::Segments;
    parts.segmentsMin = *segments;
    return parts.LengthMin(0);
}

TBellPlan BellsPanel::Plan() const
{
    TBellPlan plan;
    plan.unended = m_unended->isChecked();
    plan.voiceless = m_voiceless->isChecked();
    plan.startBell = m_startBell->isChecked();
    plan.startSound = m_startSound->currentData().toString();
    // Safe only while the list's items match TBellInterval's order.
    plan.interval = TBellInterval(m_intervalKind->currentIndex());
    plan.everyMin = m_everyMin->value();
    plan.randomMinMin = m_randomMin->value();
    plan.randomMaxMin = m_randomMax->value();
    plan.intervalSound = m_intervalSound->currentData().toString();
    plan.endBell = m_endBell->isChecked();
    plan.endSound = m_endSound->currentData().toString();
    // The chain is kept while another kind is chosen; only the chosen chain must be valid.
    const std::optional<QList<qint32>> segments = ParseBellSegments(m_segments->text());
    if (segments)
        plan.segmentsMin = *segments;
    else if (plan.interval == TBellInterval::Segments)
        throw ConversionError(tr("Части практики: впишите их длительность в минутах через запятую, "
                                 "например 25,5,25 (от 1 до %1 минут, не больше %2 частей).")
                                  .arg(TBellPlan::kMaxMinutes)
                                  .arg(TBellPlan::kMaxSegments));
    return plan;
}
