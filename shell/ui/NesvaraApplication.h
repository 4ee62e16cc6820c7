#pragma once

#include "shell/ColorSchemePortal.h"

#include <QApplication>
#include <QPalette>
#include <QString>
#include <functional>

// The application object. Qt does not let exceptions cross its event loop, so errors that
// no handler foresaw are caught where events are delivered and shown in the default error
// report; the program goes on. Every window carries the program's icon, and the colours
// follow the desktop's light or dark preference.
class TNesvaraApplication : public QApplication
{
public:
    TNesvaraApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    static void ShowErrorReport(const QString &text);
    // Where ShowErrorReport sends its text while the program's windows live; without it, an
    // error box over the active window.
    static void SetErrorReporter(std::function<void(const QString &)> reporter);

private:
    void FollowDesktopColorScheme();
    void ApplyColorScheme(TColorScheme scheme);

    // What the platform gave, for a desktop that stops asking for a dark or light look.
    QString m_platformStyle;
    QPalette m_platformPalette;
    bool m_schemeApplied = false;
};
