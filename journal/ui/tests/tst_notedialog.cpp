// The note dialog, shown offscreen and used from the keyboard alone.
#include "journal/JournalEntry.h"
#include "journal/ui/NoteDialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Typed a key at a time, as a Russian keyboard sends it.
void Type(QWidget *target, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestNoteDialog : public QObject
{
    Q_OBJECT

private slots:
    // The words typed, Tab to "Сохранить" and Space: the note comes back whole, its line
    // breaks kept; the field is named and as wide as the title that names the meditation.
    void aNoteIsWrittenAndSavedFromTheKeyboard()
    {
        const QDateTime start(QDate(2026, 12, 1), QTime(7, 30));
        QInputDialog dialog;
        const QString title = NoteDialogTitle(start);
        QCOMPARE(title, QStringLiteral("Заметка к медитации 01.12.2026 07:30"));
        PrepareNoteDialog(dialog, title, QStringLiteral("было: "));
        QSignalSpy saved(&dialog, &QInputDialog::textValueSelected);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *field = dialog.findChild<QPlainTextEdit *>();
        QVERIFY(field);
        QCOMPARE(field->accessibleName(), QStringLiteral("Заметка"));
        QVERIFY(field->width() > dialog.fontMetrics().horizontalAdvance(title));
        QVERIFY(field->hasFocus());

        field->moveCursor(QTextCursor::End);
        Type(field, QStringLiteral("тихо"));
        QTest::keyClick(field, Qt::Key_Return);
        Type(field, QStringLiteral("ясно"));
        QTest::keyClick(field, Qt::Key_Tab);
        auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QVERIFY(focused);
        QCOMPARE(focused->text(), QStringLiteral("Сохранить"));
        QTest::keyClick(focused, Qt::Key_Space);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.at(0).at(0).toString(), QStringLiteral("было: тихо\nясно"));
    }
    // A note typed past the limit stays in the field: the dialog says by how much, and
    // "Сохранить" is off until it fits.
    void aNoteOverTheLimitStaysInTheField()
    {
        QInputDialog dialog;
        PrepareNoteDialog(dialog, NoteDialogTitle(QDateTime(QDate(2026, 12, 1), QTime(7, 30))),
                          QString());
        QSignalSpy saved(&dialog, &QInputDialog::textValueSelected);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *field = dialog.findChild<QPlainTextEdit *>();
        auto *save = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        // Thousands apart as Russian writes them.
        const QString limit = QLocale(QLocale::Russian).toString(kLongestNoteChars);
        QCOMPARE(limit, QStringLiteral("10\u00a0000"));
        QCOMPARE(dialog.labelText(), QStringLiteral("Заметка (до %1 знаков):").arg(limit));
        field->setPlainText(QString(kLongestNoteChars, QLatin1Char('a')));
        QVERIFY(save->isEnabled());
        field->moveCursor(QTextCursor::End);
        Type(field, QStringLiteral("бв"));
        QVERIFY(!save->isEnabled());
        QCOMPARE(dialog.labelText(),
                 QStringLiteral(
                     "Заметка длиннее %1 знаков: лишних знаков — 2. Сократите её, чтобы сохранить:")
                     .arg(limit));
        QTest::keyClick(save, Qt::Key_Space);
        QVERIFY(dialog.isVisible());
        QCOMPARE(field->toPlainText().size(), kLongestNoteChars + 2);
        QCOMPARE(saved.size(), 0);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(save->isEnabled());
        QCOMPARE(dialog.labelText(), QStringLiteral("Заметка (до %1 знаков):").arg(limit));
        save->click();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.at(0).at(0).toString().size(), kLongestNoteChars);
    }
};

QTEST_MAIN(TestNoteDialog)
#include "tst_notedialog.moc"
