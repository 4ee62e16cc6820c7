/*
 * Drives the program's main window through Qt Test. Each slot builds a TProgramWindows over a
 * fresh temporary program folder, a NoSoundAudio and hooks that record messages, errors, shutdowns
 * and the save-on-leave question instead of showing them. It then checks what the controls, the
 * stored files and the services hold. makeForm builds the plain environment. makeFormOnBus instead
 * connects the window to a private bus, where a fake logind and fake commands receive sleep locks
 * and power-off requests. init resets every recorded list, counter and answer setting before each
 * test and data row, so tests never see each other's files. Small helpers in the anonymous
 * namespace find widgets by accessible name, count or watch events, and pick the offscreen screens
 * by name.
 */
#include "app/ProgramWindows.h"
#include "app/ui/PracticesDialog.h"
#include "dbus/FakeCommands.h"
#include "dbus/FakeLogind.h"
#include "dbus/PrivateBus.h"
#include "journal/PracticeJournal.h"
#include "journal/ui/PracticeJournalForm.h"
#include "player/MeditationPlayer.h"
#include "player/tests/NoSoundAudio.h"
#include "settings/ReadyPractices.h"
#include "shell/Assert.h"
#include "shell/Errors.h"
#include "shell/Helpers.h"
#include "shell/SleepInhibitor.h"
#include "shell/ui/MessageBar.h"
#include "shell/ui/PowerOffCountdown.h"
#include "shell/ui/tests/WidgetWatchers.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QWindow>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

using enum TMedTech;

namespace {

// Adds one to `count` for each event of `type` the objects it watches receive.
class EventCounter : public QObject
{
public:
    // count is borrowed, not owned: the int must outlive the filter. Several counters may add into
    // one int, which the unseen-window test uses to sum paints and update requests.
    EventCounter(QEvent::Type type, int *count) : m_type(type), m_count(count) {}

protected:
    // The filter only counts and never swallows an event. Returning the base QObject answer, which
    // is false, lets every event reach its object as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type)
            ++*m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    const QEvent::Type m_type;
    int *const m_count;
};

// programDir must end with a slash, as init's m_programDir does, because the file name is appended
// directly. makeForm without folders reads options.bin from that same place.
void writeOptions(const QString &programDir, const TOptionsData &options)
{
    options.SaveToFile(programDir + QStringLiteral("options.bin"));
}

// These numbers match what defaultsWithoutOptionsFile expects for the length, the intervals and
// the volume. A test that changes one field therefore differs from a first start in that field
// alone.
TOptionsData storedOptions()
{
    TOptionsData o;
    o.FMedLenMin = 12;
    o.FRemIntTech1Sec = 90;
    o.FRemIntTech3MSec = 100;
    o.FRemIntTech6MSec = 100;
    o.FConcIntSec = 90;
    // A stored 0.5 shows as 50 on the volume bar, as several tests compare.
    o.FVolume = 0.5;
    return o;
}

// Searches every descendant, not only direct children, and returns the first exact match of the
// accessible name. It returns nullptr when nothing matches, which callers check with QVERIFY
// before using the widget.
template <typename T> T *namedChild(QWidget &parent, const QString &accessibleName)
{
    for (T *widget : parent.findChildren<T *>())
        if (widget->accessibleName() == accessibleName)
            return widget;
    return nullptr;
}

// Collects the combo's texts in display order, so a whole list compares in one QCOMPARE. An empty
// combo gives an empty list.
QStringList items(const QComboBox *combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result << combo->itemText(i);
    return result;
}

// The minimum width the platform window had when the window was first shown.
class MinimumWhenShown : public QObject
{
public:
    int width = 0;

    // Only the first Show is recorded, because the width == 0 guard keeps later shows from
    // overwriting it. A platform minimum of 0 therefore reads as not yet seen. Returning false
    // lets the Show through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && width == 0)
            width = static_cast<QWidget *>(watched)->windowHandle()->minimumWidth();
        return false;
    }
};

// The offscreen screen of that name (see offscreen-screens.json).
QScreen *screenNamed(const QString &name)
{
    // Returns nullptr when the running platform has no screen of that name. Callers turn that into
    // a failure that carries an explanation.
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// Where the group box that holds `control` lies in `panel`.
QRect groupIn(QWidget *panel, QWidget *control)
{
    // Climbs from control itself through its parents until a QGroupBox turns up, then maps the
    // group's origin into panel coordinates; panel must be an ancestor for mapTo. With no group
    // box above, the null QRect fails isValid, so callers check both groups at once.
    QWidget *group = control;
    while (group && !qobject_cast<QGroupBox *>(group))
        group = group->parentWidget();
    return group ? QRect(group->mapTo(panel, QPoint(0, 0)), group->size()) : QRect();
}

// nullptr means the welcome line is gone. The first-start test relies on that to see that choosing
// a practice removed it.
QLabel *welcomeLine(QWidget &window)
{
    return namedChild<QLabel>(window,
                              QStringLiteral("Начните с готовой практики в «Мои практики…»"));
}

} // namespace

// These tests have no Sounds folder: the start-up message about it is kept apart.
bool IsVoiceLibraryMessage(const QString &text)
{
    // Only the opening words are matched, because the rest of the message lists searched folders
    // inside a temporary directory that changes per test. Both hook sets and
    // messagesShowInTheWindowsBar use it to sort that one message apart.
    return text.startsWith(QStringLiteral("В этих папках нет записей голоса"));
}

// Each private slot is one test case, and init runs before each slot and each data row. The
// members below are what the hooks record and how they answer, so a test acts on the window and
// then reads them.
class TestMainForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The temporary folder's path with a trailing slash, so file names can be appended to it
    // directly.
    QString m_programDir;
    // Ordinary messages only. Many tests expect this list to be empty or to hold exactly one text.
    QStringList m_messages;
    QStringList m_voiceMessages;
    // Texts that reached the reportError hook, for example an exception thrown from a button's
    // slot.
    QStringList m_errors;
    // NoSoundAudio is given this counter's address. closingReleasesTheAudio expects it to be 1
    // after one close.
    int m_frees = 0;
    // Counts runShutdown hook calls. The meditation tests expect none, because power-off is off by
    // default.
    int m_shutdowns = 0;
    // Every question the hook received, in order. It tells both the text asked and how many times
    // leaving asked.
    QStringList m_questions;
    // The answer given at once when m_answerLater is false. init sets No, which lets a close
    // finish without saving.
    int m_answer = QMessageBox::No;
    // Whether the question before leaving is answered later, through m_pendingAnswer, or is
    // the real box.
    bool m_answerLater = false;
    // When true, makeForm installs no askYesNoCancel hook, so the window opens its own message
    // box.
    bool m_realQuestions = false;
    // The kept callback. Calling it later delivers an answer after close() has already returned.
    std::function<void(int)> m_pendingAnswer;

    // The lambdas capture this, so the returned form must not outlive the test object. Without
    // folders everything lives in programDir. A ProgramFolders passed in can move options, data
    // and libraries apart, as installedFoldersKeepTheUsersFilesApart shows.
    std::unique_ptr<TProgramWindows> makeForm(std::optional<ProgramFolders> folders = std::nullopt)
    {
        TProgramEnvironment env;
        env.programDir = m_programDir;
        env.folders = std::move(folders);
        env.audio = std::make_unique<NoSoundAudio>(&m_frees);
        // These tests have no Sounds folder: the start-up message about it is kept apart.
        env.hooks.showMessage = [this](const QString &text) {
            (IsVoiceLibraryMessage(text) ? m_voiceMessages : m_messages) << text;
        };
        env.hooks.reportError = [this](const QString &text) { m_errors << text; };
        env.hooks.runShutdown = [this] { ++m_shutdowns; };
        // A hooked question either answers at once with m_answer or, with m_answerLater set, keeps
        // the callback and leaves the question open.
        if (!m_realQuestions)
            env.hooks.askYesNoCancel = [this](const QString &question,
                                              const std::function<void(int)> &answered) {
                m_questions << question;
                if (m_answerLater)
                    m_pendingAnswer = answered;
                else
                    answered(m_answer);
            };
        return std::make_unique<TProgramWindows>(std::move(env));
    }

    // A fake logind on a private bus, and the window talking to it.
    struct OnBus
    {
        PrivateBus bus;
        FakeLogind logind;
        // Shared with the environment, so the test can still set error and read runs after the
        // window holds its own copy of the pointer.
        std::shared_ptr<FakeCommands> commands = std::make_shared<FakeCommands>();
        // Runs after each ordinary message while the message is still being shown, so a test can
        // inspect the state at that moment.
        std::function<void()> onMessage;
    };

    // Sets no question or shutdown hook. Power-off is asked of the fake logind and, when logind
    // refuses, the fake commands run, as aPowerOffThatFailsIsReported shows. services must outlive
    // the form, since the message hook captures it by reference.
    std::unique_ptr<TProgramWindows> makeFormOnBus(OnBus &services)
    {
        TProgramEnvironment env;
        env.programDir = m_programDir;
        env.audio = std::make_unique<NoSoundAudio>(&m_frees);
        env.hooks.showMessage = [this, &services](const QString &text) {
            // Returning early for the voice-library message keeps onMessage for the messages a
            // test actually waits on.
            if (IsVoiceLibraryMessage(text)) {
                m_voiceMessages << text;
                return;
            }
            m_messages << text;
            if (services.onMessage)
                services.onMessage();
        };
        env.hooks.reportError = [this](const QString &text) { m_errors << text; };
        env.systemBus = services.bus.Connect(QStringLiteral("nesvara"));
        env.commands = services.commands;
        return std::make_unique<TProgramWindows>(std::move(env));
    }

