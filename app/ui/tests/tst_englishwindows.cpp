// Every window and dialog of the program under English (the help pages aside: they have
// their own test). A text the translation lacks shows with a marker in front, and no text a
// person sees or a screen reader reads may hold the marker or a Russian letter: captions,
// tips, placeholders, names read out, list, table and header items, tabs, menu entries.
#include "app/MeditationSession.h"
#include "app/ProgramWindows.h"
#include "app/ui/MeditationView.h"
#include "app/ui/PracticesDialog.h"
#include "app/ui/RemindersDialog.h"
#include "app/ui/SummaryItemDelegate.h"
#include "app/ui/tests/VirtualProgram.h"
#include "journal/ui/NoteDialog.h"
#include "journal/ui/PracticeJournalForm.h"
#include "player/tests/FakeAudio.h"
#include "player/tests/VirtualHost.h"
#include "settings/ReadyPractices.h"
#include "shell/Assert.h"
#include "shell/ProgramLanguage.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/MessageBar.h"
#include "shell/ui/PowerOffCountdown.h"
#include "shell/ui/RussianFileDialog.h"
#include "voices/Techniques.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

const QString kTranslations = QStringLiteral(NESVARA_PROGRAM_DIR "translations");
const QString kMarker = QStringLiteral("‹‹UNTRANSLATED››");

bool HasRussian(const QString &text)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

// The program's English, with the marker in front of any of its own (Russian) texts that the
// translation lacks. Qt's own texts are English already and pass through.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *disambiguation,
                      int n) const override
    {
        const QString found = QTranslator::translate(context, source, disambiguation, n);
        if (!found.isEmpty() || source == nullptr)
            return found;
        const QString text = QString::fromUtf8(source);
        return HasRussian(text) ? kMarker + text : QString();
    }
};

// "QPushButton "Button2" in TMainForm": enough to find the widget that shows a text.
QString Where(const QObject *object)
{
    QString where = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty())
        where += QStringLiteral(" \"%1\"").arg(object->objectName());
    if (const auto *widget = qobject_cast<const QWidget *>(object))
        if (const QWidget *window = widget->window(); window && window != widget)
            where += QStringLiteral(" in %1").arg(
                QString::fromLatin1(window->metaObject()->className()));
    return where;
}

class TextWalk
{
public:
    // Every text `window` and its widgets show or read out that is still Russian or marked.
    QStringList Untranslated(QWidget *window)
    {
        m_found.clear();
        QList<QWidget *> widgets = window->findChildren<QWidget *>();
        widgets.prepend(window);
        // A dialog is walked as a window of its own, not as a child of its parent.
        for (QWidget *widget : std::as_const(widgets))
            if (widget->window() == window)
                Walk(widget);
        return m_found;
    }

private:
    void Check(const QObject *where, const QString &what, const QString &text)
    {
        if (HasRussian(text) || text.contains(kMarker))
            m_found << QStringLiteral("%1, %2: %3").arg(Where(where), what, text);
    }

    void Walk(QWidget *widget)
    {
        Check(widget, QStringLiteral("title"), widget->windowTitle());
        Check(widget, QStringLiteral("tip"), widget->toolTip());
        Check(widget, QStringLiteral("name"), widget->accessibleName());
        Check(widget, QStringLiteral("description"), widget->accessibleDescription());
        Check(widget, QStringLiteral("what's this"), widget->whatsThis());
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget)) {
            Check(widget, QStringLiteral("name read out"), iface->text(QAccessible::Name));
            Check(widget, QStringLiteral("description read out"),
                  iface->text(QAccessible::Description));
        }
        if (auto *label = qobject_cast<QLabel *>(widget))
            Check(widget, QStringLiteral("text"), label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            Check(widget, QStringLiteral("text"), button->text());
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            Check(widget, QStringLiteral("title"), group->title());
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            Check(widget, QStringLiteral("placeholder"), edit->placeholderText());
        if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
            Check(widget, QStringLiteral("suffix"), spin->suffix());
            Check(widget, QStringLiteral("special value"), spin->specialValueText());
            Check(widget, QStringLiteral("shown value"), spin->text());
        }
        if (auto *bar = qobject_cast<QProgressBar *>(widget))
            Check(widget, QStringLiteral("shown value"), bar->text());
        if (auto *tabs = qobject_cast<QTabWidget *>(widget))
            for (int i = 0; i < tabs->count(); ++i) {
                Check(widget, QStringLiteral("tab"), tabs->tabText(i));
                Check(widget, QStringLiteral("tab tip"), tabs->tabToolTip(i));
            }
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            for (int i = 0; i < combo->count(); ++i)
                Check(widget, QStringLiteral("item"), combo->itemText(i));
        if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            WalkItems(view);
        for (const QAction *action : widget->actions()) {
            Check(widget, QStringLiteral("menu entry"), action->text());
            Check(widget, QStringLiteral("menu entry tip"), action->toolTip());
        }
    }

    void WalkItems(QAbstractItemView *view)
    {
        const QAbstractItemModel *model = view->model();
        if (!model || qobject_cast<QHeaderView *>(view))
            return;
        for (int column = 0; column < model->columnCount(); ++column)
            Check(view, QStringLiteral("header"),
                  model->headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                for (int role :
                     {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole),
                      int(Qt::AccessibleDescriptionRole), SummaryItemDelegate::kSummaryRole})
                    Check(view, QStringLiteral("item"), index.data(role).toString());
            }
    }

    QStringList m_found;
};

