#include "shell/ui/NesvaraApplication.h"

#include "shell/Errors.h"
#include "shell/ui/ColorSchemePalette.h"
#include "shell/ui/FormHelpers.h"

#include <QDBusConnection>
#include <QDir>
#include <QIcon>
#include <QStyle>

namespace {

// Qt's own event loop instead of GLib's: a meditation wakes the window's thread many times
// a second to show the progress, and each GLib iteration costs about half as much again.
// The program's dialogs are Qt's, none needs GLib. Qt reads the choice as the application
// object is made, so it is set just before.
int &WithQtEventLoop(int &argc)
{
    qputenv("QT_NO_GLIB", "1");
    return argc;
}

// The program's icon at every size it was drawn at; the window manager picks the one it needs.
QIcon ProgramIcon()
{
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString &file : sizes.entryList({QStringLiteral("program-*.png")}))
        icon.addFile(sizes.filePath(file));
    return icon;
}

} // namespace

TNesvaraApplication::TNesvaraApplication(int &argc, char **argv)
    : QApplication(WithQtEventLoop(argc), argv)
{
    setWindowIcon(ProgramIcon());
    FollowDesktopColorScheme();
}

void TNesvaraApplication::FollowDesktopColorScheme()
{
    m_platformStyle = style()->name();
    m_platformPalette = palette();
    auto *portal = new TColorSchemePortal(QDBusConnection::sessionBus(), this);
    connect(portal, &TColorSchemePortal::schemeChanged, this,
            [this](TColorScheme scheme) { ApplyColorScheme(scheme); });
    portal->Start();
}

// Fusion draws with the palette it is given, so a dark palette darkens every window; no
// preference gives the platform back its own style and colours.
void TNesvaraApplication::ApplyColorScheme(TColorScheme scheme)
{
    if (scheme == TColorScheme::NoPreference) {
        if (!m_schemeApplied)
            return;
        setStyle(m_platformStyle);
        setPalette(m_platformPalette);
        m_schemeApplied = false;
        return;
    }
    setStyle(QStringLiteral("Fusion"));
    setPalette(scheme == TColorScheme::Dark ? DarkPalette() : LightPalette());
    m_schemeApplied = true;
}

bool TNesvaraApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const NesvaraError &error) {
        ShowErrorReport(error.text());
    } catch (const std::exception &error) {
        ShowErrorReport(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

namespace {

std::function<void(const QString &)> &ErrorReporter()
{
    static std::function<void(const QString &)> reporter;
    return reporter;
}

} // namespace

void TNesvaraApplication::SetErrorReporter(std::function<void(const QString &)> reporter)
{
    ErrorReporter() = std::move(reporter);
}

void TNesvaraApplication::ShowErrorReport(const QString &text)
{
    if (ErrorReporter())
        ErrorReporter()(text);
    else
        ShowNesvaraError(activeWindow(), text);
}
