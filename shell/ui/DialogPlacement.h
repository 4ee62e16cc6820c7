#pragma once

#include <QMargins>
#include <QRect>

class QDialog;
class QWidget;

// Where a dialog of outer size `frame` goes: centred on `opener`, the outer rectangle of the
// window that opened it (on the screen's centre when that is empty), no larger than
// `available` and moved inside it, so that every part of the dialog is on the screen.
QRect DialogFrameOnScreen(const QRect &available, const QRect &opener, QSize frame);

// The window manager's frame around the client rectangle `inner`, where the window's outer
// rectangle is `frame`, on a screen whose work area has size `area`. While the window manager
// reframes a window the two rectangles may disagree: a frame as wide as the window, negative,
// or with nothing above the window (caught between reparenting and the title bar's offset).
// Such a frame is no frame: the result is then null.
QMargins TrustedFrameMargins(const QRect &frame, const QRect &inner, QSize area);

// Places `window` by DialogFrameOnScreen each time it is shown: on its parent's screen,
// centred on its parent, shrunk where needed to the screen's available area (as far as its
// minimum size lets it). A dialog with a parent is also kept above that parent by the
// window manager, since Qt tells it whose dialog it is.
void PlaceOverParentWhenShown(QWidget *window);

// Opens `dialog` window-modal and returns at once. While it is open it belongs to the window
// of `opener` instead of its own parent, so that it opens above the window that opened it and
// blocks that one. Its own parent comes back when it closes, and also when that window hides
// or goes, which closes the dialog unanswered: a dialog that lives for the whole run is never
// deleted with a window that only opened it once.
void OpenFrom(QDialog *dialog, QWidget *opener);
