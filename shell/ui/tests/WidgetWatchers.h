#pragma once

// Event filters that watch what a widget goes through, for the tests of windows.
// Header-only.

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>

// Counts the requests to lay a widget out again that reach it.
class LayoutRequestCounter : public QObject
{
public:
    int count = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

// The greatest height and minimum height a window had at any event it received while shown.
class TallestSeen : public QObject
{
public:
    int height = 0;
    int minimumHeight = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *widget = static_cast<QWidget *>(watched);
        m_shown = m_shown || event->type() == QEvent::Show || widget->isVisible();
        if (m_shown) {
            height = std::max(height, widget->height());
            minimumHeight = std::max(minimumHeight, widget->minimumHeight());
        }
        return false;
    }

private:
    bool m_shown = false;
};
