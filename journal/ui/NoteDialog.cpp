#include "journal/ui/NoteDialog.h"

#include "journal/JournalEntry.h"
#include "shell/ProgramLanguage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A window manager's title is mostly bold and shares its bar with an icon and three buttons.
int titleWidth(const QFontMetrics &metrics, const QString &title)
{
    return metrics.horizontalAdvance(title) * 6 / 5 + 16 * metrics.averageCharWidth();
}

QString limitText()
{
    return QCoreApplication::translate("NoteDialog", "Заметка (до %1 знаков):")
        .arg(ProgramLocale().toString(kLongestNoteChars));
}

// The limit, and how far over it the text is; "Сохранить" only for a text that fits.
void showLimit(QInputDialog &dialog)
{
    const qsizetype over = dialog.textValue().size() - kLongestNoteChars;
    dialog.setLabelText(over <= 0
                            ? limitText()
                            : QCoreApplication::translate(
                                  "NoteDialog",
                                  "Заметка длиннее %1 знаков: лишних знаков — %2. Сократите её, "
                                  "чтобы сохранить:")
                                  .arg(ProgramLocale().toString(kLongestNoteChars),
                                       ProgramLocale().toString(over)));
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *save = buttons->button(QDialogButtonBox::Ok))
            save->setEnabled(over <= 0);
}

// Closes only once its text is saved.
class SavingNoteDialog : public QInputDialog
{
public:
    SavingNoteDialog(QWidget *parent, NoteSaver save)
        : QInputDialog(parent), m_save(std::move(save))
    {
    }

    void done(int result) override
    {
        if (result == QDialog::Accepted) {
            if (textValue().size() > kLongestNoteChars)
                return;
            const QString trouble = m_save(textValue());
            if (!trouble.isEmpty()) {
                setLabelText(trouble + QLatin1Char('\n') + limitText());
                return;
            }
        }
        QInputDialog::done(result);
    }

private:
    NoteSaver m_save;
};

} // namespace

QString NoteDialogTitle(const QDateTime &start)
{
    return QCoreApplication::translate("NoteDialog", "Заметка к медитации %1")
        .arg(start.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

void PrepareNoteDialog(QInputDialog &dialog, const QString &title, const QString &current)
{
    dialog.setWindowTitle(title);
    dialog.setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog.setTextValue(current);
    dialog.setOkButtonText(QCoreApplication::translate("NoteDialog", "Сохранить"));
    dialog.setCancelButtonText(QCoreApplication::translate("NoteDialog", "Отмена"));
    dialog.setAccessibleName(title);
    // Wide enough for its title, which names the meditation: the dialog takes its width
    // from the field.
    if (auto *field = dialog.findChild<QPlainTextEdit *>()) {
        field->setMinimumWidth(titleWidth(dialog.fontMetrics(), title));
        // Tab goes on to "Сохранить": a note has no use for tab characters.
        field->setTabChangesFocus(true);
        field->setAccessibleName(QCoreApplication::translate("NoteDialog", "Заметка"));
    }
    QObject::connect(&dialog, &QInputDialog::textValueChanged, &dialog,
                     [&dialog] { showLimit(dialog); });
    showLimit(dialog);
}

void OpenNoteDialog(QWidget *parent, const QString &title, const QString &current, NoteSaver save)
{
    auto *dialog = new SavingNoteDialog(parent, std::move(save));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    PrepareNoteDialog(*dialog, title, current);
    dialog->open();
}