bool WriteFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class TestEnglishWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    quint64 m_clock = 0;
    VirtualHost *m_host = nullptr;
    QStringList m_errors;
    std::unique_ptr<TProgramWindows> m_program;
    TextWalk m_walk;

    TMainForm &Form() { return m_program->mainForm; }

    // Every window on the screen now but the help, which has a test of its own.
    QStringList UntranslatedOnScreen()
    {
        QStringList found;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && !qobject_cast<THelpForm *>(window))
                found << m_walk.Untranslated(window);
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(InstallProgramTranslators(*qApp, ProgramLanguage::English, {kTranslations}));
        auto *marking = new MarkingTranslator;
        marking->setParent(qApp);
        QVERIFY(marking->load(QStringLiteral("nesvara_en"), kTranslations));
        QVERIFY(QCoreApplication::installTranslator(marking));
        // The marker shows where a text has no translation.
        QCOMPARE(QCoreApplication::translate("TestEnglishWindows", "Нет такого текста"),
                 kMarker + QStringLiteral("Нет такого текста"));
        InstructorsInfo.Init();
        InstallAssertPresenter([](const QString &) {}); // most voice folders are empty here

        // A two-minute silent meditation of the first instructor, its phrases 3 s long, a
        // background playlist that plays, and a bell of the demo library.
        const QString programDir = m_dir.path() + QLatin1Char('/');
        for (const char *phrase :
             {"Sounds/Ostrel/MedBegQuick/01.mp3", "Sounds/Ostrel/MedEnds/01.mp3",
              "Sounds/BackSounds/forest.mp3", "Sounds/Bells/Поющая чаша.mp3"})
            QVERIFY(WriteFile(programDir + QString::fromUtf8(phrase), "x"));
        TOptionsData options = TwoMinutesOfSilence();
        options.FPlaySound = true;
        options.FBackSoundFileNum = 3;
        options.SaveToFile(programDir + QStringLiteral("options.bin"));

        m_program = StartVirtualProgram(programDir, m_clock, 3000, m_errors, m_host);
        Form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form()));
    }

    void cleanupTestCase()
    {
        m_program.reset();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    }

    // The window as it opens, with a message in its bar and the settings saved.
    void theMainWindow()
    {
        Form().Messages().Show(
            MessageBar::Kind::Error,
            QCoreApplication::translate("MeditationSession", "Заметку сохранить не удалось."));
        Form().Button1Click();
        QVERIFY(Form().Messages().isVisible());
        const QStringList found = UntranslatedOnScreen();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        // The English is there, not only the Russian gone.
        QCOMPARE(Form().Button2->text(), QStringLiteral("&Start"));
        QCOMPARE(Form().Panel().SoundFileCombo->itemText(0), QStringLiteral("(No sound)"));
        QCOMPARE(Form().Panel().SoundFileCombo->itemText(3), QStringLiteral("Forest"));
    }

    // The meditation's calm view while a phrase plays and while paused, the form with its
    // return bar during the meditation, and the window at its end.
    void theMeditationAndItsEnd()
    {
        QStringList playing, paused, settings;
        QString part, time;
        m_host->At(1000, [&] {
            playing = UntranslatedOnScreen();
            part = Form().View().PartLabel->text();
        });
        m_host->At(63'000, [&] {
            m_program->session->Pause();
            paused = UntranslatedOnScreen();
            time = Form().View().TimeLabel->text();
            m_program->session->Resume();
        });
        m_host->At(70'000, [&] {
            QTest::mouseClick(Form().View().SettingsButton, Qt::LeftButton);
            settings = UntranslatedOnScreen();
            QTest::mouseClick(Form().ReturnButton, Qt::LeftButton);
        });
        Form().Button2Click();
        QVERIFY(!m_program->session->IsRunning());
        QVERIFY2(playing.isEmpty(), qPrintable(playing.join(QLatin1Char('\n'))));
        QVERIFY2(paused.isEmpty(), qPrintable(paused.join(QLatin1Char('\n'))));
        QVERIFY2(settings.isEmpty(), qPrintable(settings.join(QLatin1Char('\n'))));
        QCOMPARE(part, QStringLiteral("Introduction"));
        QCOMPARE(time, QStringLiteral("1:00 left"));
        const QStringList ended = UntranslatedOnScreen();
        QVERIFY2(ended.isEmpty(), qPrintable(ended.join(QLatin1Char('\n'))));
        QVERIFY(
            Form().Progress().StatusLabel->text().contains(QStringLiteral("Meditation finished")));
    }

    // The journal with the meditation just made, and the note dialog over it.
    void theJournalAndTheNote()
    {
        Form().JournalButtonClick();
        TPracticeJournalForm *journal = Form().JournalForm();
        QVERIFY(journal);
        QVERIFY(QTest::qWaitForWindowExposed(journal));
        OpenNoteDialog(journal, NoteDialogTitle(QDateTime::currentDateTime()), QString(),
                       [](const QString &) { return QString(); });
        const QStringList found = UntranslatedOnScreen();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        journal->close();
    }

    // The ready practices, offered on a first start, under their English names.
    void thePractices()
    {
        Form().PracticesButtonClick();
        const QStringList found = UntranslatedOnScreen();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        auto *dialog = Form().findChild<TPracticesDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->findChild<QListWidget *>()->item(3)->text(),
                 QStringLiteral("Before sleep"));
        dialog->close();
    }

    // The reminders show a ready practice under its English name and keep it under the name
    // practices.bin knows it by, whatever the language.
    void theReminders()
    {
        TReminderList reminders;
        TReminder reminder;
        reminder.minuteOfDay = 7 * 60;
        reminder.weekdays = 0x7f;
        reminder.practice = QStringLiteral("Перед сном");
        reminders.Add(reminder);
        TRemindersDialog::Hooks hooks;
        hooks.practiceNames = [] {
            QStringList names;
            for (const TPractice &practice : ReadyPractices())
                names << practice.name;
            return names;
        };
        hooks.save = [&reminders](const TReminderList &changed) { reminders = changed; };
        TRemindersDialog dialog(reminders, hooks, &Form());
        dialog.Open();
        QVERIFY(dialog.RemindersList->item(0)->text().endsWith(QStringLiteral("Before sleep")));
        dialog.PracticeBox->setCurrentIndex(
            dialog.PracticeBox->findText(QStringLiteral("Breathing · 10 min")));
        dialog.AddClick();
        QCOMPARE(reminders.Count(), 2);
        QCOMPARE(reminders.at(1).practice, QStringLiteral("Дыхание · 10 мин"));
        const QStringList found = UntranslatedOnScreen();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The playlists' editor over the default background sounds, and what it opens.
    void thePlaylistWindows()
    {
        Form().AlterBackSoundsFilesListButtonClick();
        QVERIFY(m_program->listsEditor.isVisible());
        m_program->chooseFolderForm.show();
        m_program->autoUpdateForm.show();
        const QStringList found = UntranslatedOnScreen();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        for (QWidget *window : {static_cast<QWidget *>(&m_program->autoUpdateForm),
                                static_cast<QWidget *>(&m_program->chooseFolderForm),
                                static_cast<QWidget *>(&m_program->listsEditor)})
            window->close();
    }

    void theSmallDialogs()
    {
        m_program->aboutForm.show();
        PowerOffCountdown countdown(&Form());
        countdown.show();
        QFileDialog *files =
            NewRussianFileDialog(&Form(), QStringLiteral("Open"), m_dir.path(), QString(),
                                 QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
        files->show();
        const QStringList found = UntranslatedOnScreen();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        delete files;
        m_program->aboutForm.close();
    }
};

QTEST_MAIN(TestEnglishWindows)
#include "tst_englishwindows.moc"
