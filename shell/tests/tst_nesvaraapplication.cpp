// The application object as the program makes it: its icon on every window, and its colours
// following the desktop's light or dark preference, told by a fake settings portal on a
// private session bus. The palettes themselves keep every text readable.

#include "dbus/FakeSettingsPortal.h"
#include "dbus/PrivateBus.h"
#include "shell/ui/ColorSchemePalette.h"
#include "shell/ui/NesvaraApplication.h"

#include <QDialog>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWindow>
#include <cmath>

namespace {

double relativeLuminance(const QColor &color)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// As the web's accessibility guidelines count it: 1 for equal colours, 21 for black on white.
double contrast(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestNesvaraApplication : public QObject
{
    Q_OBJECT

public:
    explicit TestNesvaraApplication(PrivateBus &bus) : m_bus(bus) {}

private slots:
    void initTestCase();
    void everyWindowCarriesTheProgramIcon();
    void palettesKeepTextReadable_data();
    void palettesKeepTextReadable();
    void colorsFollowTheDesktopPreference();

private:
    PrivateBus &m_bus;
    QString m_platformStyle;
    QPalette m_platformPalette;
};

void TestNesvaraApplication::initTestCase()
{
    QVERIFY2(m_bus.IsRunning(), "dbus-daemon could not be started");
    // No portal on the bus yet: the application keeps what the platform gave.
    m_platformStyle = qApp->style()->name();
    m_platformPalette = qApp->palette();
}

void TestNesvaraApplication::everyWindowCarriesTheProgramIcon()
{
    const QIcon icon = QApplication::windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (const int side : {16, 24, 32, 48, 256})
        QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
    // The disc's dusk blue, where Qt's own icon would have nothing of the kind.
    const QImage small = icon.pixmap(QSize(16, 16)).toImage();
    const QColor sky = small.pixelColor(4, 5);
    QVERIFY2(sky.blue() > sky.red() + 40, qPrintable(sky.name()));

    QWidget window;
    window.show();
    QDialog dialog(&window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (QWidget *shown : {&window, static_cast<QWidget *>(&dialog)})
        QCOMPARE(shown->windowHandle()->icon().cacheKey(), icon.cacheKey());
}

void TestNesvaraApplication::palettesKeepTextReadable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << DarkPalette() << true;
    QTest::newRow("light") << LightPalette() << false;
}

void TestNesvaraApplication::palettesKeepTextReadable()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, dark);
    QCOMPARE(palette.color(QPalette::Window).lightnessF() < 0.3, dark);
    using R = QPalette::ColorRole;
    const std::pair<R, R> pairs[] = {{R::WindowText, R::Window},
                                     {R::Text, R::Base},
                                     {R::Text, R::AlternateBase},
                                     {R::ButtonText, R::Button},
                                     {R::HighlightedText, R::Highlight},
                                     {R::ToolTipText, R::ToolTipBase},
                                     {R::Link, R::Base},
                                     {R::PlaceholderText, R::Base}};
    for (const auto &[text, background] : pairs) {
        const double ratio = contrast(palette.color(QPalette::Active, text),
                                      palette.color(QPalette::Active, background));
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text).arg(background).arg(ratio)));
    }
    // Disabled text is dimmer than enabled text, and still there.
    const double enabled =
        contrast(palette.color(QPalette::Active, R::ButtonText), palette.color(R::Button));
    const double disabled = contrast(palette.color(QPalette::Disabled, R::ButtonText),
                                     palette.color(QPalette::Disabled, R::Button));
    QVERIFY(disabled < enabled && disabled >= 1.5);
}

void TestNesvaraApplication::colorsFollowTheDesktopPreference()
{
    // The portal comes up after the program, as it may on a desktop that starts it on demand.
    FakeSettingsPortal portal;
    QVERIFY(portal.Register(m_bus.Connect(QStringLiteral("portal"))));
    QPushButton button(QStringLiteral("Начать"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    portal.ChangeColorScheme(QVariant::fromValue(uint(1)));
    QTRY_COMPARE(qApp->palette().color(QPalette::Window), DarkPalette().color(QPalette::Window));
    QCOMPARE(qApp->style()->name(), QStringLiteral("fusion"));
    QCOMPARE(button.palette().color(QPalette::ButtonText),
             DarkPalette().color(QPalette::ButtonText));
    const QImage dark = button.grab().toImage();
    const QColor face = dark.pixelColor(dark.width() / 8, dark.height() / 2);
    QVERIFY2(face.lightnessF() < 0.4, qPrintable(face.name()));

    portal.ChangeColorScheme(QVariant::fromValue(uint(2)));
    QTRY_COMPARE(qApp->palette().color(QPalette::Window), LightPalette().color(QPalette::Window));
    QCOMPARE(button.palette().color(QPalette::ButtonText),
             LightPalette().color(QPalette::ButtonText));

    portal.ChangeColorScheme(QVariant::fromValue(uint(0)));
    QTRY_COMPARE(qApp->palette().color(QPalette::Highlight),
                 m_platformPalette.color(QPalette::Highlight));
    QCOMPARE(qApp->style()->name(), m_platformStyle);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base})
        QCOMPARE(qApp->palette().color(role), m_platformPalette.color(role));
}

int main(int argc, char **argv)
{
    // The application asks the session bus as it starts: here that is a bus of the test's own.
    PrivateBus bus;
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
    TNesvaraApplication app(argc, argv);
    TestNesvaraApplication test(bus);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nesvaraapplication.moc"
