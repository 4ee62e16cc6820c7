#pragma once

#include <functional>

#include <QSize>
#include <QString>

class QMenu;
class QWidget;

// Centres the window on the primary screen.
void AlignForm(QWidget *form);
// Places the window at a relative place on the primary screen: kx and ky run from -1 (left,
// top) through 0 (centred) to 1 (right, bottom).
void AlignForm(QWidget *form, double kx, double ky);

// `wanted`, made smaller where needed so that a window of that size, with its frame,
// fits the available area of the screen `near` is on (the primary screen without it).
QSize SizeOnScreen(const QWidget *near, QSize wanted);

// Opens the popup menu just right of `sender`, level with its top.
void hfExecPopup(QMenu *popup, QWidget *sender);

// The message boxes below open window-modal and return at once: the program goes on while
// one is read. The same text already shown in the same place is brought forward, not
// shown again.
// A message box captioned "Nesvara" with one "Ок" button.
void ShowNesvaraMessage(QWidget *parent, const QString &text);
// A question opened the same way; `yes` runs only after a deliberate "Да" (Return, Space and
// Escape answer "Нет").
void OpenSafeYesNoQuestion(QWidget *parent, const QString &caption, const QString &question,
                           std::function<void()> yes);
// The default error report: a "Nesvara" box with the error sign and one "Ок" button.
void ShowNesvaraError(QWidget *parent, const QString &text);
// A box with an empty caption and one "Ок" button (failed assertions).
void ShowUntitledMessage(QWidget *parent, const QString &text);
// A Yes/No question captioned "Nesvara", opened the same way; `answered` gets true on "Да",
// false on "Нет" or Escape. Enter says "Да".
void OpenNesvaraYesNo(QWidget *parent, const QString &question, std::function<void(bool)> answered);
// The same question before something is deleted or overwritten: "Нет" is the default
// answer, so Enter keeps what there is.
void OpenBeforeLosing(QWidget *parent, const QString &question, std::function<void(bool)> answered);
// Да / Нет / Отмена; `answered` gets QMessageBox::Yes, No or Cancel (also for Escape).
void OpenNesvaraYesNoCancel(QWidget *parent, const QString &question,
                            std::function<void(int)> answered);
// None of these answers comes once `parent` is gone: the box goes with it, unanswered.
