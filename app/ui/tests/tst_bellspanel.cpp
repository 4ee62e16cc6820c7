// The bells group: what it shows is what it gives back, a chain that is no list of minutes is
// refused in Russian, a sound that is gone is kept, and every control is named and reachable
// from the keyboard.
#include "app/ui/BellsPanel.h"
#include "shell/Errors.h"
#include "shell/ui/tests/AccessibilityWalk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The plans below name sounds by file name alone, while the panel gets full paths; the round trip
// expects the file name back.
const QStringList kSounds{QStringLiteral("/lib/Sounds/Bells/Малый гонг.mp3"),
                          QStringLiteral("/lib/Sounds/Bells/Поющая чаша.mp3")};

// Sets every field away from its default, so a field the panel drops or mixes up fails the
// comparison. Only the interval kind varies between rows.
TBellPlan EveryField(TBellInterval interval)
{
    TBellPlan plan;
    plan.startBell = true;
    plan.startSound = QStringLiteral("Поющая чаша.mp3");
    plan.interval = interval;
    plan.everyMin = 12;
    plan.randomMinMin = 4;
    plan.randomMaxMin = 9;
    plan.segmentsMin = {25, 5, 25};
    plan.intervalSound = QStringLiteral("Малый гонг.mp3");
    plan.endBell = true;
    plan.endSound = QStringLiteral("Поющая чаша.mp3");
    return plan;
}

// Returns the first child of type T with this accessible name, or nullptr. The tests find controls
// by the names they also require every control to have.
template <typename T> T *Named(QWidget &panel, const QString &accessibleName)
{
    for (T *widget : panel.findChildren<T *>())
        if (widget->accessibleName() == accessibleName)
            return widget;
    return nullptr;
}

} // namespace

// Needed so QTest::addColumn and QFETCH can carry a TBellPlan.
Q_DECLARE_METATYPE(TBellPlan)

class TestBellsPanel : public QObject
{
    Q_OBJECT

private slots:
    void whatItShowsItGivesBack_data()
    {
        QTest::addColumn<TBellPlan>("plan");
        QTest::newRow("defaults") << TBellPlan();
        QTest::newRow("every N minutes") << EveryField(TBellInterval::Every);
        QTest::newRow("random") << EveryField(TBellInterval::Random);
        QTest::newRow("chain of parts") << EveryField(TBellInterval::Segments);
        TBellPlan unended = EveryField(TBellInterval::Every);
        unended.unended = true;
        QTest::newRow("no set end") << unended;
        // A voiceless plan is paired with no middle bells.
        TBellPlan voiceless = EveryField(TBellInterval::None);
        voiceless.voiceless = true;
        QTest::newRow("a silent timer with no voice") << voiceless;
        // This sound is absent from kSounds, yet the panel must give it back unchanged.
        TBellPlan gone = EveryField(TBellInterval::None);
        gone.endSound = QStringLiteral("Удалённый.mp3");
        QTest::newRow("a sound that is gone is kept") << gone;
    }

    void whatItShowsItGivesBack()
    {
        QFETCH(TBellPlan, plan);
        BellsPanel panel;
        // The spy is attached before Show, so the check below proves Show emits no changed signal.
        QSignalSpy changed(&panel, &BellsPanel::changed);
        panel.Show(plan, kSounds);
        QCOMPARE(changed.size(), 0);
        TBellPlan shown = panel.Plan();
        // The default plan names no sound: the list shows the first bell and gives it back.
        if (plan.startSound.isEmpty())
            plan.startSound = plan.intervalSound = plan.endSound = QStringLiteral("Малый гонг.mp3");
        // Compares whole plans with TBellPlan's operator==.
        QCOMPARE(shown, plan);
    }

    void aChainThatIsNoListOfMinutesIsRefused()
    {
        BellsPanel panel;
        panel.Show(EveryField(TBellInterval::Segments), kSounds);
        auto *segments =
            Named<QLineEdit>(panel, QStringLiteral("Части практики, минут через запятую"));
        QVERIFY(segments != nullptr);
        // An empty part between the commas.
        segments->setText(QStringLiteral("25,,5"));
        try {
            panel.Plan();
            QFAIL("a broken chain was taken");
        } catch (const ConversionError &error) {
            // The refusal must quote "25,5,25" in its text; the message is printed when it does
            // not.
            QVERIFY2(error.text().contains(QStringLiteral("25,5,25")), qPrintable(error.text()));
        }
        // With another kind chosen the broken chain is not in the way.
        auto *kind = Named<QComboBox>(panel, QStringLiteral("Колокольчики в середине"));
        // The index is the enum's value, so this relies on the combo listing kinds in enum order.
        kind->setCurrentIndex(int(TBellInterval::Every));
        QCOMPARE(panel.Plan().interval, TBellInterval::Every);
        // With another kind chosen, Plan gives back no chain at all.
        QCOMPARE(panel.Plan().segmentsMin, QList<qint32>());
    }

    // Without a set end there is no end bell to choose.
    void noSetEndDisablesTheEndBell()
    {
        BellsPanel panel;
        panel.Show(EveryField(TBellInterval::Every), kSounds);
        auto *unended = Named<QCheckBox>(panel, QStringLiteral("Без ограничения по времени"));
        auto *endBell = Named<QCheckBox>(panel, QStringLiteral("Колокольчик в конце"));
        QVERIFY(endBell->isEnabled());
        QSignalSpy changed(&panel, &BellsPanel::changed);
        // A single click must emit changed exactly once.
        unended->click();
        QCOMPARE(changed.size(), 1);
        QVERIFY(!endBell->isEnabled());
        QVERIFY(panel.Plan().unended);
    }

    void everyControlIsNamedAndTakesTheKeyboard()
    {
        BellsPanel panel;
        panel.Show(EveryField(TBellInterval::Random), kSounds);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        VERIFY_EVERY_CONTROL_NAMED(&panel);
        // Tab walks through the visible controls; Space ticks the box in focus.
        auto *startBell = Named<QCheckBox>(panel, QStringLiteral("Колокольчик в начале"));
        startBell->setFocus();
        // Focus can arrive after an event round, hence the wait.
        QVERIFY(QTest::qWaitFor([&] { return startBell->hasFocus(); }));
        QTest::keyClick(startBell, Qt::Key_Space);
        // Space on the focused box unticks the start bell that EveryField set.
        QVERIFY(!panel.Plan().startBell);
        QStringList reached;
        // Records the focused control's name before each of 12 Tab presses from the start bell.
        // With the random kind shown, its two bounds must be among them.
        for (int i = 0; i < 12; ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus != nullptr);
            reached << focus->accessibleName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        for (const char *name : {"Колокольчики в середине", "Случайный интервал от, минут",
                                 "Случайный интервал до, минут", "Звук колокольчика в середине",
                                 "Колокольчик в конце", "Громкость колокольчиков"})
            QVERIFY2(reached.contains(QString::fromUtf8(name)),
                     qPrintable(reached.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestBellsPanel)
#include "tst_bellspanel.moc"
