#pragma once

#include <QString>

class QDateTime;
class QInputDialog;

// The title of the window that edits the note of the meditation begun at `start`.
QString NoteDialogTitle(const QDateTime &start);
// Sets up a dialog for a meditation's note: a few lines, its limit said, Russian buttons.
void PrepareNoteDialog(QInputDialog &dialog, const QString &title, const QString &current);
