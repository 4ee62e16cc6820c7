// Importing a large file through the journal's window: the window goes on while a progress
// dialog shows how far the import got, and its "Отмена" leaves the journal as it was.
#include "journal/JournalCsv.h"
#include "journal/tests/JournalTestTools.h"
#include "journal/ui/JournalTableModel.h"
#include "journal/ui/PracticeJournalForm.h"

#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Enough rows that the import is still running when its dialog appears.
constexpr int kRows = 400'000;

// Writes the CSV header, then kRows numbered rows gathered in blocks; returns false if the file
// cannot be opened or any write comes up short.
bool writeLargeCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(JournalCsvHeader()) < 0)
        return false;
    QByteArray block;
    for (int n = 0; n < kRows; ++n) {
        block += JournalCsvRow(NumberedEntry(n + 100));
        // A block is written once it passes 1 MiB and again at the last row, so the final
        // part-filled block is not lost.
        if (block.size() > 1024 * 1024 || n + 1 == kRows) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return true;
}

} // namespace

class TestJournalImportDialog : public QObject
{
    Q_OBJECT

private slots:
    void cancellingALargeImportAddsNothing()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.filePath(QStringLiteral("journal")));
        QVERIFY(journal.Record(NumberedEntry(1)).ok());
        const QString csv = dir.filePath(QStringLiteral("большой.csv"));
        QVERIFY(writeLargeCsv(csv));
        QStringList messages;
        JournalFormDialogs dialogs;
        // The file chooser hands the CSV path straight to its callback, so no real dialog opens.
        dialogs.chooseOpenFile = [&](QWidget *, const QString &,
                                     JournalFormDialogs::FileChosen chosen) { chosen(csv); };
        dialogs.showMessage = [&](QWidget *, const QString &text) { messages << text; };
        TPracticeJournalForm form(journal, nullptr, dialogs);
        form.Proceed();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        form.ImportButton->click();
        // The button turns off as soon as the import starts, before any progress is shown.
        QVERIFY(!form.ImportButton->isEnabled());
        QProgressDialog *progress = form.ImportProgress();
        QVERIFY(progress);
        // Waits until the dialog shows and has moved past zero, so the cancel lands while the
        // import is running rather than before it begins.
        QTRY_VERIFY(progress->isVisible() && progress->value() > 0);
        QVERIFY(messages.isEmpty());
        // The first push button found in the progress dialog is taken as its cancel button,
        // confirmed by its text.
        auto *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Отмена"));
        cancel->click();

        // Cancelling brings exactly one message, which must say the import was cancelled.
        QTRY_COMPARE(messages.size(), 1);
        QVERIFY2(messages.front().contains(QStringLiteral("отменён")),
                 qPrintable(messages.front()));
        QVERIFY(!form.ImportProgress());
        QVERIFY(form.ImportButton->isEnabled());
        std::vector<JournalEntry> stored;
        QVERIFY(journal.Load(stored).ok());
        // Only the entry recorded before the import remains, both in storage and in the model.
        QCOMPARE(stored.size(), std::size_t(1));
        QCOMPARE(form.Model()->rowCount(), 1);
    }
};

QTEST_MAIN(TestJournalImportDialog)
#include "tst_journalimportdialog.moc"
