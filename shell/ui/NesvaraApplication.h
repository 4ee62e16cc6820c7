#pragma once

#include "shell/ColorSchemePortal.h"

#include <QApplication>
#include <QPalette>
#include <QString>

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

private:
    void FollowDesktopColorScheme();
    void ApplyColorScheme(TColorScheme scheme);

    // What the platform gave, for a desktop that stops asking for a dark or light look.
    QString m_platformStyle;
    QPalette m_platformPalette;
    bool m_schemeApplied = false;
};
