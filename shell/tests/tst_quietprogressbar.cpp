// The quiet progress bar against Qt's own, offscreen: empty and full it is the same pixels;
// part way, the filled part is the full bar's and the rest the empty bar's.
#include "shell/ui/QuietProgressBar.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <QTest>

namespace {

constexpr QSize kSize(400, 22);

QImage Painted(QProgressBar &bar, int value)
{
    bar.setValue(value);
    return bar.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void Prepare(QProgressBar &bar, bool enabled)
{
    bar.setRange(0, 1000);
    bar.setTextVisible(false);
    bar.setEnabled(enabled);
    bar.resize(kSize);
}

// Counts the paint events of the object it watches.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestQuietProgressBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    void paintsWhatTheStyleWould_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("dark");
        QTest::newRow("shown") << true << Qt::LeftToRight << false;
        QTest::newRow("greyed out") << false << Qt::LeftToRight << false;
        QTest::newRow("right to left") << true << Qt::RightToLeft << false;
        QTest::newRow("dark, after a light paint") << true << Qt::LeftToRight << true;
    }
    void paintsWhatTheStyleWould()
    {
        QFETCH(bool, enabled);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, dark);
        TQuietProgressBar quiet;
        QProgressBar plain;
        for (QProgressBar *bar : {static_cast<QProgressBar *>(&quiet), &plain}) {
            Prepare(*bar, enabled);
            bar->setLayoutDirection(direction);
        }
        if (dark) {
            // Painted once in the light palette, the images must follow the new one.
            Painted(quiet, 500);
            QPalette palette = quiet.palette();
            palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
            palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
            palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
            quiet.setPalette(palette);
            plain.setPalette(palette);
        }
        const QImage empty = Painted(plain, 0);
        const QImage full = Painted(plain, 1000);
        QCOMPARE(Painted(quiet, 0), empty);
        QCOMPARE(Painted(quiet, 1000), full);

        // A third of the way: the fill ends where the style's own would.
        const QImage third = Painted(quiet, 333);
        QStyleOptionProgressBar option;
        option.initFrom(&plain);
        option.minimum = 0;
        option.maximum = 1000;
        option.progress = 333;
        const QRect contents =
            plain.style()->subElementRect(QStyle::SE_ProgressBarContents, &option, &plain);
        const int filledWidth = contents.width() * 333 / 1000;
        const int edge = direction == Qt::LeftToRight ? contents.left() + filledWidth
                                                      : contents.right() + 1 - filledWidth;
        QVERIFY(filledWidth > 10);
        for (int y = 0; y < kSize.height(); ++y) {
            for (int x = 0; x < kSize.width(); ++x) {
                const bool inFill = x >= contents.left() && x <= contents.right() &&
                                    (direction == Qt::LeftToRight ? x < edge : x >= edge);
                const QRgb expected = (inFill ? full : empty).pixel(x, y);
                if (third.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
            }
        }
        // And the fill shows: some pixel in it differs from the empty bar.
        bool differs = false;
        for (int x = contents.left(); x < contents.right() && !differs; ++x)
            differs = full.pixel(x, kSize.height() / 2) != empty.pixel(x, kSize.height() / 2);
        QVERIFY(differs);
    }

    // A thousand steps over a bar about 400 pixels long: a step that moves no pixel paints
    // nothing, and what the window holds after the strips painted is what a whole paint of
    // the value gives.
    void repaintsOnlyWhenAPixelChanges()
    {
        TQuietProgressBar bar;
        Prepare(bar, true);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCoreApplication::processEvents();
        PaintCounter counter;
        bar.installEventFilter(&counter);
        const auto onScreen = [&bar] {
            return bar.screen()
                ->grabWindow(bar.winId())
                .toImage()
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        const auto wholePaint = [&bar] {
            return bar.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        for (int value = 1; value <= 1000; ++value) {
            bar.SetValueWhereSeen(value);
            QCoreApplication::processEvents();
            if (value == 333) {
                QCOMPARE(onScreen(), wholePaint());
                counter.paints -= 1; // the whole paint just made
            }
        }
        QCOMPARE(bar.value(), 1000);
        QStyleOptionProgressBar option;
        option.initFrom(&bar);
        const int pixels =
            bar.style()->subElementRect(QStyle::SE_ProgressBarContents, &option, &bar).width();
        QVERIFY2(
            counter.paints >= pixels / 2 && counter.paints <= pixels,
            qPrintable(QStringLiteral("%1 paints for %2 pixels").arg(counter.paints).arg(pixels)));
        QCOMPARE(onScreen(), wholePaint());
        // The same value again paints nothing.
        counter.paints = 0;
        bar.SetValueWhereSeen(1000);
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);
    }
};

QTEST_MAIN(TestQuietProgressBar)
#include "tst_quietprogressbar.moc"