private slots:
    // Runs once before all tests. The instructors' info is loaded a single time, and asserts go to
    // a presenter that does nothing with their text, so no dialog blocks the run.
    void initTestCase()
    {
        InstructorsInfo.Init();
        InstallAssertPresenter([](const QString &) {}); // no Sounds folder in these tests
    }

    // Replacing m_dir lets the old QTemporaryDir delete its folder, so no options, bells or
    // practices file survives into the next test. Every list, counter and answer setting returns
    // to its starting value.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_programDir = m_dir->path() + QLatin1Char('/');
        m_messages.clear();
        m_voiceMessages.clear();
        m_errors.clear();
        m_frees = 0;
        m_shutdowns = 0;
        m_questions.clear();
        m_answer = QMessageBox::No;
        m_answerLater = false;
        m_realQuestions = false;
        m_pendingAnswer = {};
    }

    // One row per button of the save question, each passed as the int the hook would deliver.
    void leavingWaitsForTheAnswer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Да saves and closes") << int(QMessageBox::Yes);
        QTest::newRow("Нет closes") << int(QMessageBox::No);
        QTest::newRow("Отмена stays") << int(QMessageBox::Cancel);
    }

    // The close waits for the question without holding anything up: the window stays until
    // the answer comes, and asking to leave meanwhile asks nothing more.
    void leavingWaitsForTheAnswer()
    {
        QFETCH(int, answer);
        m_answerLater = true;
        auto form = makeForm();
        form->mainForm.show();
        // Changing the length makes the options differ from the loaded ones, which is what makes
        // close() ask.
        form->mainForm.Panel().MedLenEdit->setText(QStringLiteral("25"));
        // close() returns false because the hook kept the callback instead of answering.
        QVERIFY(!form->mainForm.close());
        QVERIFY(form->mainForm.isVisible());
        // Button3Click and a second close() while the question is still open add no question:
        // m_questions keeps its single entry.
        form->mainForm.Button3Click();
        QVERIFY(!form->mainForm.close());
        QCOMPARE(m_questions, QStringList{QStringLiteral("Настройки изменены. Сохранить их?")});
        QVERIFY(m_pendingAnswer);
        // Nothing is written before the answer arrives.
        QVERIFY(!QFile::exists(m_programDir + QStringLiteral("options.bin")));

        // std::exchange empties m_pendingAnswer before the call, so no spent callback stays there.
        // A Cancel row's next close then stores a fresh one.
        std::exchange(m_pendingAnswer, {})(answer);
        // Only Cancel keeps the window visible, and only Yes writes options.bin.
        QCOMPARE(form->mainForm.isVisible(), answer == QMessageBox::Cancel);
        QCOMPARE(QFile::exists(m_programDir + QStringLiteral("options.bin")),
                 answer == QMessageBox::Yes);
        if (answer == QMessageBox::Cancel) {
            // The next close asks again.
            QVERIFY(!form->mainForm.close());
            QCOMPARE(m_questions.size(), 2);
        }
    }

    void leavingAskedInTheRealBox_data()
    {
        QTest::addColumn<bool>("deleteWhileAsking");
        QTest::newRow("Нет closes") << false;
        QTest::newRow("the windows go while asking") << true;
    }

    // The real question is window-modal and answers after close() has returned; the program's
    // windows deleted while it is open take it with them, and nothing is saved.
    void leavingAskedInTheRealBox()
    {
        QFETCH(bool, deleteWhileAsking);
        m_realQuestions = true;
        auto form = makeForm();
        form->mainForm.show();
        form->mainForm.Panel().MedLenEdit->setText(QStringLiteral("25"));
        QVERIFY(!form->mainForm.close());
        // QPointer becomes null when the box is destroyed. That is how the deleting row sees the
        // box go with the windows.
        const QPointer<QMessageBox> box = form->mainForm.findChild<QMessageBox *>();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Настройки изменены. Сохранить их?"));
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Да"));
        QCOMPARE(box->escapeButton()->text(), QStringLiteral("Отмена"));
        if (deleteWhileAsking) {
            // Destroys the program's windows while the box is still open. The box was found as a
            // child of mainForm, so it goes with them.
            form.reset();
            QVERIFY(!box);
            // Delivers the deferred deletions posted during teardown while this test is still
            // running, so their effects fall inside it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            // No closes the window without writing anything.
            box->button(QMessageBox::No)->click();
            QVERIFY(!form->mainForm.isVisible());
        }
        QVERIFY(!QFile::exists(m_programDir + QStringLiteral("options.bin")));
    }

    // Without recordings the window still opens, after one Russian message naming the folders.
    void withoutSoundsOneMessageAndTheWindowOpens()
    {
        auto form = makeForm();
        form->mainForm.show();
        // Exactly one message, although several folders are missing.
        QCOMPARE(m_voiceMessages.size(), 1);
        // The expected path is built from m_programDir, so the message names folders inside the
        // temporary program folder.
        QVERIFY(m_voiceMessages.first().contains(m_programDir +
                                                 QStringLiteral("Sounds/Ostrel/RemindsTech1/")));
        QVERIFY(form->mainForm.isVisible());
    }

    // Without hooks of a test, start-up's message waits for the window and shows in its
    // message bar, and so does a meditation's: no box opens, nothing waits for an answer.
    void messagesShowInTheWindowsBar()
    {
        // Built by hand so that no showMessage hook exists and the program's own message route is
        // used.
        TProgramEnvironment env;
        env.programDir = m_programDir;
        env.audio = std::make_unique<NoSoundAudio>(&m_frees);
        TProgramWindows windows(std::move(env));
        MessageBar &bar = windows.mainForm.Messages();
        QVERIFY(bar.Texts().isEmpty());
        windows.mainForm.show();
        // Waiting for exposure gives the start-up message that was held back the chance to reach
        // the bar.
        QVERIFY(QTest::qWaitForWindowExposed(&windows.mainForm));
        QCOMPARE(bar.Texts().size(), 1);
        QVERIFY(IsVoiceLibraryMessage(bar.Texts().constFirst()));
        QVERIFY(bar.isVisible());
        // Without music the meditation reaches its first phrase at once and reports the missing
        // recording. That text joins the start-up one, hence at least two texts.
        windows.mainForm.Panel().PlayMusicCheck->setChecked(false);
        windows.mainForm.Button2Click();
        QVERIFY(bar.Texts().size() >= 2);
        // Scans every top-level widget. Any visible message box fails the test and shows its text
        // as the reason.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                QVERIFY2(!box->isVisible(), qPrintable(box->text()));
    }

    void defaultsWithoutOptionsFile()
    {
        auto form = makeForm();
        QCOMPARE(form->mainForm.Panel().MedInstructorCombo->currentText(),
                 QStringLiteral("Мужской (Острель)"));
        // What the controls show is what the options hold.
        QCOMPARE(form->mainForm.Panel().MedTechinkCombo->currentText(),
                 QStringLiteral("Просто тишина"));
        QVERIFY(form->mainForm.Panel().AnyRemindersPanel->isHidden());
        QCOMPARE(form->mainForm.Panel().MedLenEdit->text(), QStringLiteral("12"));
        // A first start is audible; the options take the shown volume.
        QCOMPARE(form->mainForm.Panel().VolumeScroll->value(), 50);
        QVERIFY(!form->mainForm.Panel().NidraTypeCombo->isEnabled());
        // Index 1 matches FBackSoundFileNum = 1 in the expected options below.
        QCOMPARE(form->mainForm.Panel().SoundFileCombo->currentIndex(), 1);
        QVERIFY(form->mainForm.Panel().PlaySoundCheck->isChecked());
        QCOMPARE(form->mainForm.Panel().MusicFileButton->text(), QStringLiteral("-"));
        QVERIFY(!form->mainForm.Panel().MusicFileButton->isChecked());
        // The default lists hold 11 background sounds, 5 music lists and 12 nidra types for
        // instructor 0. Instructor 1 has 13, as later tests check.
        QCOMPARE(form->mainForm.Panel().SoundFileCombo->count(), 11);
        QCOMPARE(form->mainForm.Panel().MusFileCombo->count(), 5);
        QCOMPARE(form->mainForm.Panel().NidraTypeCombo->count(), 12);
        // Starting writes neither the options nor the music lists.
        QVERIFY(!QFile::exists(m_programDir + QStringLiteral("options.bin")));
        QVERIFY(!QFile::exists(m_programDir + QStringLiteral("musiclists.bin")));
        QVERIFY(m_messages.isEmpty());

        TOptionsData expected;
        expected.FMedLenMin = 12;
        expected.FRemIntTech1Sec = 90;
        expected.FRemIntTech3MSec = 100;
        expected.FRemIntTech6MSec = 100;
        expected.FConcIntSec = 90;
        expected.FVolume = 0.5;
        expected.FPlayMusic = true;
        expected.FPlaySound = true;
        expected.FBackSoundFileNum = 1;
        // -1 is the no-single-file state, which MusicFileButton shows as "-" and unchecked.
        expected.FMusicSubFileNum = -1;
        expected.FDoNotPlayIntro = true;
        // A newcomer's computer is never switched off unasked.
        QVERIFY(!form->mainForm.Panel().SwitchOffCompCheck->isChecked());
        expected.FSwitchOffComputerAfterMeditation = false;
        // Compares the whole record, so every field not set above must equal its TOptionsData
        // default.
        QVERIFY(form->services->options == expected);
        // Nothing was touched: leaving asks nothing.
        form->mainForm.show();
        QVERIFY(form->mainForm.close());
        QCOMPARE(m_questions, QStringList());
    }

    // The same with the demo library: its playlists and recordings fill the lists first.
    void aFirstStartWithTheLibraryLeavesWithoutAQuestion()
    {
        // NESVARA_PROGRAM_DIR comes from the build. The test is skipped where that folder has no
        // Sounds subfolder.
        if (!QDir(QStringLiteral(NESVARA_PROGRAM_DIR "Sounds")).exists())
            QSKIP("no demo library in this build");
        ProgramFolders folders = PortableFolders(m_programDir);
        // Only the libraries are read from the build's folder. The rest of the folders come from
        // PortableFolders over the temporary one.
        folders.libraryDirs = {QStringLiteral(NESVARA_PROGRAM_DIR)};
        auto form = makeForm(folders);
        form->mainForm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form->mainForm));
        // close() returning true means nothing was asked: filling the lists from the library does
        // not count as a change.
        QVERIFY(form->mainForm.close());
        QCOMPARE(m_questions, QStringList());
    }

    // A first start offers the ready practices and a welcome line whose link opens them;
    // choosing one takes the line away, and leaving writes no practices file. A start with a
    // practices file of the user's, even an empty one, has neither.
    void aFirstStartOffersTheReadyPractices()
    {
        const QString practicesFile = m_programDir + QStringLiteral("practices.bin");
        {
            auto form = makeForm();
            // Without a practices file the list holds every ready practice.
            QCOMPARE(form->services->practices.Count(), qsizetype(ReadyPractices().size()));
            form->mainForm.show();
            QLabel *welcome = welcomeLine(form->mainForm);
            QVERIFY(welcome && welcome->isVisible());
            QVERIFY(welcome->text().contains(QStringLiteral("Мои практики")));
            // Emitting linkActivated acts as a click on the label's link. The dialog may appear
            // later, hence QTRY_VERIFY.
            emit welcome->linkActivated(QStringLiteral("practices"));
            auto *dialog = form->mainForm.findChild<TPracticesDialog *>();
            QTRY_VERIFY(dialog && dialog->isVisible());
            // Rejecting the dialog chooses nothing, so the welcome line is still there.
            dialog->reject();
            QVERIFY(welcomeLine(form->mainForm));
            // Applying the first practice counts as a choice. The window title then carries that
            // practice's name and length.
            QVERIFY(form->session->ApplyPractice(form->services->practices.at(0)));
            QTRY_VERIFY(!welcomeLine(form->mainForm));
            QCOMPARE(form->mainForm.windowTitle(),
                     GetProgVerString() + QStringLiteral(" — Дыхание · 10 мин"));
            // With No, leaving saves nothing, and the check after the block shows that no
            // practices file appears either.
            m_answer = QMessageBox::No;
            QVERIFY(form->mainForm.close());
        }
        QVERIFY(!QFileInfo::exists(practicesFile));
        // An empty list the user saved still counts as the user's file. It loads as zero practices
        // and brings no welcome line.
        TPracticeList().SaveToFile(practicesFile);
        auto form = makeForm();
        QCOMPARE(form->services->practices.Count(), qsizetype(0));
        QVERIFY(!welcomeLine(form->mainForm));
    }

    // The offscreen screen (800x600) is narrower than the two columns: the window lays itself
    // out in one, and it and every button lie whole on the screen. The window manager is told
    // the one column's minimum from the start: told the two columns' once, it kept the window
    // wider than the screen.
    void aNarrowScreenHasTheWholeWindow()
    {
        auto form = makeForm();
        TMainForm &window = form->mainForm;
        MinimumWhenShown firstShowing;
        // The filter is present only around show(), so it reads the minimum given to the window
        // system at the very first Show.
        window.installEventFilter(&firstShowing);
        window.show();
        window.removeEventFilter(&firstShowing);
        QVERIFY(firstShowing.width > 0);
        // That first minimum already fits the screen's available width, so the two-column width is
        // never handed over.
        QVERIFY(firstShowing.width < window.screen()->availableGeometry().width());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = window.screen()->availableGeometry();
        // Guards the premise: on a wider screen the test would say nothing about the one-column
        // layout.
        QVERIFY2(area.width() < 1000, "the test wants a screen narrower than the two columns");
        // The frame can settle after exposure, hence the retrying check.
        QTRY_VERIFY(window.frameGeometry().width() <= area.width());
        QVERIFY(window.height() <= area.height());
        // Each button's rect, mapped into window coordinates, must lie wholly inside the window. A
        // failure names the button.
        for (QPushButton *button :
             {window.Button1, window.JournalButton, window.PracticesButton, window.RemindersButton,
              window.Button2, window.PauseButton, window.StopButton, window.Button3}) {
            const QRect shown(button->mapTo(&window, QPoint(0, 0)), button->size());
            QVERIFY2(window.rect().contains(shown), qPrintable(button->text()));
        }
    }

    // A message shown as the window first opens (the start-up's, and one told before it)
    // never makes it taller than the screen: neither the window nor, even for a moment, its
    // minimum. A new row once took its height from the width it had before being laid out,
    // and the window kept the height that asked for.
    void aMessageAtStartUpKeepsTheWindowOnTheScreen_data()
    {
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<bool>("anotherMessage");
        // Each screen gets a row with only the start-up message. The two tightest screens get a
        // second row with a long message told before show.
        for (const char *name : {"1280x800", "1024x600", "800x600", "1280x800 at 1.5"})
            QTest::addRow("%s", name) << QString::fromLatin1(name) << false;
        QTest::newRow("two messages, 800x600") << QStringLiteral("800x600") << true;
        QTest::newRow("two messages, 1280x800 at 1.5") << QStringLiteral("1280x800 at 1.5") << true;
    }

    void aMessageAtStartUpKeepsTheWindowOnTheScreen()
    {
        QFETCH(QString, screenName);
        QFETCH(bool, anotherMessage);
        QScreen *screen = screenNamed(screenName);
        QVERIFY2(screen, "the test runs on the screens of offscreen-screens.json");
        // No hooks of a test: the messages wait for the window and show in its bar.
        TProgramEnvironment env;
        env.programDir = m_programDir;
        env.audio = std::make_unique<NoSoundAudio>(&m_frees);
        TProgramWindows windows(std::move(env));
        TMainForm &window = windows.mainForm;
        if (anotherMessage)
            window.ShowMessage(QStringLiteral("Не удалось прочитать список музыки: ") +
                               QStringLiteral("/очень/длинная/папка/с/музыкой ").repeated(12));
        // Watches from before show until after the settling wait. The largest height and
        // minimumHeight it records are compared with the screen below.
        TallestSeen tallest;
        window.installEventFilter(&tallest);
        // Choosing the screen before show() means the first layout already happens for that
        // screen.
        window.setScreen(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.Messages().Texts().size(), anotherMessage ? 2 : 1);
        // Lets any late re-layout happen while the watcher is still installed.
        QTest::qWait(50);
        window.removeEventFilter(&tallest);
        const int room = screen->availableGeometry().height();
        QVERIFY2(tallest.height <= room && tallest.minimumHeight <= room,
                 qPrintable(QStringLiteral("the window was %1 px high, its minimum %2 px, on %3 px")
                                .arg(tallest.height)
                                .arg(tallest.minimumHeight)
                                .arg(room)));
        for (QPushButton *button : {window.Button1, window.Button2, window.Button3}) {
            const QRect shown(button->mapTo(&window, QPoint(0, 0)), button->size());
            QVERIFY2(window.rect().contains(shown), qPrintable(button->text()));
        }
    }

    // The options lie side by side only where both columns fit: a language with longer words
    // or a larger scale puts them one above the other, and the options never scroll sideways.
    // "columns" is 0 where either fits.
    void optionsNeverScrollSideways_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("screenName");
        QTest::addColumn<int>("columns");
        QTest::newRow("Russian, 1280x800") << false << QStringLiteral("1280x800") << 2;
        QTest::newRow("Russian, 1024x600") << false << QStringLiteral("1024x600") << 2;
        QTest::newRow("Russian, 1280x800 at 1.5")
            << false << QStringLiteral("1280x800 at 1.5") << 0;
        QTest::newRow("English, 1280x800") << true << QStringLiteral("1280x800") << 2;
        QTest::newRow("English, 1024x600") << true << QStringLiteral("1024x600") << 0;
        QTest::newRow("English, 1280x800 at 1.5") << true << QStringLiteral("1280x800 at 1.5") << 1;
    }

    void optionsNeverScrollSideways()
    {
        QFETCH(bool, english);
        QFETCH(QString, screenName);
        QFETCH(int, columns);
        QScreen *screen = screenNamed(screenName);
        QVERIFY2(screen, "the test runs on the screens of offscreen-screens.json");
        QTranslator translator;
        if (english) {
            // The English file is loaded from the build's translations folder. A failed load fails
            // the row instead of quietly testing Russian.
            QVERIFY(translator.load(QStringLiteral("nesvara_en"),
                                    QStringLiteral(NESVARA_PROGRAM_DIR "translations")));
            // Installed before makeForm, so texts set while the window is built are translated as
            // well.
            QVERIFY(QCoreApplication::installTranslator(&translator));
        }
        // The translator outlives the window: texts set later are English too.
        auto form = makeForm();
        TMainForm &window = form->mainForm;
        TOptionsPanel &panel = window.Panel();
        window.setScreen(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.screen(), screen);
        QVERIFY(window.frameGeometry().width() <= screen->availableGeometry().width());
        QScrollArea *area = nullptr;
        // Picks the scroll area whose widget is the options panel itself.
        for (QScrollArea *candidate : window.findChildren<QScrollArea *>())
            if (candidate->widget() == &panel)
                area = candidate;
        QVERIFY(area);
        // The panel's minimum width fitting inside the viewport is what keeps a sideways scroll
        // bar from being needed. QTRY gives the layout time to change columns first.
        QTRY_VERIFY2(panel.minimumSizeHint().width() <= area->viewport()->width(),
                     qPrintable(QStringLiteral("the options need %1 px, their area shows %2")
                                    .arg(panel.minimumSizeHint().width())
                                    .arg(area->viewport()->width())));
        // A maximum of 0 means the panel cannot scroll sideways at all.
        QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
        const QRect practice = groupIn(&panel, panel.MedTechinkCombo);
        const QRect sound = groupIn(&panel, panel.PlaySoundCheck);
        QVERIFY(practice.isValid() && sound.isValid());
        // Two columns when the sound group starts right of the practice group's right edge,
        // otherwise stacked. For example, a practice group spanning x 0 to 399 and a sound group
        // at x 410 give 2.
        const int shown = sound.left() > practice.right() ? 2 : 1;
        if (columns != 0)
            QCOMPARE(shown, columns);
    }

    // What a stored file says about the power-off is kept, either way.
    void storedPowerOffChoiceIsKept_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("ticked") << true;
        QTest::newRow("unticked") << false;
    }

    void storedPowerOffChoiceIsKept()
    {
        QFETCH(bool, stored);
        TOptionsData options = storedOptions();
        // Both values are tried, so neither the default nor a fixed value could pass both rows.
        options.FSwitchOffComputerAfterMeditation = stored;
        writeOptions(m_programDir, options);
        auto form = makeForm();
        QCOMPARE(form->mainForm.Panel().SwitchOffCompCheck->isChecked(), stored);
        QCOMPARE(form->services->options.FSwitchOffComputerAfterMeditation, stored);
    }

    void instructorOneFromTheOptionsFile_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("selected");
        QTest::newRow("silence") << int(mtSilence) << QStringLiteral("Просто тишина");
        QTest::newRow("breath, which she lacks")
            << int(mtBreathReminds)
            << QStringLiteral("Медитация с напоминаниями о наблюдении за мыслями");
    }

    void instructorOneFromTheOptionsFile()
    {
        QFETCH(int, stored);
        QFETCH(QString, selected);
        TOptionsData options = storedOptions();
        // Instructor 1 is the second entry of the instructor combo.
        options.FMedInstructor = 1;
        options.FMedTechnique = static_cast<TMedTech>(stored);
        writeOptions(m_programDir, options);
        auto form = makeForm();
        QCOMPARE(form->mainForm.Panel().MedInstructorCombo->currentIndex(), 1);
        // Instructor 1's technique list has only these two entries, in this order. The breath row
        // shows that a stored technique she lacks lands on the thoughts entry.
        QCOMPARE(
            items(form->mainForm.Panel().MedTechinkCombo),
            (QStringList{QStringLiteral("Просто тишина"),
                         QStringLiteral("Медитация с напоминаниями о наблюдении за мыслями")}));
        QCOMPARE(form->mainForm.Panel().MedTechinkCombo->currentText(), selected);
        // One more nidra type than instructor 0's 12.
        QCOMPARE(form->mainForm.Panel().NidraTypeCombo->count(), 13);
        QCOMPARE(form->mainForm.Panel().VolumeScroll->value(), 50);
    }

    void storedSilenceStaysSilent()
    {
        TOptionsData options = storedOptions();
        // A stored 0 must show as 0 and not be replaced by the 50 a first start gets.
        options.FVolume = 0;
        writeOptions(m_programDir, options);
        auto form = makeForm();
        QCOMPARE(form->mainForm.Panel().VolumeScroll->value(), 0);
        QCOMPARE(form->services->options.FVolume, 0.0);
    }

    void barsClampWhatTheyShow()
    {
        TOptionsData options = storedOptions();
        // Each stored value lies outside its control's range. FRemIntTech3MSec feeds the Tech2 row
        // and shows 200 in the edit, with 2 on the bar. A length of 90 shows as 60.
        // FRemIntTech6MSec feeds the Tech5 row, where 99 shows as 100.
        options.FRemIntTech3MSec = 250;
        options.FMedLenMin = 90;
        options.FRemIntTech6MSec = 99;
        writeOptions(m_programDir, options);
        auto form = makeForm();
        QCOMPARE(form->mainForm.Panel().RemindIntervalTech2Scroll->value(), 2);
        QCOMPARE(form->mainForm.Panel().RemindIntervalTech2Edit->text(), QStringLiteral("200"));
        QCOMPARE(form->mainForm.Panel().MedLenEdit->text(), QStringLiteral("60"));
        QCOMPARE(form->mainForm.Panel().RemindIntervalTech5Edit->text(), QStringLiteral("100"));
    }

    void typedNumbersAreSavedAsTyped()
    {
        auto form = makeForm();
        // 75 is past the length bar's end, yet Button1Click saves the typed 75. The bar keeps its
        // 12 and does not clamp the saved value.
        form->mainForm.Panel().MedLenEdit->setText(QStringLiteral("75"));
        form->mainForm.Button1Click();
        TOptionsData saved;
        saved.LoadFromFile(m_programDir + QStringLiteral("options.bin"));
        QCOMPARE(saved.FMedLenMin, 75);
        QCOMPARE(form->mainForm.Panel().MedLenScroll->value(), 12);
    }

    // Bells between parts set the length to the parts' sum, and a practice without a set end
    // has none: the length field shows it and takes no input either way.
    void theBellsTakeTheLengthOver()
    {
        auto form = makeForm();
        TOptionsPanel &panel = form->mainForm.Panel();
        auto *kind =
            namedChild<QComboBox>(form->mainForm, QStringLiteral("Колокольчики в середине"));
        auto *parts = namedChild<QLineEdit>(form->mainForm,
                                            QStringLiteral("Части практики, минут через запятую"));
        auto *unended =
            namedChild<QCheckBox>(form->mainForm, QStringLiteral("Без ограничения по времени"));
        QVERIFY(kind && parts && unended);
        QVERIFY(panel.MedLenEdit->isEnabled());

        // The enum value is used as the combo index, so the combo's items follow TBellInterval's
        // order.
        kind->setCurrentIndex(int(TBellInterval::Segments));
        // Typed as keys so that the field's edit signals fire. Spaces after commas are accepted,
        // and 25 + 5 + 25 = 55.
        QTest::keyClicks(parts, QStringLiteral("25, 5,25"));
        QCOMPARE(panel.MedLenEdit->text(), QStringLiteral("55"));
        QVERIFY(!panel.MedLenEdit->isEnabled());
        QVERIFY(!panel.MedLenScroll->isEnabled());
        // Past the slider's end the field still shows the whole sum, and the options take it.
        QTest::keyClicks(parts, QStringLiteral(",40"));
        QCOMPARE(panel.MedLenEdit->text(), QStringLiteral("95"));
        panel.UpdateOptions();
        QCOMPARE(form->services->options.FMedLenMin, 95);
        // While the parts are being typed, the field waits for a list of minutes.
        QTest::keyClick(parts, Qt::Key_Comma);
        QCOMPARE(panel.MedLenEdit->text(), QStringLiteral("95"));
        QVERIFY(!panel.MedLenEdit->isEnabled());

        // While there is no set end, the length stays disabled whatever bell kind is chosen.
        // Unticking it with no segments enables both the field and the bar again.
        unended->click();
        QVERIFY(!panel.MedLenEdit->isEnabled());
        kind->setCurrentIndex(int(TBellInterval::None));
        QVERIFY(!panel.MedLenEdit->isEnabled());
        unended->click();
        QVERIFY(panel.MedLenEdit->isEnabled());
        QVERIFY(panel.MedLenScroll->isEnabled());
    }

    // Stored options and stored bells that disagree: the parts win, and that alone is no
    // change to ask about when leaving.
    void storedPartsShowTheirSum()
    {
        // Options say 12 minutes while bells.bin holds parts of 25, 5 and 25. The field shows
        // their sum, 55.
        writeOptions(m_programDir, storedOptions());
        TBellPlan plan;
        plan.interval = TBellInterval::Segments;
        plan.segmentsMin = {25, 5, 25};
        plan.SaveToFile(m_programDir + QStringLiteral("bells.bin"));
        auto form = makeForm();
        QCOMPARE(form->mainForm.Panel().MedLenEdit->text(), QStringLiteral("55"));
        QVERIFY(!form->mainForm.Panel().MedLenEdit->isEnabled());
        form->mainForm.show();
        form->mainForm.close();
        // No question is asked: bringing the length in line with the parts at start does not count
        // as the user's change.
        QCOMPARE(m_questions, QStringList());
    }

    void lettersInAnEditAreReportedAndNothingIsWritten()
    {
        auto form = makeForm();
        form->mainForm.Panel().RemindIntervalTech1Edit->setText(QStringLiteral("девяносто"));
        // Called directly, the failed parse of the text escapes as ConversionError before anything
        // is written.
        QVERIFY_THROWS_EXCEPTION(ConversionError, form->mainForm.Button1Click());
        QVERIFY(!QFile::exists(m_programDir + QStringLiteral("options.bin")));
        // Through the button the error reaches the error report and the program goes on.
        QTest::mouseClick(form->mainForm.Button1, Qt::LeftButton);
        QCOMPARE(m_errors.size(), 1);
        // The single report quotes the text that could not be read.
        QVERIFY(m_errors.first().contains(QStringLiteral("девяносто")));
        QVERIFY(!QFile::exists(m_programDir + QStringLiteral("options.bin")));
    }

    void reminderRowsPerTechnique_data()
    {
        QTest::addColumn<int>("tech");
        // Each character names one visible row: 1, 2 and 5 for the interval panels and C for the
        // concentration panel, in the table below. An empty string means the whole reminders panel
        // is hidden.
        QTest::addColumn<QString>("rows"); // visible rows, top to bottom
        QTest::newRow("silence") << int(mtSilence) << QString();
        QTest::newRow("thoughts") << int(mtThoughtsReminds) << QStringLiteral("1");
        QTest::newRow("breath") << int(mtBreathReminds) << QStringLiteral("1");
        QTest::newRow("concentration") << int(mtConcIntervals) << QStringLiteral("1C");
        QTest::newRow("each breath") << int(mtEachBreathReminds) << QStringLiteral("2");
        QTest::newRow("increasing count") << int(mtIncreasingBreathCount) << QString();
        QTest::newRow("lowering count") << int(mtLoweringBreathCount) << QString();
        QTest::newRow("body parts") << int(mtBodyPartsEnum) << QStringLiteral("5");
        QTest::newRow("random body parts") << int(mtRandomBodyPartsEnum) << QStringLiteral("5");
    }

    void reminderRowsPerTechnique()
    {
        QFETCH(int, tech);
        QFETCH(QString, rows);
        auto form = makeForm();
        form->mainForm.show();
        // The enum value picks the row, and MedTechinkComboClick then applies it the way a user's
        // choice would.
        form->mainForm.Panel().MedTechinkCombo->setCurrentIndex(tech);
        form->mainForm.Panel().MedTechinkComboClick();
        QCOMPARE(form->mainForm.Panel().AnyRemindersPanel->isVisible(), !rows.isEmpty());
        QString shown;
        std::vector<std::pair<int, QString>> visible;
        // Ordered by y, so the string records the rows' order as well as which ones are present.
        const std::pair<QWidget *, QString> all[] = {
            {form->mainForm.Panel().RemindTech1IntPanel, QStringLiteral("1")},
            {form->mainForm.Panel().RemindTech2IntPanel, QStringLiteral("2")},
            {form->mainForm.Panel().RemindTech5IntPanel, QStringLiteral("5")},
            {form->mainForm.Panel().RemindConcPanel, QStringLiteral("C")}};
        for (const auto &[panel, name] : all)
            if (panel->isVisible())
                visible.emplace_back(panel->y(), name);
        std::sort(visible.begin(), visible.end());
        for (const auto &entry : visible)
            shown += entry.second;
        QCOMPARE(shown, rows);
        // The rows sit right under the length row, with no band kept for hidden ones.
        QCoreApplication::processEvents();
        const QWidget *lengthRow = form->mainForm.Panel().MedLenEdit->parentWidget();
        // Allows at most 16 px between the length row's bottom and the reminders panel.
        if (!rows.isEmpty())
            QVERIFY(form->mainForm.Panel().AnyRemindersPanel->y() -
                        lengthRow->geometry().bottom() <=
                    16);
    }

    void enablingFollowsTheCheckBoxes()
    {
        auto form = makeForm();
        form->mainForm.Panel().PlayMusicCheck->setChecked(false);
        form->mainForm.Panel().PlaySoundCheck->setChecked(false);
        form->mainForm.Panel().PlayNidraCheck->setChecked(true);
        // With music and background sounds off and nidra on, every listed music and background
        // control is disabled. A failure names it by objectName.
        form->mainForm.Panel().WatchCompsEnabled();
        for (QWidget *w :
             {static_cast<QWidget *>(form->mainForm.Panel().PlayMusicBeforeCombo),
              static_cast<QWidget *>(form->mainForm.Panel().MusFileLabel),
              static_cast<QWidget *>(form->mainForm.Panel().MusFileCombo),
              static_cast<QWidget *>(form->mainForm.Panel().AlterMusFilesListButton),
              static_cast<QWidget *>(form->mainForm.Panel().SoundFileCombo),
              static_cast<QWidget *>(form->mainForm.Panel().BackSoundsFileLabel),
              static_cast<QWidget *>(form->mainForm.Panel().AlterBackSoundsFilesListButton)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // These two music buttons and the nidra combo stay enabled despite music being off.
        QVERIFY(form->mainForm.Panel().MusicFileButton->isEnabled());
        QVERIFY(form->mainForm.Panel().AutoUpdateMusListsButton->isEnabled());
        QVERIFY(form->mainForm.Panel().NidraTypeCombo->isEnabled());
    }

    void instructorChangeKeepsTheNearestTechnique()
    {
        auto form = makeForm();
        // Concentration intervals are not among instructor 1's techniques, so switching to her
        // picks the thoughts reminders.
        form->mainForm.Panel().MedTechinkCombo->setCurrentIndex(int(mtConcIntervals));
        form->mainForm.Panel().MedInstructorCombo->setCurrentIndex(1);
        form->mainForm.Panel().MedInstructorComboClick();
        QCOMPARE(form->services->options.FMedInstructor, 1);
        QCOMPARE(form->mainForm.Panel().MedTechinkCombo->currentText(),
                 QStringLiteral("Медитация с напоминаниями о наблюдении за мыслями"));
        QCOMPARE(form->mainForm.Panel().NidraTypeCombo->count(), 13);
        form->mainForm.Panel().MedInstructorCombo->setCurrentIndex(0);
        form->mainForm.Panel().MedInstructorComboClick();
        // Back on instructor 0 the thoughts reminders stay, since this instructor has them too,
        // and the nidra count returns to 12.
        QCOMPARE(form->mainForm.Panel().CurTech(), mtThoughtsReminds);
        QCOMPARE(form->mainForm.Panel().NidraTypeCombo->count(), 12);
    }

    void pickingAnInstructorWithNoTechniqueSelectsTheFirst()
    {
        auto form = makeForm();
        // Index -1 means no technique is selected. Picking an instructor then selects index 0.
        form->mainForm.Panel().MedTechinkCombo->setCurrentIndex(-1);
        form->mainForm.Panel().MedInstructorComboClick();
        QCOMPARE(form->mainForm.Panel().MedTechinkCombo->currentIndex(), 0);
    }

    void musicFilePopupChoosesOneFile()
    {
        auto form = makeForm();
        form->mainForm.Panel().MusFileCombo->setCurrentIndex(1);
        // The popup gets one entry per file of the chosen music list, in the list's order.
        form->mainForm.Panel().MusicFileButtonClick();
        const QList<QAction *> entries = form->mainForm.Panel().MusFilePopup->actions();
        QCOMPARE(entries.size(), form->services->musicLists.at(1).mp3files.size());
        QCOMPARE(entries.first()->text(), form->services->musicLists.at(1).mp3files.first());
        form->mainForm.Panel().MusFilePopup->close();
        // Closing the popup leaves the button checked.
        QVERIFY(form->mainForm.Panel().MusicFileButton->isChecked());
        // The last of this list's two entries stores index 1, and the button shows the 1-based
        // number 2.
        entries.last()->trigger();
        QCOMPARE(form->services->options.FMusicSubFileNum, 1);
        QCOMPARE(form->mainForm.Panel().MusicFileButton->text(), QStringLiteral("2"));
        form->mainForm.Panel().MusFileCombo->setCurrentIndex(2);
        // Changing the list drops the single-file choice back to -1, shown as "-" and unchecked.
        form->mainForm.Panel().MusFileComboChange();
        QCOMPARE(form->services->options.FMusicSubFileNum, -1);
        QCOMPARE(form->mainForm.Panel().MusicFileButton->text(), QStringLiteral("-"));
        QVERIFY(!form->mainForm.Panel().MusicFileButton->isChecked());
    }

    void storedIndicesPastTheListsSelectTheFirstEntry_data()
    {
        QTest::addColumn<int>("music");
        QTest::addColumn<int>("sound");
        QTest::addColumn<int>("expectedMusic");
        QTest::addColumn<int>("expectedSound");
        // Music indices run 0 to 4 and background sounds 0 to 10. The first row uses the last
        // valid index; the others fall back to 0.
        QTest::newRow("in range") << 4 << 10 << 4 << 10;
        QTest::newRow("one past the end") << 5 << 11 << 0 << 0;
        QTest::newRow("negative") << -1 << -1 << 0 << 0;
    }

    void storedIndicesPastTheListsSelectTheFirstEntry()
    {
        QFETCH(int, music);
        QFETCH(int, sound);
        QFETCH(int, expectedMusic);
        QFETCH(int, expectedSound);
        TOptionsData options = storedOptions();
        options.FMusicFileNum = music;
        options.FBackSoundFileNum = sound;
        // 12 is one past instructor 0's twelve nidra types, so it too selects the first entry.
        options.FNidraFileNum = 12;
        writeOptions(m_programDir, options);
        auto form = makeForm();
        QCOMPARE(form->mainForm.Panel().MusFileCombo->currentIndex(), expectedMusic);
        QCOMPARE(form->mainForm.Panel().SoundFileCombo->currentIndex(), expectedSound);
        QCOMPARE(form->mainForm.Panel().NidraTypeCombo->currentIndex(), 0);
    }

    void damagedOptionsFileIsReportedKeptAndIgnored()
    {
        QFile file(m_programDir + QStringLiteral("options.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Six bytes that do not form an options file. The start reports one message naming the
        // file, keeps it as options.bin.bak and carries on with the defaults: 12 minutes and the
        // first technique.
        file.write("broken");
        file.close();
        auto form = makeForm();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(QStringLiteral("options.bin")));
        QVERIFY(QFile::exists(m_programDir + QStringLiteral("options.bin.bak")));
        QCOMPARE(form->services->options.FMedLenMin, 12);
        QCOMPARE(form->mainForm.Panel().MedTechinkCombo->currentIndex(), 0);
    }

    // The assembled program's window is captioned with the version.
    void captionAfterFinishCreate()
    {
        auto form = makeForm();
        QCOMPARE(form->mainForm.windowTitle(), QStringLiteral("Nesvara v. 1.0 b89"));
    }

    void meditationWithoutRecordingsEndsWithItsMessage()
    {
        auto form = makeForm();
        form->mainForm.Panel().PlayMusicCheck->setChecked(false);
        // The meditation reaches its first phrase, finds no recording and stops before
        // Button2Click returns. That is why every check below runs without waiting.
        form->mainForm.Button2Click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Звуковой файл не найден.")});
        QVERIFY(!form->session->Player().IsPlaying());
        QVERIFY(!form->mainForm.StopButton->isEnabled());
        QVERIFY(!form->mainForm.Progress().ProgressScroll->isEnabled());
        QCOMPARE(form->mainForm.Progress().PercentLabel->text(),
                 QLocale::system().toString(0.0, 'f', 1) + QLatin1Char('%'));
        QCOMPARE(form->mainForm.Progress().StatusLabel->text(),
                 QStringLiteral("Медитация остановлена"));
        QCOMPARE(m_shutdowns, 0);
    }

    // The percentage changes up to 17 times a second in a short meditation; each new text
    // only repaints its label and never lays the window out again.
    void newProgressTextsKeepTheLayout()
    {
        auto form = makeForm();
        form->mainForm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form->mainForm));
        // Settled: placed again once the frame is known, and laid out for that size.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Both the percent label's parent row and the window are watched for layout requests.
        QWidget *row = form->mainForm.Progress().PercentLabel->parentWidget();
        const QRect percentPlace = form->mainForm.Progress().PercentLabel->geometry();
        const QRect statusPlace = form->mainForm.Progress().StatusLabel->geometry();
        LayoutRequestCounter requests;
        row->installEventFilter(&requests);
        form->mainForm.installEventFilter(&requests);
        // Short and long percents and statuses, including an empty one, must each fit the space
        // the labels already have.
        for (const QString &text :
             {QStringLiteral("0,1%"), QStringLiteral("55,5%"), QStringLiteral("100,0%")})
            form->mainForm.Progress().PercentLabel->setText(text);
        for (const QString &text :
             {QStringLiteral("Медитация · осталось 0:59"),
              QStringLiteral("Медитация · осталось 16:39:00"),
              QStringLiteral("Музыка после медитации · 1:05:00 из 1:12:00"), QString()})
            form->mainForm.Progress().StatusLabel->setText(text);
        QCoreApplication::processEvents();
        // No layout request was posted and neither label moved.
        QCOMPARE(requests.count, 0);
        QCOMPARE(form->mainForm.Progress().PercentLabel->geometry(), percentPlace);
        QCOMPARE(form->mainForm.Progress().StatusLabel->geometry(), statusPlace);
        // The longest status form, with hours on both sides, must already fit the label's width
        // without a new layout.
        form->mainForm.Progress().StatusLabel->setText(
            QStringLiteral("Музыка перед медитацией · 9:59:59 из 9:59:59"));
        QVERIFY(form->mainForm.Progress().StatusLabel->width() >=
                form->mainForm.Progress().StatusLabel->sizeHint().width());
    }

    // A screen reader hears the status line when the meditation's part changes, each change
    // once: here a meditation without recordings that ends at its first phrase.
    void statusLineIsAnnouncedWhenThePartChanges()
    {
        auto form = makeForm();
        // Records every announced status in order.
        QSignalSpy announced(&form->mainForm.Progress(), &TProgressRow::statusAnnounced);
        form->mainForm.Panel().PlayMusicCheck->setChecked(false);
        form->mainForm.Button2Click();
        QCOMPARE(form->mainForm.Progress().StatusLabel->text(),
                 QStringLiteral("Медитация остановлена"));
        // Both the start and the stop were announced, and the last announcement is the stopped
        // status.
        QVERIFY(announced.size() >= 2);
        QCOMPARE(announced.last().first().toString(), QStringLiteral("Медитация остановлена"));
        // Neighbouring announcements always differ, so no status is announced twice in a row.
        for (qsizetype i = 1; i < announced.size(); ++i)
            QVERIFY(announced.at(i) != announced.at(i - 1));
    }

    // The last phrase may end a little after the meditation time: the bar and its number stop
    // at 100 %. Screen readers meet a progress bar.
    void progressNeverPassesAHundred()
    {
        auto form = makeForm();
        TProgressRow &row = form->mainForm.Progress();
        // 1.059 would be 105.9 %. It shows as 100 on the bar and as 100.0 % in the label.
        row.ShowProgress(1.059);
        QCOMPARE(row.ProgressScroll->value(), 100);
        QCOMPARE(row.PercentLabel->text(),
                 QLocale::system().toString(100.0, 'f', 1) + QLatin1Char('%'));
        // Then 0.5 shows 50, so the cap does not stick once progress is below it.
        row.ShowProgress(0.5);
        QCOMPARE(row.ProgressScroll->value(), 50);
        QCOMPARE(QAccessible::queryAccessibleInterface(row.ProgressScroll)->role(),
                 QAccessible::ProgressBar);
    }

    // A window nobody can see paints nothing of the progress row; shown again, the row shows
    // where the meditation has come, and the status line the session's own status.
    void unseenWindowPaintsNothingAndCatchesUp_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("minimised") << true;
        QTest::newRow("hidden") << false;
    }
    void unseenWindowPaintsNothingAndCatchesUp()
    {
        QFETCH(bool, minimised);
        auto form = makeForm();
        TMainForm &window = form->mainForm;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TProgressRow &row = window.Progress();
        // 10 % before hiding. The status is recorded so it can be compared after showing again.
        row.ShowProgress(0.1);
        QCoreApplication::processEvents();
        const QString status = row.StatusLabel->text();
        if (minimised)
            window.setWindowState(Qt::WindowMinimized);
        else
            window.hide();
        QCoreApplication::processEvents();

        // Paints of the row's parts, and the window's requests to paint.
        int painted = 0;
        // Both counters add into painted, so a single 0 proves that neither a paint nor an update
        // request happened.
        EventCounter paints(QEvent::Paint, &painted);
        EventCounter requests(QEvent::UpdateRequest, &painted);
        window.installEventFilter(&requests);
        for (QWidget *part : row.findChildren<QWidget *>())
            part->installEventFilter(&paints);
        // Thirty updates while unseen move the progress from 0.11 to 0.40, each with a new status
        // text.
        for (int second = 1; second <= 30; ++second) {
            row.ShowProgress(0.1 + second * 0.01);
            row.ShowStatus(QStringLiteral("Медитация · осталось 8:%1").arg(60 - second), false);
            QCoreApplication::processEvents();
        }
        QCOMPARE(painted, 0);

        if (minimised)
            window.setWindowState(Qt::WindowNoState);
        else
            window.show();
        QCoreApplication::processEvents();
        // The label shows the status from before hiding, not the last text given to ShowStatus
        // while unseen.
        QCOMPARE(row.StatusLabel->text(), status);
        // 0.1 + 30 × 0.01 = 0.40, so the bar shows 40 and the label 40.0 %.
        QCOMPARE(row.ProgressScroll->value(), 40);
        QCOMPARE(row.PercentLabel->text(),
                 QLocale::system().toString(40.0, 'f', 1) + QLatin1Char('%'));
        window.removeEventFilter(&requests);
    }

    void volumeBarRefreshesTheOptions()
    {
        auto form = makeForm();
        // The bar's value reaches the options at once. Just as 0.5 shows as 50, 37 becomes 0.37.
        form->mainForm.Panel().VolumeScroll->setValue(37);
        QCOMPARE(form->services->options.FVolume, 0.37);
    }

    // Each part's volume counts at once, is a change that leaving asks about, and the
    // answer "Да" keeps it in extraoptions.bin.
    void aPartVolumeMovedIsAskedAboutAndKept_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<double>("moved");
        QTest::addColumn<int>("part");
        // part indexes partOf's array: 0 for the voice, 1 for the background and 2 for the bells.
        QTest::newRow("voice") << QStringLiteral("Громкость голоса") << 0.6 << 0;
        QTest::newRow("background") << QStringLiteral("Громкость фона") << 0.3 << 1;
        QTest::newRow("bells") << QStringLiteral("Громкость колокольчиков") << 0.45 << 2;
    }
    void aPartVolumeMovedIsAskedAboutAndKept()
    {
        QFETCH(QString, slider);
        QFETCH(double, moved);
        QFETCH(int, part);
        // Picks the one volume field that the row moves.
        const auto partOf = [part](const TExtraOptions &extra) {
            return std::array{extra.FVoiceVolume, extra.FBackSoundVolume,
                              extra.FBellVolume}[std::size_t(part)];
        };
        auto form = makeForm();
        QSlider *bar = nullptr;
        // Takes the last slider with that accessible name.
        for (QSlider *candidate : form->mainForm.findChildren<QSlider *>())
            if (candidate->accessibleName() == slider)
                bar = candidate;
        QVERIFY(bar);
        // Sets moved × maximum, rounded to a whole step. Reading back must give exactly moved, so
        // the slider's value maps back to the volume without loss.
        bar->setValue(int(std::lround(moved * bar->maximum())));
        QCOMPARE(partOf(form->services->extraOptions), moved);

        m_answer = QMessageBox::Yes;
        // With Yes, leaving asks once and writes extraoptions.bin.
        form->mainForm.Button3Click();
        QCOMPARE(m_questions, QStringList{QStringLiteral("Настройки изменены. Сохранить их?")});
        TExtraOptions stored;
        stored.LoadFromFile(m_programDir + QStringLiteral("extraoptions.bin"));
        QCOMPARE(partOf(stored), moved);
    }

    // The background after the end and the quiet desktop count at once, are a change that
    // leaving asks about, and "Да" keeps them in extraoptions.bin.
    void theEndingChoicesAreAskedAboutAndKept()
    {
        auto form = makeForm();
        TOptionsPanel &panel = form->mainForm.Panel();
        // Both choices start off: 0 minutes and unticked.
        QCOMPARE(panel.BackAfterSpin->value(), 0);
        QVERIFY(!panel.DoNotDisturbCheck->isChecked());
        panel.BackAfterSpin->setValue(25);
        panel.DoNotDisturbCheck->setChecked(true);
        // Both take effect in extraOptions before any save.
        QCOMPARE(form->services->extraOptions.FBackAfterMin, 25);
        QVERIFY(form->services->extraOptions.FDoNotDisturb);

        m_answer = QMessageBox::Yes;
        form->mainForm.Button3Click();
        QCOMPARE(m_questions, QStringList{QStringLiteral("Настройки изменены. Сохранить их?")});
        TExtraOptions stored;
        stored.LoadFromFile(m_programDir + QStringLiteral("extraoptions.bin"));
        QCOMPARE(stored.FBackAfterMin, 25);
        QVERIFY(stored.FDoNotDisturb);
    }

    void theSleepLockIsHeldFromStartToTheEnd()
    {
        OnBus services;
        QVERIFY(services.bus.IsRunning());
        // logind registers on its own connection to the private bus. A failed registration fails
        // the test.
        QVERIFY(services.logind.Register(services.bus.Connect(QStringLiteral("logind"))));
        auto form = makeFormOnBus(services);
        form->mainForm.Panel().PlayMusicCheck->setChecked(false);
        // The meditation ends at its first phrase, which has no recording: while its message
        // is up, the meditation still runs and the lock must be there.
        bool heldDuringTheMeditation = false;
        // Runs inside the message hook while the message is shown. qWaitFor keeps events flowing
        // until the fake reports one open lock and the inhibitor says it holds it.
        services.onMessage = [&] {
            heldDuringTheMeditation = QTest::qWaitFor([&] {
                return services.logind.OpenLocks() == 1 && form->session->Inhibitor().IsHeld();
            });
        };
        form->mainForm.Button2Click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Звуковой файл не найден.")});
        QVERIFY(heldDuringTheMeditation);
        // A single inhibit request for the whole meditation.
        QCOMPARE(services.logind.inhibitCalls.size(), 1);
        QVERIFY(!form->session->Inhibitor().IsHeld());
        // The lock closes asynchronously, hence the retrying check.
        QTRY_COMPARE(services.logind.OpenLocks(), 0);
        QCOMPARE(m_shutdowns, 0);
        // No countdown, since power-off after meditation is off by default.
        QVERIFY(!form->mainForm.Countdown());
    }

    void afterTheMeditationTheCountdownThenLogind_data()
    {
        QTest::addColumn<bool>("now");
        QTest::newRow("Выключить сейчас") << true;
        QTest::newRow("the count reaches 0") << false;
    }

    void afterTheMeditationTheCountdownThenLogind()
    {
        QFETCH(bool, now);
        OnBus services;
        QVERIFY(services.logind.Register(services.bus.Connect(QStringLiteral("logind"))));
        auto form = makeFormOnBus(services);
        // Opens the countdown directly, without a meditation.
        form->session->RequestPowerOff();
        PowerOffCountdown *countdown = form->mainForm.Countdown();
        QVERIFY(countdown);
        QVERIFY(countdown->isVisible());
        QCOMPARE(countdown->SecondsLeft(), 60);
        // A short wait shows that nothing is called while the count is still running.
        QTest::qWait(20);
        QVERIFY(services.logind.powerOffCalls.isEmpty());
        if (now) {
            countdown->PowerOffNowButton->click();
        } else {
            // Ticks by hand instead of waiting a minute: each Tick lowers SecondsLeft until it
            // reaches 0.
            while (countdown->SecondsLeft() > 0)
                countdown->Tick();
        }
        // Exactly one PowerOff call is recorded, with false. The commands are never run and no
        // message appears.
        QTRY_COMPARE(services.logind.powerOffCalls, QList<bool>{false});
        QVERIFY(services.commands->runs.isEmpty());
        QVERIFY(m_messages.isEmpty());
    }

    void aPowerOffThatFailsIsReported()
    {
        OnBus services;
        // logind refuses and the command fails too. The result is one message and exactly one
        // command run.
        services.logind.refusePowerOff = true;
        services.commands->error = QStringLiteral("Access denied");
        QVERIFY(services.logind.Register(services.bus.Connect(QStringLiteral("logind"))));
        auto form = makeFormOnBus(services);
        form->session->RequestPowerOff();
        form->mainForm.Countdown()->PowerOffNowButton->click();
        QTRY_COMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().startsWith(QStringLiteral("Не удалось выключить компьютер.")));
        QCOMPARE(services.commands->runs.size(), 1);
    }

    void cancelOrClosingDuringTheCountdownNeverPowersOff_data()
    {
        QTest::addColumn<bool>("closeWindow");
        QTest::newRow("Отмена") << false;
        QTest::newRow("closing the main window") << true;
    }

    void cancelOrClosingDuringTheCountdownNeverPowersOff()
    {
        QFETCH(bool, closeWindow);
        OnBus services;
        QVERIFY(services.logind.Register(services.bus.Connect(QStringLiteral("logind"))));
        auto form = makeFormOnBus(services);
        form->mainForm.show();
        form->session->RequestPowerOff();
        // QPointer becomes null once the countdown is destroyed, which QTRY waits for.
        QPointer<PowerOffCountdown> countdown = form->mainForm.Countdown();
        if (closeWindow)
            form->mainForm.close();
        else
            countdown->CancelButton->click();
        QTRY_VERIFY(!countdown);
        // A further wait shows that nothing powered off by either route.
        QTest::qWait(50);
        QVERIFY(services.logind.powerOffCalls.isEmpty());
        QVERIFY(services.commands->runs.isEmpty());
    }

    // Installed: the options and the playlists have folders of their own, made by the first
    // save; the default playlists play the installed library; the user's recordings come first.
    void installedFoldersKeepTheUsersFilesApart()
    {
        ProgramFolders folders;
        folders.optionsDir = m_programDir + QStringLiteral("config/nesvara/");
        folders.dataDir = m_programDir + QStringLiteral("data/nesvara/");
        const QString installed = m_programDir + QStringLiteral("share/nesvara/");
        // The user's data folder comes before the installed one in libraryDirs.
        folders.libraryDirs = {folders.dataDir, installed};
        const QStringList preparation{folders.dataDir +
                                          QStringLiteral("Sounds/Ostrel/Nidras01/mine.mp3"),
                                      installed + QStringLiteral("Sounds/Ostrel/Nidras01/1.mp3")};
        // Empty files are enough, because only their paths are listed.
        for (const QString &path : preparation) {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile recording(path);
            QVERIFY(recording.open(QIODevice::WriteOnly));
        }

        auto form = makeForm(folders);
        // Options go under optionsDir, and the lists under dataDir.
        QCOMPARE(form->services->OptionsFile(), folders.optionsDir + QStringLiteral("options.bin"));
        QCOMPARE(form->services->MusicListsFile(),
                 folders.dataDir + QStringLiteral("musiclists.bin"));
        QCOMPARE(form->services->BackSoundsListFile(),
                 folders.dataDir + QStringLiteral("backsoundslists.bin"));
        // The default background list points only into the installed library.
        QCOMPARE(form->services->backSoundsLists.at(0).mp3files,
                 QStringList{installed + QStringLiteral("Sounds/BackSounds/heavyrain.mp3")});
        // The user's mine.mp3 comes first, then the installed 1.mp3, matching preparation's order.
        QCOMPARE(form->services->voices[0].FNidrasLists->at(0).mp3files, preparation);

        // The first save creates the options folder and writes there only.
        form->mainForm.Panel().MedLenEdit->setText(QStringLiteral("25"));
        form->mainForm.Button1Click();
        TOptionsData saved;
        saved.LoadFromFile(folders.optionsDir + QStringLiteral("options.bin"));
        QCOMPARE(saved.FMedLenMin, 25);
        QVERIFY(!QFile::exists(m_programDir + QStringLiteral("options.bin")));
        QVERIFY(!QFile::exists(installed + QStringLiteral("options.bin")));
    }

    // Saving where the folder cannot be made is reported by name and writes nothing.
    void anUnwritableOptionsFolderIsReported()
    {
        // A plain file named config blocks the creation of config/nesvara. After the click, one
        // error names that folder and the file is still empty.
        QFile blocker(m_programDir + QStringLiteral("config"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ProgramFolders folders = PortableFolders(m_programDir);
        folders.optionsDir = m_programDir + QStringLiteral("config/nesvara/");
        auto form = makeForm(folders);
        form->mainForm.Button1->click();
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(QStringLiteral("config/nesvara")),
                 qPrintable(m_errors.first()));
        QCOMPARE(QFileInfo(m_programDir + QStringLiteral("config")).size(), 0);
    }

    void closingReleasesTheAudioAndSavesNothing()
    {
        auto form = makeForm();
        form->mainForm.show();
        // Closing frees the audio exactly once and asks the player to stop. With nothing changed,
        // no options file appears.
        form->mainForm.close();
        QCOMPARE(m_frees, 1);
        QVERIFY(form->session->Player().StopRequested());
        QVERIFY(!QFile::exists(m_programDir + QStringLiteral("options.bin")));
    }

    // The journal's button sits with the other buttons, answers the keyboard, and opens
    // the journal kept in the program's folder.
    void journalButtonOpensTheJournal()
    {
        auto form = makeForm();
        form->mainForm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form->mainForm));
        QCOMPARE(form->mainForm.JournalButton->accessibleName(),
                 QStringLiteral("Дневник практики"));
        QCOMPARE(form->mainForm.JournalButton->parentWidget(),
                 form->mainForm.Button1->parentWidget());
        // The button is reachable by Tab, and Space on the focused button activates it.
        QVERIFY(form->mainForm.JournalButton->focusPolicy() & Qt::TabFocus);
        form->mainForm.JournalButton->setFocus();
        QTest::keyClick(form->mainForm.JournalButton, Qt::Key_Space);
        QVERIFY(form->mainForm.JournalForm());
        QVERIFY(form->mainForm.JournalForm()->isVisible());
        QCOMPARE(form->mainForm.JournalForm()->windowTitle(), QStringLiteral("Дневник практики"));
        QCOMPARE(form->services->Journal().Path(), m_programDir + QStringLiteral("journal.sqlite"));
    }

    // The end notification's note button brings the window up with a note dialog for that
    // meditation; what is saved shows in the open journal, and an empty answer removes nothing.
    void theNoteAskedForAtTheEndLandsOnItsMeditation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("written") << QStringLiteral("тихо и ясно") << QStringLiteral("тихо и ясно");
        QTest::newRow("left empty") << QStringLiteral("  ") << QStringLiteral("раньше");
    }
    void theNoteAskedForAtTheEndLandsOnItsMeditation()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        auto form = makeForm();
        PracticeJournal &journal = form->services->Journal();
        JournalEntry entry;
        // The start carries a UTC offset of three hours, and the signal below passes it as local
        // time. The note must still land on the same moment.
        entry.start = QDateTime(QDate(2026, 12, 1), QTime(7, 30), Qt::OffsetFromUTC, 3 * 3600);
        entry.plannedMinutes = 20;
        entry.meditatedSeconds = 1200;
        entry.technique = QStringLiteral("Тишина");
        QVERIFY(journal.Record(entry).ok());
        std::vector<JournalEntry> entries;
        QVERIFY(journal.Load(entries).ok() && entries.size() == 1);
        // An earlier note, which the empty row shows is kept.
        QVERIFY(journal.SetNote(entries.front().id, QStringLiteral("раньше")).ok());
        // Opens the journal, then hides the main window, so the signal must bring the window back.
        form->mainForm.JournalButtonClick();
        form->mainForm.hide();

        // Emitted by hand, as a meditation's end notification would.
        emit form->session->noteWanted(entry.start.toLocalTime());
        QVERIFY(form->mainForm.isVisible());
        auto *dialog = form->mainForm.findChild<QInputDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->windowTitle().startsWith(QStringLiteral("Заметка к медитации")));
        // Text of spaces only counts as empty and leaves the earlier note in place.
        dialog->setTextValue(typed);
        dialog->accept();
        QVERIFY(journal.Load(entries).ok());
        QCOMPARE(entries.front().note, kept);
        QVERIFY(m_messages.isEmpty());
        // The dialog is gone within two seconds of being accepted.
        QVERIFY(QTest::qWaitFor([&] { return !form->mainForm.findChild<QInputDialog *>(); }, 2000));
    }

    // A meditation that ends before its timed part is shorter than the threshold: nothing
    // is recorded and nothing more is said.
    void meditationEndedAtOnceIsNotRecorded()
    {
        auto form = makeForm();
        form->mainForm.Panel().PlayMusicCheck->setChecked(false);
        // Cleared so that only the meditation's own message remains. The journal stays empty
        // because nothing was timed.
        m_messages.clear();
        form->mainForm.Button2Click();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Звуковой файл не найден.")});
        std::vector<JournalEntry> entries;
        QVERIFY(form->services->Journal().Load(entries).ok());
        QVERIFY(entries.empty());
    }
};

// Creates the QApplication that widget tests need and runs every private slot. The moc include
// supplies the slots' meta-data because the class is defined in this .cpp file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
