// The "Дневник практики" window in both languages: under English no Russian letter is left in
// any text a person sees or a screen reader reads; under Russian it shows its own texts.
#include "journal/tests/JournalTestTools.h"
#include "journal/ui/PracticeJournalForm.h"
#include "shell/ProgramLanguage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

const QString kTranslations = QStringLiteral(NESVARA_PROGRAM_DIR "translations");

// Collects the horizontal header of each column and, for each cell, its shown text and its
// tooltip; a view without a model adds nothing.
void addItemViewTexts(const QAbstractItemView &view, QStringList &texts)
{
    const QAbstractItemModel *model = view.model();
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column)
        texts << model->headerData(column, Qt::Horizontal).toString();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // Empty cells and tooltips are added too; windowTexts drops them afterwards.
            texts << index.data().toString() << index.data(Qt::ToolTipRole).toString();
        }
}

// Every text of the window and its widgets: captions, tips, names read out, tabs, items.
QStringList windowTexts(QWidget &window)
{
    QStringList texts;
    // findChildren searches all descendants, not only direct children; the window itself is
    // prepended so its own title and names are checked as well.
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    widgets.prepend(&window);
    for (QWidget *widget : std::as_const(widgets)) {
        texts << widget->windowTitle() << widget->toolTip() << widget->accessibleName()
              << widget->accessibleDescription();
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        if (auto *spin = qobject_cast<QSpinBox *>(widget))
            texts << spin->prefix() << spin->suffix() << spin->specialValueText();
        if (auto *tabs = qobject_cast<QTabWidget *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            addItemViewTexts(*view, texts);
    }
    // Drops the empty strings that widgets without a tip or accessible name contribute, so failure
    // messages list only real texts.
    texts.removeAll(QString());
    return texts;
}

QStringList russianIn(const QStringList &texts)
{
    // Matches any letter of the Unicode Cyrillic block; static so the expression is compiled once,
    // and filter keeps each text with at least one match.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return texts.filter(cyrillic);
}

// The window's reads, which run on its journal worker, have come.
bool ReadIn(const TPracticeJournalForm &form)
{
    // qWaitFor keeps processing events, so the worker's result can be delivered; it gives false if
    // Reading() is still true after 10 seconds.
    return QTest::qWaitFor([&form] { return !form.Reading(); }, 10'000);
}

} // namespace

class TestJournalEnglish : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh directory per test keeps each journal from seeing another test's records.
        m_dir = std::make_unique<QTemporaryDir>();
        m_journal = std::make_unique<PracticeJournal>(m_dir->path());
        // One 20-minute meditation yesterday, so both the current and the longest streak come out
        // as 1 day, as the expected texts require.
        JournalEntry entry = EntryAt(QDateTime::currentDateTime().addDays(-1), 20 * 60);
        // A technique's name is kept as it was shown when the meditation was recorded.
        entry.technique = QStringLiteral("Body scan");
        entry.instructor = QStringLiteral("Female (Marvane)");
        entry.ending = JournalEnding::Stopped;
        entry.note = QStringLiteral("calm");
        QVERIFY(m_journal->Record(entry).ok());
    }

    void cleanup()
    {
        // A translator leaves the application when it is deleted.
        qDeleteAll(qApp->findChildren<QTranslator *>(QString(), Qt::FindDirectChildrenOnly));
        // Releases the journal now, before the next init replaces m_dir and so deletes the
        // directory it used.
        m_journal.reset();
    }

    void russianIsTheSourceLanguage()
    {
        // Russian needs no translation file, and installing it is expected to succeed.
        QVERIFY(InstallProgramTranslators(*qApp, ProgramLanguage::Russian));
        TPracticeJournalForm form(*m_journal);
        form.Proceed();
        // Waits for the read and then for the window to be exposed, so the totals, streaks and
        // table hold the recorded entry before the texts are gathered.
        QVERIFY(ReadIn(form));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QStringList texts = windowTexts(form);
        QCOMPARE(form.windowTitle(), QStringLiteral("Дневник практики"));
        for (const char *expected : {"&Экспорт в CSV…", "Текущая серия: 1 день подряд",
                                     "Самая длинная серия: 1 день", "остановлена", "Завершение"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
    }

    void englishLeavesNoRussianLetter()
    {
        QTemporaryDir empty;
        // A directory with no translation file makes the English install fail; the second call,
        // given the real directory, must succeed.
        QVERIFY(!InstallProgramTranslators(*qApp, ProgramLanguage::English, {empty.path()}));
        QVERIFY(InstallProgramTranslators(*qApp, ProgramLanguage::English, {kTranslations}));
        // Asked again once the windows are made, it keeps the one it has.
        QVERIFY(InstallProgramTranslators(*qApp, ProgramLanguage::English, {empty.path()}));
        // The repeated request must not add a second translator.
        QCOMPARE(qApp->findChildren<QTranslator *>().size(), 1);

        TPracticeJournalForm form(*m_journal);
        form.Proceed();
        QVERIFY(ReadIn(form));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QStringList texts = windowTexts(form);
        // On failure the message lists every text still holding a Cyrillic letter, joined by '|'.
        QVERIFY2(russianIn(texts).isEmpty(), qPrintable(russianIn(texts).join(QLatin1Char('|'))));
        QCOMPARE(form.windowTitle(), QStringLiteral("Practice journal"));
        for (const char *expected :
             {"&Export to CSV…", "Current streak: 1 day in a row", "stopped", "Ending"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PracticeJournal> m_journal;
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot, with init
// before and cleanup after every test.
QTEST_MAIN(TestJournalEnglish)
#include "tst_journalenglish.moc"
