/*
 * Checks that TProgressTextLabel, given a set of characters, paints exactly the pixels a QLabel
 * would. Both labels sit in identical rows, get the same texts, and the whole windows are grabbed
 * and compared. The first test also requires PaintedFromGlyphs to be true, so a match cannot come
 * from falling back to QLabel. The second test feeds texts, style sheets or widths outside that
 * set and requires the fallback to be taken with the same pixels.
 */
#include "shell/ui/ProgressTextLabel.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QTest>

namespace {

// Both decimal separators appear because EveryPercentage produces each value in both forms.
const QString kPercentCharacters = QStringLiteral("0123456789.,%");
// The word and its space are included, since the whole time text must come from glyphs.
const QString kTimeCharacters = QStringLiteral("осталось 0123456789:");

// A row like the main window's progress row: the label at a fixed size, right-aligned and
// centred, on the window's background.
struct TRow
{
    QWidget window;
    QLabel *label;

    // The layout parents the label to the window, so the window deletes it. The height is twice
    // the pixel size, e.g. 22 pixels for 11.
    TRow(QLabel *shown, int pixels, int width) : label(shown)
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addStretch(1);
        layout->addWidget(label);
        QFont font = label->font();
        font.setPixelSize(pixels);
        label->setFont(font);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedSize(width, 2 * pixels);
        window.show();
    }
};

// Gives 1001 values from 0.0 to 100.0, each in two forms, e.g. tenths 123 gives "12.3%" and
// "12,3%": 2002 texts in all.
QStringList EveryPercentage()
{
    QStringList texts;
    for (int tenths = 0; tenths <= 1000; ++tenths) {
        const QString number = QString::number(tenths / 10.0, 'f', 1);
        texts << number + QLatin1Char('%');
        texts << QString(number).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char('%');
    }
    return texts;
}

QStringList SomeTimesLeft()
{
    QStringList texts;
    // Steps of 37 seconds up to 3996 give 109 texts, e.g. 75 seconds gives "осталось 1:15".
    // Minutes are not wrapped into hours, so the last one is "66:36".
    for (int seconds = 0; seconds < 4000; seconds += 37)
        texts << QStringLiteral("осталось %1:%2")
                     .arg(seconds / 60)
                     .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // An hours form, wider than any text from the loop.
    texts << QStringLiteral("осталось 16:39:00");
    return texts;
}

} // namespace

class TestProgressTextLabel : public QObject
{
    Q_OBJECT

private slots:
    void looksExactlyLikeTheLabel_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("characters");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("percentages") << EveryPercentage() << kPercentCharacters << 11 << true;
        QTest::newRow("percentages, disabled")
            << EveryPercentage() << kPercentCharacters << 11 << false;
        QTest::newRow("percentages, large")
            << EveryPercentage() << kPercentCharacters << 23 << true;
        QTest::newRow("times left") << SomeTimesLeft() << kTimeCharacters << 11 << true;
        QTest::newRow("times left, odd size") << SomeTimesLeft() << kTimeCharacters << 14 << true;
    }

    // Every text, drawn from the glyphs, has QLabel's pixels.
    void looksExactlyLikeTheLabel()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, characters);
        QFETCH(int, pixels);
        QFETCH(bool, enabled);
        // The character set is fixed at construction; the text starts empty.
        auto *glyphLabel = new TProgressTextLabel(QString(), characters);
        TRow plain(new QLabel, pixels, 200);
        TRow glyphs(glyphLabel, pixels, 200);
        // A disabled label is drawn differently, so both labels must share the state.
        for (TRow *row : {&plain, &glyphs})
            row->label->setEnabled(enabled);
        for (const QString &text : texts) {
            plain.label->setText(text);
            glyphs.label->setText(text);
            // Grabbing the whole window compares background and alignment too, not only the
            // glyphs.
            const QImage expected = plain.window.grab().toImage();
            QVERIFY(!expected.isNull());
            QVERIFY2(glyphs.window.grab().toImage() == expected, qPrintable(text));
            QVERIFY2(glyphLabel->PaintedFromGlyphs(), qPrintable(text));
        }
    }

    void leavesToQLabelWhatItCannotDrawSo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("styleSheet");
        QTest::addColumn<int>("width");
        // "!" and the space are outside the allowed characters.
        QTest::newRow("a character it was not given")
            << QStringLiteral("12,3 %!") << QString() << 200;
        QTest::newRow("rich text") << QStringLiteral("<b>12</b>") << QString() << 200;
        QTest::newRow("a style sheet")
            << QStringLiteral("12,3%") << QStringLiteral("color: blue;") << 200;
        // Three full percentages do not fit in 30 pixels, so elision or clipping is left to
        // QLabel.
        QTest::newRow("wider than the label")
            << QStringLiteral("100,0%100,0%100,0%") << QString() << 30;
    }

    void leavesToQLabelWhatItCannotDrawSo()
    {
        QFETCH(QString, text);
        QFETCH(QString, styleSheet);
        QFETCH(int, width);
        auto *glyphLabel = new TProgressTextLabel(QString(), kPercentCharacters);
        TRow plain(new QLabel, 11, width);
        TRow glyphs(glyphLabel, 11, width);
        for (TRow *row : {&plain, &glyphs}) {
            row->label->setStyleSheet(styleSheet);
            row->label->setText(text);
        }
        QCOMPARE(glyphs.window.grab().toImage(), plain.window.grab().toImage());
        QVERIFY(!glyphLabel->PaintedFromGlyphs());
    }
};

QTEST_MAIN(TestProgressTextLabel)
#include "tst_progresstextlabel.moc"
