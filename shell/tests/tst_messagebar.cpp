#include "shell/ui/MessageBar.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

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
        QLabel *words = nullptr;
        for (QLabel *label : bar->findChildren<QLabel *>())
            if (label->text() == text)
                words = label;
        QVERIFY(words && words->isVisible());
    }
};

QTEST_MAIN(TestMessageBar)
#include "tst_messagebar.moc"
