#include "shell/ui/DialogPlacement.h"
#include "shell/ui/FormHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

class TestDialogPlacement : public QObject
{
    Q_OBJECT

private slots:
    void frameOnScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("opener");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("placed");

        const QRect small(0, 0, 1024, 600);
        QTest::newRow("centred on the opener") << small << QRect(100, 50, 800, 500) << QSize(400, 300)
                                               << QRect(300, 150, 400, 300);
        QTest::newRow("an opener at the right edge keeps the dialog on screen")
            << small << QRect(700, 100, 324, 400) << QSize(500, 200) << QRect(524, 200, 500, 200);
        QTest::newRow("an opener partly off the top") << small << QRect(200, -300, 600, 400) << QSize(300, 300)
                                                      << QRect(350, 0, 300, 300);
        QTest::newRow("taller than the screen is cut to it")
            << small << QRect(0, 0, 1024, 600) << QSize(860, 700) << QRect(82, 0, 860, 600);
        QTest::newRow("larger than the screen fills it") << small << QRect(0, 0, 400, 300) << QSize(1280, 800) << small;
        QTest::newRow("no opener: the screen's centre") << small << QRect() << QSize(424, 200)
                                                        << QRect(300, 200, 424, 200);
        QTest::newRow("a panel above and one at the left")
            << QRect(48, 32, 976, 568) << QRect(0, 0, 300, 200) << QSize(400, 600) << QRect(48, 32, 400, 568);
    }

    void frameOnScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, opener);
        QFETCH(QSize, frame);
        QFETCH(QRect, placed);
        QCOMPARE(DialogFrameOnScreen(available, opener, frame), placed);
    }

    // A real window and a real screen: the dialog comes up inside the screen's free area,
    // over its parent, which Qt names to the window manager as the window it belongs to.
    void shownDialogIsOnScreenAboveItsParent()
    {
        QWidget parent;
        parent.resize(300, 200);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QDialog dialog(&parent);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.resize(5000, 4000);
        PlaceOverParentWhenShown(&dialog);

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect available = parent.screen()->availableGeometry();
        QVERIFY2(available.contains(dialog.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                            .arg(dialog.frameGeometry().x())
                                                                            .arg(dialog.frameGeometry().y())
                                                                            .arg(dialog.frameGeometry().width())
                                                                            .arg(dialog.frameGeometry().height())));
        QCOMPARE(dialog.windowHandle()->transientParent(), parent.windowHandle());
        QVERIFY(QGuiApplication::modalWindow() == dialog.windowHandle());
    }

    // The folder tree belongs to the window it was opened from while it shows, and to its own
    // parent again afterwards, still modal and still a dialog.
    void openedFromLendsTheOpenerForOneShowing()
    {
        QWidget owner;
        QWidget opener;
        opener.resize(300, 200);
        opener.show();
        QVERIFY(QTest::qWaitForWindowExposed(&opener));
        auto *dialog = new QDialog(&owner);
        dialog->setWindowModality(Qt::WindowModal);
        {
            const TOpenedFrom openedFrom(dialog, opener.window());
            QCOMPARE(dialog->parentWidget(), &opener);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QCOMPARE(dialog->windowHandle()->transientParent(), opener.windowHandle());
            QCOMPARE(dialog->windowModality(), Qt::WindowModal);
            dialog->hide();
        }
        QCOMPARE(dialog->parentWidget(), &owner);
        QVERIFY(dialog->isWindow());
        QCOMPARE(dialog->windowType(), Qt::Dialog);
    }

    void questionsDefaultToTheSafeAnswer_data()
    {
        QTest::addColumn<bool>("beforeLoss");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Enter on a plain question says Да") << false << int(Qt::Key_Return) << true;
        QTest::newRow("Enter before a loss says Нет") << true << int(Qt::Key_Return) << false;
        QTest::newRow("Escape before a loss says Нет") << true << int(Qt::Key_Escape) << false;
    }

    void questionsDefaultToTheSafeAnswer()
    {
        QFETCH(bool, beforeLoss);
        QFETCH(int, key);
        QFETCH(bool, answer);
        QString defaultButton;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            QTest::keyClick(box, Qt::Key(key));
        });
        const QString question = QStringLiteral("Удалить?");
        const bool said = beforeLoss ? AskBeforeLosing(nullptr, question) : AskNesvaraYesNo(nullptr, question);
        QCOMPARE(said, answer);
        QCOMPARE(defaultButton, beforeLoss ? QStringLiteral("Нет") : QStringLiteral("Да"));
    }
};

QTEST_MAIN(TestDialogPlacement)
#include "tst_dialogplacement.moc"
