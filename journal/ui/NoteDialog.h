#pragma once

#include <QString>
#include <functional>

class QDateTime;
class QInputDialog;
class QWidget;

// The title of the window that edits the note of the meditation begun at `start`.
QString NoteDialogTitle(const QDateTime &start);
// Sets up a dialog for a meditation's note: a few lines, its limit said, Russian buttons. A
// text over the limit stays in the field: the dialog says by how much and "Сохранить" is off
// until it fits.
void PrepareNoteDialog(QInputDialog &dialog, const QString &title, const QString &current);

// Saves the note's text; returns what to tell when it could not be saved, empty when done.
using NoteSaver = std::function<QString(const QString &text)>;
// Opens such a dialog window-modal over `parent` and returns at once. "Сохранить" hands the
// text to `save`; the dialog closes only when that worked, and otherwise shows why and keeps
// the text. It goes with `parent`.
void OpenNoteDialog(QWidget *parent, const QString &title, const QString &current, NoteSaver save);
