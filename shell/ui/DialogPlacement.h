#pragma once

#include <QRect>

class QDialog;
class QWidget;

// Where a dialog of outer size `frame` goes: centred on `opener`, the outer rectangle of the
// window that opened it (on the screen's centre when that is empty), no larger than
// `available` and moved inside it, so that every part of the dialog is on the screen.
QRect DialogFrameOnScreen(const QRect &available, const QRect &opener, QSize frame);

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
