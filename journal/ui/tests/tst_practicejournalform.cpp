// The "Дневник практики" window on a real journal: what it shows, sorting, deleting with a
// question first, CSV export and import through its buttons, and a journal that is off.
#include "journal/PendingMeditations.h"
#include "journal/tests/JournalTestTools.h"
#include "journal/ui/DaysHeatmap.h"
#include "journal/ui/JournalTableModel.h"
#include "journal/ui/MinutesChart.h"
#include "journal/ui/PracticeJournalForm.h"
#include "shell/ui/MessageBar.h"
#include "shell/ui/tests/AccessibilityWalk.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

namespace {

const QDate kToday(2026, 12, 16); // a Wednesday

JournalEntry meditation(int daysAgo, int minutes, const QString &technique)
{
    JournalEntry entry =
        EntryAt(QDateTime(kToday.addDays(-daysAgo), QTime(7, 0), Qt::OffsetFromUTC, 3 * 3600),
                minutes * 60);
    entry.technique = technique;
    return entry;
}

struct Answers
{
    QStringList questions;
    QStringList messages;
    bool yes = true;
    QString saveFile;
    QString openFile;
    std::optional<QString> note; // none: the editor is cancelled
    QStringList noteTitles;
    QString noteTrouble; // what the editor was told when the note could not be saved
};

JournalFormDialogs scripted(Answers &answers)
{
    JournalFormDialogs dialogs;
    dialogs.chooseSaveFile = [&answers](QWidget *, const QString &, const QString &,
                                        JournalFormDialogs::FileChosen chosen) {
        chosen(answers.saveFile);
    };
    dialogs.chooseOpenFile = [&answers](QWidget *, const QString &,
                                        JournalFormDialogs::FileChosen chosen) {
        chosen(answers.openFile);
    };
    dialogs.askYesNo = [&answers](QWidget *, const QString &question,
                                  const std::function<void()> &yes) {
        answers.questions << question;
        if (answers.yes)
            yes();
    };
    dialogs.showMessage = [&answers](QWidget *, const QString &text) { answers.messages << text; };
    dialogs.editNote = [&answers](QWidget *, const QString &title, const QString &,
                                  const NoteSaver &save) {
        answers.noteTitles << title;
        if (answers.note)
            answers.noteTrouble = save(*answers.note);
    };
    dialogs.now = [] { return QDateTime(kToday, QTime(12, 0)); };
    return dialogs;
}

QString cell(const TPracticeJournalForm &form, int row, int column)
{
    return form.Model()->index(row, column).data().toString();
}

// The window's reads, which run on its journal worker, have come.
bool ReadIn(const TPracticeJournalForm &form)
{
    return QTest::qWaitFor([&form] { return !form.Reading(); }, 10'000);
}

} // namespace

class TestPracticeJournalForm : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_journal = std::make_unique<PracticeJournal>(m_dir->path());
        for (const JournalEntry &entry :
             {meditation(3, 20, QStringLiteral("Б")), meditation(0, 30, QStringLiteral("В")),
              meditation(1, 15, QStringLiteral("А")), meditation(9, 45, QStringLiteral("Г"))})
            QVERIFY(m_journal->Record(entry).ok());
    }

    void showsTheJournalNewestFirst()
    {
        Answers answers;
        TPracticeJournalForm form(*m_journal, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Дневник практики"));
        QCOMPARE(form.Model()->rowCount(), 4);
        QCOMPARE(cell(form, 0, JournalTableModel::Start), QStringLiteral("16.12.2026 07:00"));
        QCOMPARE(cell(form, 0, JournalTableModel::Meditated), QStringLiteral("30:00"));
        QCOMPARE(cell(form, 3, JournalTableModel::Technique), QStringLiteral("Г"));
        QCOMPARE(cell(form, 0, JournalTableModel::Preparation), QStringLiteral("—"));
        // This week (from Monday the 14th): today and yesterday.
        QCOMPARE(form.TotalLabels[0][0]->text(), QStringLiteral("2"));
        QCOMPARE(form.TotalLabels[0][1]->text(), QStringLiteral("45 мин"));
        QCOMPARE(form.TotalLabels[2][0]->text(), QStringLiteral("4"));
        QCOMPARE(form.TotalLabels[2][1]->text(), QStringLiteral("1 ч 50 мин"));
        QCOMPARE(form.CurrentStreakLabel->text(), QStringLiteral("Текущая серия: 2 дня подряд"));
        QCOMPARE(form.LongestStreakLabel->text(), QStringLiteral("Самая длинная серия: 2 дня"));
        QCOMPARE(form.LastSevenLabel->text(), QStringLiteral("3 из последних 7 дней"));
        // The chart's bars are the minutes of the last 30 days, today last, on a scale
        // rounded up to tens.
        const TMinutesChart *chart = form.Chart();
        QCOMPARE(chart->Minutes().size(), JournalStats::kChartDays);
        QCOMPARE(chart->Minutes().at(JournalStats::kChartDays - 1), 30.0);
        QCOMPARE(chart->Minutes().at(JournalStats::kChartDays - 4), 20.0);
        QCOMPARE(chart->Minutes().at(JournalStats::kChartDays - 10), 45.0);
        QCOMPARE(chart->Labels().size(), JournalStats::kChartDays);
        QCOMPARE(chart->Labels().last(), QString::number(kToday.day()));
        QCOMPARE(chart->Labels().first(),
                 QString::number(kToday.addDays(1 - JournalStats::kChartDays).day()));
        QCOMPARE(chart->Top(), 50.0);
        QVERIFY(chart->BarRect(JournalStats::kChartDays - 10).height() >
                chart->BarRect(JournalStats::kChartDays - 1).height());
        QVERIFY(answers.messages.isEmpty());
    }

    void headersSort_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("firstTechnique");
        QTest::addColumn<QString>("lastTechnique");
        QTest::newRow("start, oldest first")
            << int(JournalTableModel::Start) << 1 << QStringLiteral("Г") << QStringLiteral("В");
        QTest::newRow("technique, А to Г")
            << int(JournalTableModel::Technique) << 1 << QStringLiteral("А") << QStringLiteral("Г");
        QTest::newRow("technique, Г to А")
            << int(JournalTableModel::Technique) << 2 << QStringLiteral("Г") << QStringLiteral("А");
        QTest::newRow("length, shortest first")
            << int(JournalTableModel::Meditated) << 1 << QStringLiteral("А") << QStringLiteral("Г");
    }
    void headersSort()
    {
        QFETCH(int, column);
        QFETCH(int, clicks);
        QFETCH(QString, firstTechnique);
        QFETCH(QString, lastTechnique);
        Answers answers;
        TPracticeJournalForm form(*m_journal, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QHeaderView *header = form.Table()->horizontalHeader();
        // A click on a new column sorts it ascending; on the sorted column it turns round.
        // The start column starts out descending, so one click turns it.
        for (int i = 0; i < clicks; ++i) {
            const QPoint centre(header->sectionViewportPosition(column) +
                                    header->sectionSize(column) / 2,
                                header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
        }
        QVERIFY(ReadIn(form));
        QCOMPARE(cell(form, 0, JournalTableModel::Technique), firstTechnique);
        QCOMPARE(cell(form, 3, JournalTableModel::Technique), lastTechnique);
    }

    // "No" keeps the row; "Yes" removes it from the database and from the totals. The
    // Delete key asks the same question.
    void deletingAsksFirst()
    {
        Answers answers;
        TPracticeJournalForm form(*m_journal, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Table()->selectRow(1);
        answers.yes = false;
        QTest::keyClick(form.Table(), Qt::Key_Delete);
        QCOMPARE(answers.questions.size(), 1);
        QVERIFY2(answers.questions.front().contains(QStringLiteral("15.12.2026 07:00")),
                 qPrintable(answers.questions.front()));
        QCOMPARE(form.Model()->rowCount(), 4);

        answers.yes = true;
        form.DeleteButton->click();
        QVERIFY(ReadIn(form));
        QCOMPARE(answers.questions.size(), 2);
        QCOMPARE(form.Model()->rowCount(), 3);
        std::vector<JournalEntry> stored;
        QVERIFY(m_journal->Load(stored).ok());
        QCOMPARE(stored.size(), std::size_t(3));
        for (const JournalEntry &entry : stored)
            QVERIFY(entry.technique != QStringLiteral("А"));
        QCOMPARE(form.CurrentStreakLabel->text(), QStringLiteral("Текущая серия: 1 день подряд"));
    }

    // Export, then import the same file: nothing doubles. A file with a bad row is refused
    // with its line number and adds nothing.
    void exportAndImportThroughTheButtons()
    {
        Answers answers;
        TPracticeJournalForm form(*m_journal, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        answers.saveFile = m_dir->filePath(QStringLiteral("out.csv"));
        form.ExportButton->click();
        QVERIFY(ReadIn(form));
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY2(answers.messages.last().contains(QStringLiteral("записано медитаций: 4")),
                 qPrintable(answers.messages.last()));

        answers.openFile = answers.saveFile;
        form.ImportButton->click();
        QTRY_COMPARE(answers.messages.size(), 2);
        QCOMPARE(answers.messages.last(),
                 QStringLiteral("Добавлено медитаций: 0; уже были в дневнике: 4."));
        QCOMPARE(form.Model()->rowCount(), 4);

        QFile file(answers.saveFile);
        QVERIFY(file.open(QIODevice::Append));
        file.write("2026-12-10T07:00:00+03:00,20,1200,Новая,И,,,до конца\r\n"
                   "2026-12-11T07:00:00+03:00,20,мало,Новая,И,,,до конца\r\n");
        file.close();
        form.ImportButton->click();
        QTRY_COMPARE(answers.messages.size(), 3);
        QVERIFY2(answers.messages.last().contains(QStringLiteral("строка 7")),
                 qPrintable(answers.messages.last()));
        QCOMPARE(form.Model()->rowCount(), 4);
    }

    // The window's own save dialog: Qt's dialog in Russian, the suggested name preselected,
    // and what it gives back is where the file is written.
    void exportThroughTheRealSaveDialog()
    {
        Answers answers;
        JournalFormDialogs dialogs = scripted(answers);
        dialogs.chooseSaveFile = nullptr;
        TPracticeJournalForm form(*m_journal, nullptr, dialogs);
        form.Proceed();
        QVERIFY(ReadIn(form));
        const QString target = m_dir->filePath(QStringLiteral("журнал.csv"));
        form.ExportButton->click();
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QCOMPARE(name->text(), QStringLiteral("Дневник практики.csv"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QCOMPARE(buttons->button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));
        QCOMPARE(dialog->labelText(QFileDialog::FileName), QStringLiteral("Имя файла:"));
        dialog->setDirectory(m_dir->path());
        name->setText(QFileInfo(target).fileName());
        buttons->button(QDialogButtonBox::Save)->click();
        QTRY_VERIFY(!answers.messages.isEmpty());
        QVERIFY(QFileInfo(target).isFile());
        QVERIFY2(answers.messages.last().contains(QStringLiteral("записано медитаций: 4")),
                 qPrintable(answers.messages.last()));
    }

    // A journal that cannot be opened: the window says why, and its buttons that would
    // need the journal are off.
    void journalThatIsOffSaysWhy()
    {
        const QString notAFolder = m_dir->filePath(QStringLiteral("file"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        PracticeJournal off(notAFolder);
        Answers answers;
        TPracticeJournalForm form(off, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY(form.StatusLabel->isVisible());
        QVERIFY2(form.StatusLabel->text().startsWith(QStringLiteral("Дневник практики отключён")),
                 qPrintable(form.StatusLabel->text()));
        QVERIFY(!form.ExportButton->isEnabled());
        QVERIFY(!form.ImportButton->isEnabled());
        QVERIFY(!form.DeleteButton->isEnabled());
        QCOMPARE(form.Model()->rowCount(), 0);
        form.Reload(); // told once
        QVERIFY(ReadIn(form));
        QCOMPARE(answers.messages.size(), 1);
    }

    // The chart follows the window's colours, also when the theme changes while it is
    // open: a dark theme gets a dark plot with light text.
    void chartTakesTheWindowsColours()
    {
        Answers answers;
        TPracticeJournalForm form(*m_journal, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        QPalette dark = form.palette();
        dark.setColor(QPalette::Base, QColor(30, 30, 32));
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::Highlight, QColor(64, 140, 220));
        form.setPalette(dark);
        form.resize(900, 700);
        TMinutesChart *chart = form.Chart();
        const QImage image = chart->grab().toImage();
        const QRect plot = chart->PlotArea();
        int day = 0;
        while (day < chart->Minutes().size() && chart->Minutes().at(day) <= 0)
            ++day;
        QVERIFY(day < chart->Minutes().size());
        const QRect bar = chart->BarRect(day);
        QCOMPARE(image.pixelColor(bar.center()), QColor(64, 140, 220));
        QCOMPARE(image.pixelColor(plot.left() + 2, plot.top() + plot.height() / 10),
                 QColor(30, 30, 32));
        QCOMPARE(image.pixelColor(1, 1), QColor(45, 45, 48));
        // The title and the scale are written in the theme's text colour.
        bool textColoured = false;
        for (int y = 0; y < plot.top() && !textColoured; ++y)
            for (int x = 0; x < image.width() && !textColoured; ++x)
                textColoured = image.pixelColor(x, y) == QColor(230, 230, 230);
        QVERIFY(textColoured);
    }

    // The real question: Return (its default) and Escape keep the row; only "Да" deletes.
    void deleteQuestionDefaultsToNo_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("Return") << int(Qt::Key_Return) << 4;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 4;
        QTest::newRow("Alt+Д") << 0 << 3;
    }
    void deleteQuestionDefaultsToNo()
    {
        QFETCH(int, key);
        QFETCH(int, rowsAfter);
        Answers answers;
        JournalFormDialogs dialogs = scripted(answers);
        dialogs.askYesNo = nullptr;
        TPracticeJournalForm form(*m_journal, nullptr, dialogs);
        form.Proceed();
        QVERIFY(ReadIn(form));
        form.Table()->selectRow(0);
        form.DeleteButton->click();
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("Нет"));
        if (key != 0)
            QTest::keyClick(box, Qt::Key(key));
        else
            box->button(QMessageBox::Yes)->click();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(ReadIn(form));
        QCOMPARE(form.Model()->rowCount(), rowsAfter);
    }

    // Small screens get a window that fits their free area whole, over the middle of the
    // window that opened it.
    void windowFitsTheScreenOverItsOpener()
    {
        QWidget opener;
        opener.setGeometry(QRect(100, 80, 500, 300));
        opener.show();
        QVERIFY(QTest::qWaitForWindowExposed(&opener));
        Answers answers;
        auto *form = new TPracticeJournalForm(*m_journal, &opener, scripted(answers));
        form->Proceed();
        QVERIFY(ReadIn(*form));
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QRect room = opener.screen()->availableGeometry();
        QVERIFY2(room.contains(form->frameGeometry()), qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                                                      .arg(form->width())
                                                                      .arg(form->height())
                                                                      .arg(room.width())
                                                                      .arg(room.height())));
        QVERIFY(form->width() < 1180 || room.width() >= 1220);
        QVERIFY(form->frameGeometry().contains(opener.frameGeometry().center()));
        for (QPushButton *button :
             {form->DeleteButton, form->ExportButton, form->ImportButton, form->CloseButton})
            QVERIFY(room.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
    }

    // The day's start, the streak and the goal are saved beside the journal at once and
    // change what is counted: a sitting at 01:30 today belongs to yesterday from 4:00 on.
    void daySettingsChangeTheCountAndAreKept()
    {
        JournalEntry night = meditation(0, 10, QStringLiteral("Ночь"));
        night.start = JournalMoment(QDateTime(kToday, QTime(1, 30), Qt::OffsetFromUTC, 3 * 3600));
        QVERIFY(m_journal->Record(night).ok());
        Answers answers;
        {
            TPracticeJournalForm form(*m_journal, nullptr, scripted(answers));
            form.Proceed();
            QVERIFY(ReadIn(form));
            QCOMPARE(form.DayStartEdit->time(), QTime(4, 0));
            QCOMPARE(form.TodayLabel->text(), QStringLiteral("Сегодня 30 мин"));
            QCOMPARE(form.Chart()->Minutes().at(JournalStats::kChartDays - 2), 25.0);

            form.DayStartEdit->setTime(QTime(0, 0));
            emit form.DayStartEdit->editingFinished();
            form.DailyGoalSpin->setValue(50);
            emit form.DailyGoalSpin->editingFinished();
            form.ShowStreakBox->setChecked(false);
            QVERIFY(ReadIn(form));
            QCOMPARE(form.TodayLabel->text(), QStringLiteral("Сегодня 40 из 50 мин"));
            QCOMPARE(form.Chart()->Minutes().at(JournalStats::kChartDays - 2), 15.0);
            QVERIFY(form.CurrentStreakLabel->isHidden());
            QVERIFY(form.LongestStreakLabel->isHidden());
        }
        TPracticeJournalForm again(*m_journal, nullptr, scripted(answers));
        again.Proceed();
        QVERIFY(ReadIn(again));
        QCOMPARE(again.Settings().dayStartMinutes, 0);
        QCOMPARE(again.DailyGoalSpin->value(), 50);
        QVERIFY(!again.ShowStreakBox->isChecked());
        QVERIFY(answers.messages.isEmpty());
    }

    // A damaged settings file is told when the window opens; the defaults are shown and the
    // file is kept aside.
    void damagedSettingsAreTold()
    {
        QFile file(JournalSettings::PathIn(m_dir->path()));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("{ nope") == 6);
        file.close();
        Answers answers;
        TPracticeJournalForm form(*m_journal, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY2(answers.messages.front().contains(QStringLiteral(".bak")),
                 qPrintable(answers.messages.front()));
        QCOMPARE(form.DayStartEdit->time(), QTime(4, 0));
    }

    // A choice that cannot be saved (a folder in the file's place) is told, and the window
    // goes back to what is kept.
    void settingThatCannotBeSavedIsTold()
    {
        QVERIFY(QDir().mkpath(JournalSettings::PathIn(m_dir->path())));
        Answers answers;
        TPracticeJournalForm form(*m_journal, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        QCOMPARE(answers.messages.size(), 1); // the folder cannot be read either
        form.ShowStreakBox->setChecked(false);
        QCOMPARE(answers.messages.size(), 2);
        QVERIFY2(
            answers.messages.last().startsWith(QStringLiteral("Настройки дневника не сохранены.")),
            qPrintable(answers.messages.last()));
        QVERIFY(form.ShowStreakBox->isChecked());
        QVERIFY(form.Settings().showStreak);
        QVERIFY(!form.CurrentStreakLabel->isHidden());
    }

    // The selected row's note is written through the window and shown under the list.
    void noteIsEditedForTheSelectedRow()
    {
        Answers answers;
        TPracticeJournalForm form(*m_journal, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        form.Table()->selectRow(1);
        answers.note = QStringLiteral("Спокойно, без спешки");
        form.NoteButtonClick();
        QVERIFY(ReadIn(form));
        QCOMPARE(answers.noteTitles,
                 QStringList{QStringLiteral("Заметка к медитации 15.12.2026 07:00")});
        QCOMPARE(form.Model()->EntryAt(1).note, QStringLiteral("Спокойно, без спешки"));
        QCOMPARE(form.NoteLabel->text(), QStringLiteral("Заметка: Спокойно, без спешки"));
        form.Table()->selectRow(0);
        QCOMPARE(form.NoteLabel->text(), QStringLiteral("Заметки нет"));
        answers.note.reset(); // cancelled: nothing changes
        form.Table()->selectRow(1);
        form.NoteButtonClick();
        std::vector<JournalEntry> entries;
        QVERIFY(m_journal->Load(entries).ok());
        QCOMPARE(entries[1].note, QStringLiteral("Спокойно, без спешки"));
        QVERIFY(answers.messages.isEmpty());
    }

    // The program told to quit deletes the window while its message shows (here about a
    // damaged journal-settings.json): the message is in the window's own bar, no box and no
    // loop of its own, so nothing runs on in a window that is gone.
    void windowDeletedWhileItsMessageIsOpen()
    {
        QFile settings(JournalSettings::PathIn(m_dir->path()));
        QVERIFY(settings.open(QIODevice::WriteOnly) && settings.write("{\"dayStart\": [") > 0);
        settings.close();
        Answers answers;
        JournalFormDialogs dialogs = scripted(answers);
        dialogs.showMessage = nullptr;
        QPointer<TPracticeJournalForm> form =
            new TPracticeJournalForm(*m_journal, nullptr, dialogs);
        QPointer<QMessageBox> open;
        QTimer::singleShot(0, [&] {
            open = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            delete form;
        });
        form->Proceed();
        QVERIFY(form);
        QCOMPARE(form->Messages().Texts().size(), 1);
        QTRY_VERIFY(!form);
        QVERIFY(open.isNull());
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QMessageBox *>(window));
    }

    // The note's own editor: a text over the limit stays in it with the limit said and
    // cannot be saved until it fits; one that cannot be saved (its meditation removed by
    // another program meanwhile) stays in it with the reason.
    void noteEditorKeepsWhatWasTyped()
    {
        Answers answers;
        JournalFormDialogs dialogs = scripted(answers);
        dialogs.editNote = nullptr;
        TPracticeJournalForm form(*m_journal, nullptr, dialogs);
        form.Proceed();
        QVERIFY(ReadIn(form));
        form.Table()->selectRow(1);
        form.NoteButton->click();
        QInputDialog *editor = nullptr;
        QTRY_VERIFY((editor = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())));
        QCOMPARE(editor->windowModality(), Qt::WindowModal);
        QPushButton *save = editor->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        const QString tooLong(kLongestNoteChars + 3, QLatin1Char('x'));
        editor->setTextValue(tooLong);
        QVERIFY(!save->isEnabled());
        QVERIFY2(
            editor->labelText().contains(QLocale(QLocale::Russian).toString(kLongestNoteChars)) &&
                editor->labelText().contains(QStringLiteral("— 3")),
            qPrintable(editor->labelText()));
        editor->accept();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->textValue(), tooLong);

        QVERIFY(m_journal->Remove(form.Model()->EntryAt(1).id).ok());
        editor->setTextValue(QStringLiteral("Спокойно"));
        QVERIFY(save->isEnabled());
        save->click();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->textValue(), QStringLiteral("Спокойно"));
        QVERIFY2(editor->labelText().contains(QStringLiteral("больше нет в дневнике")),
                 qPrintable(editor->labelText()));
        editor->reject();
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // A meditation kept beside the journal (another program held it) is in the window,
    // its totals and its note as soon as the window opens.
    void keptMeditationShownWhenTheWindowOpens()
    {
        QString error;
        QVERIFY2(PendingMeditations(m_journal->Path())
                     .Keep(meditation(2, 25, QStringLiteral("Д")), error),
                 qPrintable(error));
        Answers answers;
        TPracticeJournalForm form(*m_journal, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        QCOMPARE(form.Model()->rowCount(), 5);
        QCOMPARE(form.TotalLabels[2][0]->text(), QStringLiteral("5"));
        form.Table()->selectRow(2);
        QCOMPARE(cell(form, 2, JournalTableModel::Technique), QStringLiteral("Д"));
        answers.note = QStringLiteral("Отложенная, но своя");
        form.NoteButtonClick();
        QVERIFY(ReadIn(form));
        QCOMPARE(answers.noteTrouble, QString());
        QCOMPARE(form.Model()->EntryAt(2).note, QStringLiteral("Отложенная, но своя"));
        QVERIFY(answers.messages.isEmpty());
    }

    // The year's calendar: this year's days at first, another year through its field, each
    // day a cell of its own, and the same told in words.
    void yearViewShowsEveryDay()
    {
        Answers answers;
        TPracticeJournalForm form(*m_journal, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        const TDaysHeatmap *map = form.Heatmap();
        QCOMPARE(map->Year(), 2026);
        QCOMPARE(map->CellCount(), 365);
        QCOMPARE(map->Level(kToday.dayOfYear() - 1), TDaysHeatmap::kLevels);
        QCOMPARE(map->Level(kToday.dayOfYear() - 2), 3); // 15 of 20 minutes
        QCOMPARE(map->Level(kToday.dayOfYear() - 3), 0);
        QVERIFY2(map->accessibleDescription().startsWith(
                     QStringLiteral("2026 год: дней с медитацией — 4 из 365, всего 1 ч 50 мин. "
                                    "декабрь — 4 дня, 1 ч 50 мин")),
                 qPrintable(map->accessibleDescription()));
        form.YearSpin->setValue(2024);
        QCOMPARE(map->CellCount(), 366);
        QCOMPARE(map->Level(kToday.dayOfYear() - 1), 0);
        form.Reload();
        QVERIFY(ReadIn(form));
        QCOMPARE(map->Year(), 2024);
    }

    void heatmapCellsOfALeapYear_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("columns");
        QTest::newRow("2024 from a Monday") << 2024 << 53;
        QTest::newRow("2012 from a Sunday: 54 weeks") << 2012 << 54;
        QTest::newRow("2026, not leap") << 2026 << 53;
    }
    // Each day in the row of its weekday and the column of its week, none over another, all
    // inside the widget; 29 February where it belongs.
    void heatmapCellsOfALeapYear()
    {
        QFETCH(int, year);
        QFETCH(int, columns);
        TDaysHeatmap map;
        map.resize(900, 200);
        const QDate first(year, 1, 1);
        map.SetYear(year, std::vector<double>(std::size_t(first.daysInYear()), 0.0), 20);
        QCOMPARE(map.CellCount(), first.daysInYear());
        QSet<QPair<int, int>> places;
        QSet<int> lefts;
        for (int day = 0; day < map.CellCount(); ++day) {
            const QRect cell = map.CellRect(day);
            QVERIFY(map.rect().contains(cell));
            places.insert({cell.left(), cell.top()});
            lefts.insert(cell.left());
            if (day + 7 < map.CellCount()) {
                QCOMPARE(map.CellRect(day + 7).top(), cell.top());
                QVERIFY(map.CellRect(day + 7).left() > cell.left());
            }
            if (day + 1 == map.CellCount())
                continue;
            // The next day is one row down, or at the top of the next column after a Sunday.
            const QRect next = map.CellRect(day + 1);
            if (first.addDays(day).dayOfWeek() == 7)
                QVERIFY(next.left() > cell.left() && next.top() < cell.top());
            else
                QVERIFY(next.left() == cell.left() && next.top() > cell.top());
        }
        QCOMPARE(places.size(), map.CellCount());
        QCOMPARE(lefts.size(), columns);
        // Monday 1 January 2024 tops the first column; Thursday 29 February is in its fourth row.
        if (year == 2024)
            QCOMPARE(map.CellRect(59).top(), map.CellRect(3).top());
    }

    void todayProgressText()
    {
        QCOMPARE(TodayProgressText(12 * 60 + 59, 20), QStringLiteral("Сегодня 12 из 20 мин"));
        QCOMPARE(TodayProgressText(25 * 60, 20), QStringLiteral("Сегодня 25 из 20 мин"));
        QCOMPARE(TodayProgressText(0, 0), QStringLiteral("Сегодня 0 мин"));
    }

    // Every control a screen reader can reach has a name.
    // Another program holds the journal so that not even a read gets in: the window opens
    // at once, its event loop runs while the read waits, it says it waits, and the rows come
    // once the journal is free, also to a window closed meanwhile. An export waits the same way.
    void aJournalHeldElsewhereNeverHoldsTheWindowUp()
    {
        // Its lock needs the journal closed everywhere else first.
        PracticeJournal journal(m_journal->Path().section(QLatin1Char('/'), 0, -2));
        m_journal.reset();
        QSqlDatabase holder =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("another program"));
        holder.setDatabaseName(journal.Path());
        QVERIFY(holder.open());
        QSqlQuery hold(holder);
        QVERIFY(hold.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY2(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(hold.lastError().text()));
        const auto release = [&holder] {
            QSqlQuery(holder).exec(QStringLiteral("COMMIT"));
            holder.close();
        };
        Answers answers;
        answers.saveFile = m_dir->filePath(QStringLiteral("held.csv"));
        TPracticeJournalForm form(journal, nullptr, scripted(answers));
        form.Proceed();
        form.ExportButton->click();
        bool loopRan = false;
        QTimer::singleShot(0, [&loopRan] { loopRan = true; });
        QVERIFY(QTest::qWaitFor([&] { return loopRan && form.WaitLabel->isVisible(); }, 5000));
        QVERIFY(form.Reading());
        QCOMPARE(form.Model()->rowCount(), 0);
        form.close();
        release();
        QVERIFY(ReadIn(form));
        QVERIFY(!form.WaitLabel->isVisible());
        QCOMPARE(form.Model()->rowCount(), 4);
        QCOMPARE(cell(form, 0, JournalTableModel::Technique), QStringLiteral("В"));
        QCOMPARE(form.TotalLabels[2][0]->text(), QStringLiteral("4"));
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY2(answers.messages.front().contains(QStringLiteral("записано медитаций: 4")),
                 qPrintable(answers.messages.front()));
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("another program"));
    }

    void everyControlIsNamed()
    {
        Answers answers;
        TPracticeJournalForm form(*m_journal, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        VERIFY_EVERY_CONTROL_NAMED(&form);
        const QList<QWidget *> widgets = form.findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            const bool control = qobject_cast<QAbstractButton *>(widget) ||
                                 qobject_cast<QTableView *>(widget) || widget == form.Chart() ||
                                 (qobject_cast<QLabel *>(widget) &&
                                  qobject_cast<QLabel *>(widget)->text().isEmpty());
            if (!control || widget->parentWidget() == form.Table())
                continue;
            const QString name =
                widget->accessibleName().isEmpty() && qobject_cast<QAbstractButton *>(widget)
                    ? qobject_cast<QAbstractButton *>(widget)->text()
                    : widget->accessibleName();
            QVERIFY2(!name.isEmpty(), widget->metaObject()->className());
        }
    }

    // A journal that cannot be written (here a folder in the place of its -wal file) is
    // still shown, read-only: rows and totals, the cause above them, export only.
    void readOnlyJournalIsShown()
    {
        const QString wal = m_journal->Path() + QStringLiteral("-wal");
        m_journal.reset(); // closing folds the WAL into the file and removes it
        QVERIFY(QDir().mkpath(wal));
        PracticeJournal readOnly(m_dir->path());
        Answers answers;
        TPracticeJournalForm form(readOnly, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        QCOMPARE(form.Model()->rowCount(), 4);
        QCOMPARE(cell(form, 0, JournalTableModel::Technique), QStringLiteral("В"));
        QCOMPARE(form.TotalLabels[2][0]->text(), QStringLiteral("4"));
        QVERIFY(!form.StatusLabel->isHidden());
        QVERIFY2(form.StatusLabel->text().contains(QStringLiteral("только для чтения")) &&
                     form.StatusLabel->text().contains(QStringLiteral("-wal")),
                 qPrintable(form.StatusLabel->text()));
        QCOMPARE(answers.messages, QStringList{form.StatusLabel->text()});
        QVERIFY(form.ExportButton->isEnabled());
        QVERIFY(!form.ImportButton->isEnabled());
        QVERIFY(!form.DeleteButton->isEnabled());
        QTest::keyClick(form.Table(), Qt::Key_Delete);
        QVERIFY(answers.questions.isEmpty());
    }

    // A large journal: only a few pages of rows are in memory however far the list is
    // scrolled, and each row read back is the one at that place of the order.
    void largeJournalIsReadAsShown()
    {
        QTemporaryDir dir;
        PracticeJournal journal(dir.path());
        std::vector<JournalEntry> entries;
        constexpr int kRows = 5000;
        for (int n = 0; n < kRows; ++n)
            entries.push_back(NumberedEntry(n));
        int added = 0;
        QVERIFY(journal.Merge(entries, added).ok());
        Answers answers;
        TPracticeJournalForm form(journal, nullptr, scripted(answers));
        form.Proceed();
        QVERIFY(ReadIn(form));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        JournalTableModel *model = form.Model();
        QCOMPARE(model->rowCount(), kRows);
        QVERIFY(model->RowsInMemory() <= std::size_t(JournalTableModel::kPageRows));
        // A row whose page is not in memory shows empty while its page is read.
        const auto entryAt = [&](int row) {
            if (model->EntryAt(row).id == 0 && !ReadIn(form))
                return JournalEntry();
            return model->EntryAt(row);
        };
        for (int row : {0, kRows / 2, kRows - 1, 1, kRows - 300}) {
            form.Table()->scrollTo(model->index(row, 0));
            QCOMPARE(EntryNumber(entryAt(row)), qint64(kRows - 1 - row));
        }
        for (int row = 0; row < kRows; row += 97)
            QCOMPARE(EntryNumber(entryAt(row)), qint64(kRows - 1 - row));
        QVERIFY(model->RowsInMemory() <=
                JournalTableModel::kPageRows * JournalTableModel::kPagesKept);
        // The planned minutes follow n % 120 + 1: sorted, the first rows plan one minute.
        model->sort(JournalTableModel::Planned, Qt::AscendingOrder);
        QVERIFY(ReadIn(form));
        QCOMPARE(entryAt(0).plannedMinutes, 1);
        QCOMPARE(entryAt(kRows - 1).plannedMinutes, 120);
        // Equal keys newest first.
        QVERIFY(entryAt(0).start > entryAt(1).start);
    }

    void practiceTimeText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << QStringLiteral("0 мин");
        QTest::newRow("under a minute") << qint64(59) << QStringLiteral("0 мин");
        QTest::newRow("45 minutes") << qint64(45 * 60 + 30) << QStringLiteral("45 мин");
        QTest::newRow("an hour less a second") << qint64(3599) << QStringLiteral("59 мин");
        QTest::newRow("whole hours") << qint64(12 * 3600) << QStringLiteral("12 ч");
        QTest::newRow("hours and minutes")
            << qint64(3 * 3600 + 20 * 60) << QStringLiteral("3 ч 20 мин");
        QTest::newRow("years of practice")
            << qint64(5000) * 3600 + 60 << QStringLiteral("5000 ч 1 мин");
    }
    void practiceTimeText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(PracticeTimeText(seconds), text);
    }

    void daysText_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("text");
        for (const auto &[days, text] :
             std::initializer_list<std::pair<int, const char *>>{{0, "0 дней"},
                                                                 {1, "1 день"},
                                                                 {2, "2 дня"},
                                                                 {4, "4 дня"},
                                                                 {5, "5 дней"},
                                                                 {11, "11 дней"},
                                                                 {14, "14 дней"},
                                                                 {21, "21 день"},
                                                                 {22, "22 дня"},
                                                                 {111, "111 дней"},
                                                                 {101, "101 день"}})
            QTest::newRow(text) << days << QString::fromUtf8(text);
    }
    void daysText()
    {
        QFETCH(int, days);
        QFETCH(QString, text);
        QCOMPARE(DaysText(days), text);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PracticeJournal> m_journal;
};

QTEST_MAIN(TestPracticeJournalForm)
#include "tst_practicejournalform.moc"
