#pragma once

#include "settings/BellPlan.h"

#include <QGroupBox>
#include <QStringList>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QSpinBox;
class QStackedWidget;

// The group "Колокольчики": the start bell, the interval bells (every N minutes, at random
// within bounds, or at the boundaries of a chain of parts), the end bell, the sound of each,
// the bells' volume, a practice with no set end and a silent timer with no voice.
class BellsPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit BellsPanel(QWidget *parent = nullptr);

    // Fills the controls; `bellSounds` are the full paths of the bells found, offered by file
    // name. A sound the plan names that is not among them is offered as it is, so that it is
    // kept until the user picks another.
    void Show(const TBellPlan &plan, const QStringList &bellSounds);
    // The plan the controls hold. Throws ConversionError with a Russian text when the chain of
    // parts is no list of minutes.
    TBellPlan Plan() const;
    // The bells' own volume, 0 to 1, kept apart from the plan with the other parts' volumes.
    void ShowVolume(double volume);
    double Volume() const;
    // Whether the meditation runs until Stop.
    bool Unended() const;
    // Whether the chain of parts is chosen: it then sets the meditation's length.
    bool PartsChosen() const;
    // The parts' sum while they are chosen and hold a list of minutes; empty otherwise.
    std::optional<qint32> PartsLengthMin() const;

signals:
    // The user changed a control of the plan.
    void changed();
    // The user moved the volume: it counts at once, for the next bell.
    void volumeMoved();
    // What the bells make of the meditation's length may have changed: shown or edited.
    void lengthRuleChanged();

private:
    void ShowQuietly(const TBellPlan &plan, const QStringList &bellSounds);
    QComboBox *MakeSoundList(const QString &accessibleName);
    void FillSoundList(QComboBox *list, const QStringList &names, const QString &chosen);
    void EnableForChoices();

    QCheckBox *m_unended = nullptr;
    QCheckBox *m_voiceless = nullptr;
    QCheckBox *m_startBell = nullptr;
    QComboBox *m_startSound = nullptr;
    QComboBox *m_intervalKind = nullptr;
    QStackedWidget *m_intervalValues = nullptr;
    QSpinBox *m_everyMin = nullptr;
    QSpinBox *m_randomMin = nullptr;
    QSpinBox *m_randomMax = nullptr;
    QLineEdit *m_segments = nullptr;
    QComboBox *m_intervalSound = nullptr;
    QCheckBox *m_endBell = nullptr;
    QComboBox *m_endSound = nullptr;
    QSlider *m_volume = nullptr;
};
