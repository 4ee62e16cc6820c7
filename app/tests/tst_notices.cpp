#include "app/Notices.h"
#include "dbus/FakeNotifications.h"
#include "dbus/PrivateBus.h"
#include "shell/DesktopNotifier.h"

#include <QSignalSpy>
#include <QTest>

class TestNotices : public QObject
{
    Q_OBJECT

private slots:
    // Start-up's words wait for the window, once each, in the order told; while it shows,
    // each goes to it at once.
    void heldUntilTheWindowFirstShows()
    {
        Notices notices;
        QSignalSpy shown(&notices, &Notices::shown);
        notices.Inform(QStringLiteral("В этих папках нет записей голоса"));
        notices.ReportError(QStringLiteral("Файл настроек повреждён"));
        notices.Inform(QStringLiteral("В этих папках нет записей голоса"));
        notices.Inform(QString());
        QCOMPARE(shown.size(), 0);
        QCOMPARE(notices.Held().size(), std::size_t(2));

        notices.SetWindowShown(true);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0).at(0).value<Notice>().text,
                 QStringLiteral("В этих папках нет записей голоса"));
        QCOMPARE(shown.at(1).at(0).value<Notice>().kind, Notice::Kind::Error);
        QVERIFY(notices.Held().empty());

        notices.Inform(QStringLiteral("Выключение отменено"));
        QCOMPARE(shown.size(), 3);
    }

    // However much is told while nobody sees it, only the newest few are kept.
    void whatIsHeldIsBounded()
    {
        Notices notices;
        for (std::size_t i = 0; i < Notices::kMostHeld + 5; ++i)
            notices.Inform(QString::number(i));
        QCOMPARE(notices.Held().size(), Notices::kMostHeld);
        QCOMPARE(notices.Held().front().text, QString::number(5));
    }

    // With the window hidden, the desktop tells it now (a real notification service on a
    // private bus) and the window still shows it when it comes back.
    void aHiddenWindowIsToldThroughTheDesktop()
    {
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        FakeNotifications desktop;
        QVERIFY(desktop.Register(bus.Connect(QStringLiteral("desktop"))));
        TDesktopNotifier notifier(bus.Connect(QStringLiteral("nesvara")));
        Notices notices;
        notices.UseDesktop(&notifier);
        QSignalSpy shown(&notices, &Notices::shown);
        notices.SetWindowShown(true);
        notices.SetWindowShown(false);
        notices.ReportError(QStringLiteral("Не удалось выключить компьютер"));
        QVERIFY(QTest::qWaitFor([&] { return desktop.requests.size() == 1; }, 5000));
        QCOMPARE(desktop.requests.at(0).summary, QStringLiteral("Nesvara"));
        QCOMPARE(desktop.requests.at(0).body, QStringLiteral("Не удалось выключить компьютер"));
        QCOMPARE(shown.size(), 0);
        notices.SetWindowShown(true);
        QCOMPARE(shown.size(), 1);
    }

    // A program without windows (in the background) tells everything on the desktop at once,
    // under the title given, and holds nothing for a window that will not show.
    void withoutAWindowTheDesktopTellsItUnderItsTitle()
    {
        PrivateBus bus;
        QVERIFY(bus.IsRunning());
        FakeNotifications desktop;
        QVERIFY(desktop.Register(bus.Connect(QStringLiteral("desktop"))));
        TDesktopNotifier notifier(bus.Connect(QStringLiteral("nesvara")));
        Notices notices;
        notices.UseDesktop(&notifier);
        notices.WithoutWindow();
        QSignalSpy shown(&notices, &Notices::shown);
        notices.Tell({Notice::Kind::Error, QStringLiteral("Практика «Закат» не найдена."),
                      QStringLiteral("Медитация не началась")});
        QVERIFY(QTest::qWaitFor([&] { return desktop.requests.size() == 1; }, 5000));
        QCOMPARE(desktop.requests.at(0).summary, QStringLiteral("Медитация не началась"));
        QCOMPARE(desktop.requests.at(0).body, QStringLiteral("Практика «Закат» не найдена."));
        QVERIFY(notices.Held().empty());
        QCOMPARE(shown.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestNotices)
#include "tst_notices.moc"
