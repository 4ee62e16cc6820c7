#include "journal/ui/NoteDialog.h"

#include "journal/JournalEntry.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLocale>
#include <QPlainTextEdit>

namespace {

// A window manager's title is mostly bold and shares its bar with an icon and three buttons.
int titleWidth(const QFontMetrics &metrics, const QString &title)
{
    return metrics.horizontalAdvance(title) * 6 / 5 + 16 * metrics.averageCharWidth();
}

} // namespace

QString NoteDialogTitle(const QDateTime &start)
{
    return QStringLiteral("Заметка к медитации %1").arg(start.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

void PrepareNoteDialog(QInputDialog &dialog, const QString &title, const QString &current)
{
    dialog.setWindowTitle(title);
    dialog.setLabelText(QStringLiteral("Заметка (до %1 знаков):").arg(QLocale(QLocale::Russian).toString(kLongestNoteChars)));
    dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog.setTextValue(current);
    dialog.setOkButtonText(QStringLiteral("Сохранить"));
    dialog.setCancelButtonText(QStringLiteral("Отмена"));
    dialog.setAccessibleName(title);
    // Wide enough for its title, which names the meditation: the dialog takes its width
    // from the field.
    if (auto *field = dialog.findChild<QPlainTextEdit *>()) {
        field->setMinimumWidth(titleWidth(dialog.fontMetrics(), title));
        // Tab goes on to "Сохранить": a note has no use for tab characters.
        field->setTabChangesFocus(true);
        field->setAccessibleName(QStringLiteral("Заметка"));
    }
}
