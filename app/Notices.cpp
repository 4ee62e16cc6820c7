#include "app/Notices.h"

#include "shell/DesktopNotifier.h"

#include <algorithm>

Notices::Notices(QObject *parent) : QObject(parent) {}

void Notices::SetWindowShown(bool shown)
{
    if (!shown) {
        if (m_window == Window::Shown)
            m_window = Window::Hidden;
        return;
    }
    m_window = Window::Shown;
    for (const Notice &notice : std::exchange(m_held, {}))
        emit this->shown(notice);
}

void Notices::Tell(const Notice &notice)
{
    if (notice.text.isEmpty())
        return;
    switch (m_window) {
    case Window::Shown:
        emit shown(notice);
        return;
    case Window::NotYetShown:
        // The window is about to show: it is where start-up's words belong.
        Hold(notice);
        return;
    case Window::Hidden:
        // The desktop tells it now; the window keeps it for when it shows again.
        TellDesktop(notice);
        Hold(notice);
        return;
    case Window::None:
        TellDesktop(notice);
        return;
    }
}

void Notices::TellDesktop(const Notice &notice) const
{
    if (m_desktop)
        m_desktop->Notify(notice.summary.isEmpty() ? QStringLiteral("Nesvara") : notice.summary,
                          notice.text);
}

void Notices::Hold(const Notice &notice)
{
    if (std::find(m_held.begin(), m_held.end(), notice) != m_held.end())
        return;
    if (m_held.size() >= kMostHeld)
        m_held.erase(m_held.begin());
    m_held.push_back(notice);
}
