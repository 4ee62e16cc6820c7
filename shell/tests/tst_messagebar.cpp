#include "shell/ui/MessageBar.h"
#include "shell/ui/tests/WidgetWatchers.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QLabel *WordsOf(MessageBar &bar, const QString &text)
{
    for (QLabel *label : bar.findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

QToolButton *CloseButtonOf(MessageBar &bar, const QString &text)
{
    for (QToolButton *button : bar.findChildren<QToolButton *>())
        if (button->parentWidget()->accessibleName() == text && button->isVisible())
            return button;
    return nullptr;
}

} // namespace

class TestMessageBar : public QObject
{
    Q_OBJECT

private slots:
    // Each message has its row with its words and its own close button; the same words
    // again come to the top instead of a second row; only the newest few are kept.
    void rowsComeGoAndAreBounded()
    {
        QWidget window;
        auto *bar = new MessageBar(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!bar->isVisible());

        bar->Show(MessageBar::Kind::Information, QStringLiteral("Первое"));
        bar->Show(MessageBar::Kind::Error, QStringLiteral("Второе"));
        bar->Show(MessageBar::Kind::Information, QStringLiteral("Первое"));
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->Texts(), (QStringList{QStringLiteral("Первое"), QStringLiteral("Второе")}));

        for (int i = 0; i < MessageBar::kMostRows; ++i)
            bar->Show(MessageBar::Kind::Information, QString::number(i));
        QCOMPARE(bar->Texts().size(), MessageBar::kMostRows);
        QCOMPARE(bar->Texts().constFirst(), QString::number(MessageBar::kMostRows - 1));

        // Closed by keyboard: the focus goes to the next row's button, then the bar hides.
        QToolButton *close = CloseButtonOf(*bar, QString::number(MessageBar::kMostRows - 1));
        QVERIFY(close);
        QCOMPARE(close->accessibleName(), QStringLiteral("Закрыть сообщение"));
        close->setFocus();
        QTest::keyClick(close, Qt::Key_Space);
        QCOMPARE(bar->Texts().size(), MessageBar::kMostRows - 1);
        QVERIFY(qobject_cast<QToolButton *>(QApplication::focusWidget()));
        bar->Clear();
        QVERIFY(bar->Texts().isEmpty());
        QVERIFY(!bar->isVisible());
    }

    // A screen reader hears each new message as an alert, as it would a message box; the
    // same words again are not read out again.
    void aNewMessageIsAnnounced()
    {
        QWidget window;
        auto *bar = new MessageBar(&window);
        (new QVBoxLayout(&window))->addWidget(bar);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy announced(bar, &MessageBar::announced);
        const QString text = QStringLiteral("Не удалось сохранить файл");
        bar->Show(MessageBar::Kind::Error, text);
        bar->Show(MessageBar::Kind::Error, text);
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.at(0).at(0).toString(), text);
        QLabel *words = WordsOf(*bar, text);
        QVERIFY(words && words->isVisible());
    }

    // A long message shown in an open window, into the hidden bar or above a row already
    // shown, never asks the window for more height than it settles on: a row wrapped at a new
    // widget's 100 px once did, and the window grew to that and stayed so.
    void aNewRowNeverStretchesTheWindow_data()
    {
        QTest::addColumn<bool>("barShown");
        QTest::newRow("the first row") << false;
        QTest::newRow("above another") << true;
    }

    void aNewRowNeverStretchesTheWindow()
    {
        QFETCH(bool, barShown);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *bar = new MessageBar(&window);
        layout->addWidget(bar);
        layout->addStretch(1);
        window.resize(600, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (barShown) {
            bar->Show(MessageBar::Kind::Information, QStringLiteral("Первое"));
            QTRY_VERIFY(bar->height() > 0 && window.minimumHeight() > 0);
        }
        const int before = window.height();
        TallestSeen tallest;
        window.installEventFilter(&tallest);
        const QString text = QStringLiteral("Не удалось прочитать папку ") +
                             QStringLiteral("/очень/длинная/папка/с/музыкой ").repeated(12);
        bar->Show(MessageBar::Kind::Error, text);
        QLabel *words = WordsOf(*bar, text);
        QVERIFY(words);
        QTRY_VERIFY(words->isVisible() && words->width() > 400);
        QTest::qWait(50);
        window.removeEventFilter(&tallest);
        const int settled = window.minimumHeight();
        QVERIFY2(tallest.minimumHeight <= settled,
                 qPrintable(QStringLiteral("the minimum was %1 px, settled at %2 px")
                                .arg(tallest.minimumHeight)
                                .arg(settled)));
        QVERIFY(tallest.height <= std::max(before, settled));
        // The words still show whole.
        QVERIFY(words->height() >= words->heightForWidth(words->width()));
    }

    // Given a maximum height, as a window short of room gives it, the rows scroll within it,
    // each still whole; without one the bar is as tall as its rows and nothing scrolls.
    void aCappedBarScrollsItsRows_data()
    {
        QTest::addColumn<bool>("capped");
        QTest::newRow("capped") << true;
        QTest::newRow("as tall as its rows") << false;
    }

    void aCappedBarScrollsItsRows()
    {
        QFETCH(bool, capped);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *bar = new MessageBar(&window);
        layout->addWidget(bar);
        layout->addStretch(1);
        const int most = 3 * bar->fontMetrics().lineSpacing();
        if (capped)
            bar->setMaximumHeight(most);
        window.resize(500, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 3; ++i)
            bar->Show(MessageBar::Kind::Information,
                      QStringLiteral("%1: ").arg(i) +
                          QStringLiteral("/длинная/папка/с/музыкой ").repeated(4));
        auto *area = bar->findChild<QScrollArea *>();
        QVERIFY(area);
        QScrollBar *scroll = area->verticalScrollBar();
        QTRY_VERIFY(capped ? scroll->isVisible() : bar->height() > most);
        QTest::qWait(50);
        if (capped) {
            QVERIFY(bar->height() <= most);
            QVERIFY(scroll->maximum() > 0);
        } else {
            QVERIFY(!scroll->isVisible());
            QCOMPARE(scroll->maximum(), 0);
        }
        const QList<QToolButton *> closes = bar->findChildren<QToolButton *>();
        QCOMPARE(closes.size(), 3);
        for (QLabel *words : bar->findChildren<QLabel *>())
            if (words->wordWrap())
                QVERIFY(words->height() >= words->heightForWidth(words->width()));
        // The last row's button, reached by the keyboard, is scrolled into sight.
        QToolButton *last = CloseButtonOf(*bar, bar->Texts().constLast());
        QVERIFY(last);
        last->setFocus();
        QTRY_VERIFY(area->viewport()->rect().contains(
            QRect(last->mapTo(area->viewport(), QPoint(0, 0)), last->size())));
    }
};

QTEST_MAIN(TestMessageBar)
#include "tst_messagebar.moc"
