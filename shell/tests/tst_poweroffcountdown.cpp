/*
 * Tests the power-off countdown dialog. Hand-called Tick steps count the text down and accept the
 * dialog at zero. From the keyboard, Escape and Enter cancel and Backtab reaches the immediate
 * power-off button. A real timer with a short interval drives the count on its own, cancelling
 * stops it, and the dialog opens as a window-modal child kept in front of its parent. The third
 * constructor argument is huge in the tests that tick by hand, so the timer never fires there, and
 * small where the timer itself is meant to run.
 */
#include "shell/ui/PowerOffCountdown.h"
#include "shell/ui/tests/AccessibilityWalk.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

class TestPowerOffCountdown : public QObject
{
    Q_OBJECT

private slots:
    void countsDownToThePowerOff()
    {
        // With an interval of 3,600,000, only the hand-called Tick moves the count during the
        // test.
        PowerOffCountdown countdown(nullptr, 60, 3'600'000);
        QSignalSpy accepted(&countdown, &QDialog::accepted);
        countdown.show();
        QCOMPARE(countdown.TextLabel->text(),
                 QStringLiteral("Компьютер будет выключен через 60 с."));
        // Fifty-nine ticks take the count from 60 down to 1 without finishing.
        for (int i = 0; i < 59; ++i)
            countdown.Tick();
        QCOMPARE(countdown.TextLabel->text(),
                 QStringLiteral("Компьютер будет выключен через 1 с."));
        QVERIFY(accepted.isEmpty());
        QVERIFY(countdown.isVisible());
        // The sixtieth tick reaches zero, accepts the dialog once and hides it.
        countdown.Tick();
        QCOMPARE(accepted.size(), 1);
        QVERIFY(!countdown.isVisible());
        countdown.Tick(); // nothing after the end
        QCOMPARE(accepted.size(), 1);
    }

    void theKeyboardDecides_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("result");
        QTest::newRow("Escape cancels") << QStringLiteral("esc") << int(QDialog::Rejected);
        // Cancel is the default button, so Enter rejects the dialog.
        QTest::newRow("Enter presses the default, Cancel")
            << QStringLiteral("enter") << int(QDialog::Rejected);
        // Focus starts on Cancel, Backtab moves it back to the power-off button, and Space clicks
        // that button.
        QTest::newRow("Tab back to power off now, then Space")
            << QStringLiteral("backtab space") << int(QDialog::Accepted);
    }

    void theKeyboardDecides()
    {
        QFETCH(QString, keys);
        QFETCH(int, result);
        PowerOffCountdown countdown(nullptr, 60, 3'600'000);
        countdown.show();
        QVERIFY(QTest::qWaitForWindowActive(&countdown));
        QCOMPARE(QApplication::focusWidget(), countdown.CancelButton);
        // Each key goes to whichever widget holds focus at that moment, so Space lands where
        // Backtab moved the focus.
        for (const QString &key : keys.split(QLatin1Char(' '))) {
            QWidget *target = QApplication::focusWidget();
            if (key == QLatin1String("esc"))
                QTest::keyClick(target, Qt::Key_Escape);
            else if (key == QLatin1String("enter"))
                QTest::keyClick(target, Qt::Key_Return);
            else if (key == QLatin1String("backtab"))
                QTest::keyClick(target, Qt::Key_Backtab);
            else
                QTest::keyClick(target, Qt::Key_Space);
        }
        QVERIFY(!countdown.isVisible());
        QCOMPARE(countdown.result(), result);
        QCOMPARE(countdown.CancelButton->accessibleName(), QStringLiteral("Отмена"));
        QCOMPARE(countdown.PowerOffNowButton->accessibleName(), QStringLiteral("Выключить сейчас"));
    }

    void theRealTimerCounts()
    {
        // Two seconds at an interval of 10 run out well within QTRY_COMPARE's wait.
        PowerOffCountdown countdown(nullptr, 2, 10);
        QSignalSpy accepted(&countdown, &QDialog::accepted);
        countdown.show();
        QTRY_COMPARE(accepted.size(), 1);
        QCOMPARE(countdown.SecondsLeft(), 0);
    }

    void cancellingStopsTheCount()
    {
        PowerOffCountdown countdown(nullptr, 2, 10);
        QSignalSpy accepted(&countdown, &QDialog::accepted);
        countdown.show();
        // The 60 ms wait covers several intervals of 10, yet the count must stay at 2.
        countdown.CancelButton->click();
        QTest::qWait(60);
        QVERIFY(accepted.isEmpty());
        QCOMPARE(countdown.SecondsLeft(), 2);
    }

    // Over the main window, modal to it: the window manager keeps it in front of the window
    // the user left running.
    void opensNamedAboveItsWindow()
    {
        QWidget mainWindow;
        mainWindow.show();
        // Parented to mainWindow, the dialog is deleted along with it at the end of the scope.
        auto *countdown = new PowerOffCountdown(&mainWindow, 60, 1000);
        VERIFY_EVERY_CONTROL_NAMED(countdown);
        // QDialog::open shows the dialog as window-modal, which the modality check below relies
        // on.
        countdown->open();
        QVERIFY(QTest::qWaitForWindowExposed(countdown));
        QCOMPARE(countdown->windowHandle()->transientParent(), mainWindow.windowHandle());
        QCOMPARE(countdown->windowModality(), Qt::WindowModal);
        QVERIFY(mainWindow.screen()->availableGeometry().contains(countdown->frameGeometry()));
        countdown->reject();
    }
};

QTEST_MAIN(TestPowerOffCountdown)
#include "tst_poweroffcountdown.moc"
