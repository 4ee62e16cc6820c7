/*
 * Checks how dialogs are placed, lent to a window and asked as questions, using the helpers from
 * DialogPlacement and FormHelpers. Pure geometry comes first: DialogFrameOnScreen fits a frame
 * into a screen's free area over its opener, and TrustedFrameMargins turns a frame and inner
 * rectangle into margins or rejects them. Real shown widgets then check the placement, the
 * transient parent and the modality of a dialog lent to an opener with OpenFrom, and that the
 * dialog is handed back. The question helpers are checked for their default buttons, for answers
 * that arrive only after a key, and for giving no answer once their window is deleted.
 */
#include "shell/ui/DialogPlacement.h"
#include "shell/ui/FormHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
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
    // Each row gives the screen's free area, the opener's rectangle, the frame size and the
    // rectangle the frame is expected to get; every row uses the same 1024x600 area except the
    // last.
    void frameOnScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("opener");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("placed");

        const QRect small(0, 0, 1024, 600);
        QTest::newRow("centred on the opener")
            << small << QRect(100, 50, 800, 500) << QSize(400, 300) << QRect(300, 150, 400, 300);
        // Centring over the opener gives x = 700 + (324 - 500) / 2 = 612, but 612 + 500 passes
        // 1024, so the frame is pushed left to 1024 - 500 = 524; y = 100 + (400 - 200) / 2 = 200.
        QTest::newRow("an opener at the right edge keeps the dialog on screen")
            << small << QRect(700, 100, 324, 400) << QSize(500, 200) << QRect(524, 200, 500, 200);
        // Centring gives y = -300 + (400 - 300) / 2 = -250, which is pulled down to the area's top
        // edge at 0, while x = 200 + 150 = 350 stays.
        QTest::newRow("an opener partly off the top")
            << small << QRect(200, -300, 600, 400) << QSize(300, 300) << QRect(350, 0, 300, 300);
        // The height of 700 is cut to the 600 available, and x = (1024 - 860) / 2 = 82 still
        // centres the frame over the full-width opener.
        QTest::newRow("taller than the screen is cut to it")
            << small << QRect(0, 0, 1024, 600) << QSize(860, 700) << QRect(82, 0, 860, 600);
        QTest::newRow("larger than the screen fills it")
            << small << QRect(0, 0, 400, 300) << QSize(1280, 800) << small;
        // A null QRect stands for no opener: (1024 - 424) / 2 = 300 and (600 - 200) / 2 = 200
        // centre the frame on the area itself.
        QTest::newRow("no opener: the screen's centre")
            << small << QRect() << QSize(424, 200) << QRect(300, 200, 424, 200);
        // The free area starts at 48,32. Centring gives x = (300 - 400) / 2 = -50, which is raised
        // to 48, and the height of 600 is cut to the 568 available.
        QTest::newRow("a panel above and one at the left")
            << QRect(48, 32, 976, 568) << QRect(0, 0, 300, 200) << QSize(400, 600)
            << QRect(48, 32, 400, 568);
    }

    void frameOnScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, opener);
        QFETCH(QSize, frame);
        QFETCH(QRect, placed);
        QCOMPARE(DialogFrameOnScreen(available, opener, frame), placed);
    }

    // A frame caught half made (reparented, not yet offset below its title bar) once put the
    // main window's title bar above the screen.
    void trustedFrame_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("inner");
        QTest::addColumn<QMargins>("margins");

        // The first row's margins follow from the two rectangles: left 100 - 99 = 1, top 100 - 80
        // = 20, right 901 - 900 = 1, bottom 606 - 600 = 6.
        const QRect inner(100, 100, 800, 500);
        QTest::newRow("a title bar and borders")
            << QRect(99, 80, 802, 526) << inner << QMargins(1, 20, 1, 6);
        QTest::newRow("no frame at all") << inner << inner << QMargins();
        // The frame shares the inner top-left corner yet is 27 px taller, so the whole extra
        // height would have to lie below; the row expects empty margins.
        QTest::newRow("reparented, not yet offset")
            << QRect(100, 100, 802, 527) << inner << QMargins();
        // Here the frame starts 1 px right of the inner rectangle, which would give a left margin
        // of -1; the row expects empty margins.
        QTest::newRow("negative") << QRect(101, 80, 800, 520) << inner << QMargins();
        // A left margin of 800 and a frame 2400 wide, against the 1280x800 screen passed below,
        // are expected to be refused as well; the next row does the same for the height.
        QTest::newRow("as wide as the window") << QRect(-700, 80, 2400, 527) << inner << QMargins();
        QTest::newRow("as tall as the window") << QRect(99, -400, 802, 1100) << inner << QMargins();
    }

    void trustedFrame()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, inner);
        QFETCH(QMargins, margins);
        QCOMPARE(TrustedFrameMargins(frame, inner, QSize(1280, 800)), margins);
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
        // The size is far larger than a usual screen, so the placement has to shrink the dialog
        // into the free area for the containment check to pass.
        dialog.resize(5000, 4000);
        PlaceOverParentWhenShown(&dialog);

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect available = parent.screen()->availableGeometry();
        // On failure the message prints the frame geometry as x,y wxh, so the rectangle that
        // missed the screen can be seen.
        QVERIFY2(available.contains(dialog.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(dialog.frameGeometry().x())
                                .arg(dialog.frameGeometry().y())
                                .arg(dialog.frameGeometry().width())
                                .arg(dialog.frameGeometry().height())));
        // Compares the QWindow handles, which exist only once the widgets are shown, so this comes
        // after the exposure wait.
        QCOMPARE(dialog.windowHandle()->transientParent(), parent.windowHandle());
        QVERIFY(QGuiApplication::modalWindow() == dialog.windowHandle());
    }

    // The folder tree belongs to the window it was opened from while it shows, and to its own
    // parent again once it closes, still a dialog; the call returns while it shows.
    void openFromLendsTheOpenerForOneShowing()
    {
        QWidget owner;
        QWidget opener;
        opener.resize(300, 200);
        opener.show();
        QVERIFY(QTest::qWaitForWindowExposed(&opener));
        // The dialog lives on the heap under owner, which is never shown, so owner's destruction
        // at the end of the test deletes it.
        auto *dialog = new QDialog(&owner);
        OpenFrom(dialog, &opener);
        QVERIFY(dialog->isVisible());
        // While the dialog shows, its widget parent is the opener itself, not just its transient
        // parent.
        QCOMPARE(dialog->parentWidget(), &opener);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->windowHandle()->transientParent(), opener.windowHandle());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        dialog->accept();
        QCOMPARE(dialog->parentWidget(), &owner);
        // QWidget::setParent without flags resets the window flags, so these two checks would
        // catch a dialog turned into a child widget of owner when handed back.
        QVERIFY(dialog->isWindow());
        QCOMPARE(dialog->windowType(), Qt::Dialog);
    }

    // A window deleted while a lent dialog is open hands the dialog back first, closed
    // unanswered, instead of deleting a dialog that is not its own.
    void openFromSurvivesTheOpenerGoing()
    {
        QWidget owner;
        auto opener = std::make_unique<QWidget>();
        opener->show();
        QVERIFY(QTest::qWaitForWindowExposed(opener.get()));
        auto *dialog = new QDialog(&owner);
        // The QPointer goes null if the dialog is deleted, so it can show whether the opener's
        // destruction took the dialog with it.
        const QPointer<QDialog> alive(dialog);
        QList<int> results;
        // Every finished signal is recorded, so the check after the reset shows the dialog closed
        // exactly once and with Rejected.
        connect(dialog, &QDialog::finished, this, [&results](int result) { results << result; });
        OpenFrom(dialog, opener.get());
        // Deleting the opener while the dialog is its child is the case under test; every check up
        // to the next OpenFrom depends on this running first.
        opener.reset();
        QVERIFY(alive);
        QCOMPARE(dialog->parentWidget(), &owner);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(results, QList<int>{QDialog::Rejected});
        // It opens again as before, from another window.
        QWidget next;
        next.show();
        // Lending works again after the first opener is gone, and reject hands it back the same
        // way accept did.
        OpenFrom(dialog, &next);
        QCOMPARE(dialog->parentWidget(), &next);
        dialog->reject();
        QCOMPARE(dialog->parentWidget(), &owner);
    }

    void questionsDefaultToTheSafeAnswer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<int>("answer");
        // The standard buttons are stored as int so that they can share the column with the int
        // answers that OpenQuestion records.
        const int yes = QMessageBox::Yes;
        const int no = QMessageBox::No;
        const int cancel = QMessageBox::Cancel;
        QTest::newRow("Enter on a plain question says Да")
            << "yesno" << int(Qt::Key_Return) << "Да" << yes;
        QTest::newRow("Escape on a plain question says Нет")
            << "yesno" << int(Qt::Key_Escape) << "Да" << no;
        // For the question asked before a loss, the default button is the No one, so Enter and
        // Escape give the same answer.
        QTest::newRow("Enter before a loss says Нет")
            << "loss" << int(Qt::Key_Return) << "Нет" << no;
        QTest::newRow("Escape before a loss says Нет")
            << "loss" << int(Qt::Key_Escape) << "Нет" << no;
        QTest::newRow("Enter with Отмена says Да")
            << "cancel" << int(Qt::Key_Return) << "Да" << yes;
        // With three buttons, Escape gives Cancel rather than No, while Enter still takes the
        // default.
        QTest::newRow("Escape with Отмена says Отмена")
            << "cancel" << int(Qt::Key_Escape) << "Да" << cancel;
    }

    // The question opens and returns at once; the key's answer comes afterwards, once.
    void questionsDefaultToTheSafeAnswer()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(QString, defaultButton);
        QFETCH(int, answer);
        QWidget window;
        window.show();
        QList<int> answers;
        // OpenQuestion returns while the box is still open, so answers must still be empty until a
        // key is sent.
        OpenQuestion(kind, &window, QStringLiteral("Удалить?"), answers);
        QVERIFY(answers.isEmpty());
        // The box is found as a child of the window, which shows that the window is its parent.
        auto *box = window.findChild<QMessageBox *>();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->windowTitle(), QStringLiteral("Nesvara"));
        QCOMPARE(box->defaultButton()->text(), defaultButton);
        // The key goes straight to the box, and the comparison right after it expects the answer
        // to have arrived synchronously, exactly once.
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(answers, QList<int>{answer});
        // The box goes once answered.
        QTRY_VERIFY(!window.findChild<QMessageBox *>());
    }

    void questionGoesUnansweredWithItsWindow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("yes/no") << "yesno";
        QTest::newRow("before a loss") << "loss";
        QTest::newRow("yes/no/cancel") << "cancel";
    }

    // The window that asked is deleted while its question is open: no answer reaches it.
    void questionGoesUnansweredWithItsWindow()
    {
        QFETCH(QString, kind);
        auto window = std::make_unique<QWidget>();
        window->show();
        QList<int> answers;
        OpenQuestion(kind, window.get(), QStringLiteral("Сохранить?"), answers);
        // Taken before the reset, because afterwards the window cannot be searched and the pointer
        // is the only way to see the box go.
        const QPointer<QMessageBox> box = window->findChild<QMessageBox *>();
        QVERIFY(box && box->isVisible());
        window.reset();
        // The box is a child of the window, so it is deleted together with the window and the
        // QPointer is already null.
        QVERIFY(!box);
        // Flushes any pending deferred deletions, so that an answer sent while the box is torn
        // down would be in the list before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(answers.isEmpty());
    }

private:
    // Opens one kind of question; each answer is added to `answers` as a standard button.
    static void OpenQuestion(const QString &kind, QWidget *parent, const QString &question,
                             QList<int> &answers)
    {
        // The two-button helpers report a bool; true is recorded as QMessageBox::Yes and false as
        // QMessageBox::No, so every kind fills the same list.
        const auto yesNo = [&answers](bool yes) {
            answers << (yes ? QMessageBox::Yes : QMessageBox::No);
        };
        // Any kind other than "yesno" or "loss" falls through to the three-button question, which
        // reports the button itself.
        if (kind == QLatin1String("yesno"))
            OpenNesvaraYesNo(parent, question, yesNo);
        else if (kind == QLatin1String("loss"))
            OpenBeforeLosing(parent, question, yesNo);
        else
            OpenNesvaraYesNoCancel(parent, question, [&answers](int button) { answers << button; });
    }
};

// QTEST_MAIN builds a QApplication, which the shown widgets and message boxes need.
QTEST_MAIN(TestDialogPlacement)
#include "tst_dialogplacement.moc"
