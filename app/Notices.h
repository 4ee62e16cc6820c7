#pragma once

#include <QObject>
#include <QString>
#include <vector>

class TDesktopNotifier;

// Something the program tells a person: for their information, or that something failed.
struct Notice
{
    enum class Kind
    {
        Information,
        Error,
    };

    Kind kind = Kind::Information;
    QString text;
    // The desktop notification's title; "Nesvara" when empty.
    QString summary = QString();

    bool operator==(const Notice &) const = default;
};

// The one way everything the program tells reaches a person, whoever tells it (start-up, the
// session, the power-off, the journal): inside the window while it shows (shown), on the
// desktop while it is hidden or closed, and, before the window first shows or where there is
// no desktop, held until it shows. Nothing here waits for an answer.
class Notices : public QObject
{
    Q_OBJECT

public:
    explicit Notices(QObject *parent = nullptr);

    // The desktop's notifications for while no window shows; none without a session bus.
    void UseDesktop(TDesktopNotifier *desktop) { m_desktop = desktop; }
    // The window shows, or was hidden or closed. What was held is shown when it shows.
    void SetWindowShown(bool shown);
    // There is no window to wait for (the program in the background): everything goes to
    // the desktop at once.
    void WithoutWindow() { m_window = Window::None; }

    void Tell(const Notice &notice);
    void Inform(const QString &text) { Tell({Notice::Kind::Information, text}); }
    void ReportError(const QString &text) { Tell({Notice::Kind::Error, text}); }

    // Told but not shown yet, the oldest first.
    const std::vector<Notice> &Held() const { return m_held; }

    // At most this many are held; the oldest go first.
    static constexpr std::size_t kMostHeld = 20;

signals:
    // For the window to show now.
    void shown(const Notice &notice);

private:
    enum class Window
    {
        NotYetShown,
        Shown,
        Hidden,
        None,
    };

    void Hold(const Notice &notice);
    void TellDesktop(const Notice &notice) const;

    Window m_window = Window::NotYetShown;
    TDesktopNotifier *m_desktop = nullptr;
    std::vector<Notice> m_held;
};
