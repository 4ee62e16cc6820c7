#include "journal/ui/NoteDialog.h"

#include "journal/JournalEntry.h"

#include <QDateTime>
#include <QInputDialog>

QString NoteDialogTitle(const QDateTime &start)
{
    return QStringLiteral("Заметка к медитации %1").arg(start.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

void PrepareNoteDialog(QInputDialog &dialog, const QString &title, const QString &current)
{
    dialog.setWindowTitle(title);
    dialog.setLabelText(QStringLiteral("Заметка (до %1 знаков):").arg(kLongestNoteChars));
    dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog.setTextValue(current);
    dialog.setOkButtonText(QStringLiteral("Сохранить"));
    dialog.setCancelButtonText(QStringLiteral("Отмена"));
    dialog.setAccessibleName(title);
}
