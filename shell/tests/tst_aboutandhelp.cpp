/*
 * Checks the about and help forms. ReadableOn must bring a tone up to a 4.5:1 contrast while
 * keeping its hue. Every text label of the about form, drawn under a light and a dark palette,
 * must reach that contrast against the painted window. The names keep their dark green where it
 * reads. The form opens without blocking and dies with its owner. Both forms pass the
 * accessibility walk. DarkPalette supplies the dark theme, and StrongestContrast measures the
 * drawn pixels.
 */
#include "shell/ui/AboutForm.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/ReadableColour.h"
#include "shell/ui/tests/AccessibilityWalk.h"

#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {

// Its window grey 0x2b2b2b is also the background the dark rows of readableColours_data use.
QPalette DarkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    dark.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
    // A link colour that dark themes use and that reads poorly on their windows (3.9:1).
    dark.setColor(QPalette::Link, QColor(0x2a, 0x82, 0xda));
    return dark;
}

// The strongest contrast any pixel of `area` has with `background`: that of the text's
// own colour where a glyph covers a whole pixel.
double StrongestContrast(const QImage &image, const QRect &area, const QColor &background)
{
    // The search starts at 1.0, the ratio of a colour with itself. An area holding only background
    // pixels therefore scores 1:1 and fails any check. Edge pixels blend glyph and background, so
    // the maximum over the area is the glyph's own colour.
    double strongest = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, ContrastRatio(image.pixelColor(x, y), background));
    return strongest;
}

} // namespace

class TestAboutAndHelp : public QObject
{
    Q_OBJECT

private slots:
    void readableColours_data()
    {
        // `unchanged` is true only for the pair that already reaches 4.5:1. Every other tone must
        // be moved.
        QTest::addColumn<QColor>("tone");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("blue on white reads already")
            << QColor(Qt::blue) << QColor(Qt::white) << true;
        QTest::newRow("black on a dark window")
            << QColor(Qt::black) << QColor(0x2b, 0x2b, 0x2b) << false;
        QTest::newRow("green on a dark window")
            << QColor(Qt::darkGreen) << QColor(0x2b, 0x2b, 0x2b) << false;
        QTest::newRow("yellow on white") << QColor(Qt::yellow) << QColor(Qt::white) << false;
        QTest::newRow("grey on middle grey")
            << QColor(0x80, 0x80, 0x80) << QColor(0x77, 0x77, 0x77) << false;
    }

    void readableColours()
    {
        QFETCH(QColor, tone);
        QFETCH(QColor, background);
        QFETCH(bool, unchanged);
        const QColor readable = ReadableOn(tone, background);
        QVERIFY(ContrastRatio(readable, background) >= 4.5);
        // Checks both rules at once: a readable tone comes back exactly as it went in, and a tone
        // that was moved differs.
        QCOMPARE(readable == tone, unchanged);
        // Qt gives achromatic colours such as black and grey a hue of -1, so the hue check applies
        // only to tones with saturation.
        if (tone.hslSaturation() > 0)
            QVERIFY(std::abs(readable.hslHue() - tone.hslHue()) <= 1);
    }

    void aboutTextsReadOnTheTheme_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << QPalette(QColor(0xef, 0xef, 0xef));
        QTest::newRow("dark") << DarkPalette();
    }

    // Drawn as the user sees it: every line of text against the background the window paints.
    void aboutTextsReadOnTheTheme()
    {
        QFETCH(QPalette, palette);
        TAboutForm about;
        about.setPalette(palette);
        about.ProgVerLabel->setText(QStringLiteral("Nesvara v. 1.0 b89"));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));

        // The form is grabbed into an image and converted to RGB32, so every pixel read is opaque.
        const QImage image = about.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Pixel (1,1) is taken as the window background. The next comparison confirms that it
        // really is the palette's Window colour.
        const QColor background = image.pixelColor(1, 1);
        QCOMPARE(background, palette.color(QPalette::Window));
        int lines = 0;
        // Labels with empty text have no line to measure, so they are skipped.
        for (QLabel *label : about.findChildren<QLabel *>()) {
            if (label->text().isEmpty())
                continue;
            ++lines;
            // mapTo gives the label's top-left corner in the form's coordinates, which are also
            // the coordinates of the grabbed image.
            const QRect area(label->mapTo(&about, QPoint(0, 0)), label->size());
            const double contrast = StrongestContrast(image, area, background);
            QVERIFY2(contrast >= 4.5,
                     qPrintable(QStringLiteral("«%1»: %2:1").arg(label->text()).arg(contrast)));
        }
        // The count of nine means a label that goes missing or goes blank fails the test instead
        // of passing unnoticed.
        QCOMPARE(lines, 9);
    }

    void aboutNamesKeepTheirGreenWhereItReads()
    {
        TAboutForm about;
        about.setPalette(QPalette(Qt::white));
        // Picks the fourth QLabel in findChildren order. The text comparison that follows confirms
        // that the index still points at the names.
        const QLabel *names = about.findChildren<QLabel *>().at(3);
        QCOMPARE(names->text(), QStringLiteral("Программирование: Андрей Светлов"));
        QCOMPARE(names->palette().color(QPalette::WindowText), QColor(Qt::darkGreen));
        // Changing the palette alone must recolour the names: same hue, but readable on the dark
        // window.
        about.setPalette(DarkPalette());
        const QColor onDark = names->palette().color(QPalette::WindowText);
        QCOMPARE(onDark.hslHue(), QColor(Qt::darkGreen).hslHue());
        QVERIFY(ContrastRatio(onDark, DarkPalette().color(QPalette::Window)) >= 4.5);
    }

    // Opened without a loop of its own: the call returns with the window up, window-modal
    // and showing the version; it goes with the window that owns it.
    void aboutOpensWithoutWaiting()
    {
        // The owner is shown first, because window modality only applies relative to an owner
        // window.
        auto owner = std::make_unique<QWidget>();
        owner->show();
        const QPointer<TAboutForm> about = new TAboutForm(owner.get());
        about->Proceed();
        QVERIFY(about->isVisible());
        QCOMPARE(about->windowModality(), Qt::WindowModal);
        QVERIFY(about->ProgVerLabel->text().startsWith(QStringLiteral("Nesvara")));
        // Deleting the owner deletes its child form, and the QPointer turns null when that
        // happens.
        owner.reset();
        QVERIFY(!about);
    }

    void everyControlIsNamed()
    {
        TAboutForm about;
        // The walk's check runs on both forms, each built without being shown.
        VERIFY_EVERY_CONTROL_NAMED(&about);
        THelpForm help;
        VERIFY_EVERY_CONTROL_NAMED(&help);
    }
};

QTEST_MAIN(TestAboutAndHelp)
#include "tst_aboutandhelp.moc"
