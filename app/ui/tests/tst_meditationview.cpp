// The calm view of a playing meditation in the main window, offscreen on a virtual clock: it
// takes the settings' place while a meditation plays and gives it back at the end, leads to
// the settings and back, is worked from the keyboard, says the words of each phrase, and fits
// a small screen.
#include "app/MeditationSession.h"
#include "app/ProgramWindows.h"
#include "app/ui/CaptionLabel.h"
#include "app/ui/MeditationView.h"
#include "app/ui/tests/VirtualProgram.h"
#include "player/tests/FakeAudio.h"
#include "player/tests/VirtualHost.h"
#include "shell/Assert.h"
#include "shell/ui/tests/AccessibilityWalk.h"
#include "shell/ui/tests/WidgetWatchers.h"
#include "voices/Techniques.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kQuickWords = QStringLiteral("Устройтесь удобно и мягко закройте глаза.");

bool WriteFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class TestMeditationView : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    quint64 m_clock = 0;
    VirtualHost *m_host = nullptr;
    QStringList m_errors;
    std::unique_ptr<TProgramWindows> m_program;

    TMainForm &Form() { return m_program->mainForm; }
    MeditationView &View() { return m_program->mainForm.View(); }

private slots:
    void initTestCase()
    {
        InstructorsInfo.Init();
        InstallAssertPresenter([](const QString &) {}); // most voice folders are empty here
    }

    // A two-minute silent meditation of the first instructor: the quick start (3 s, with
    // words), the silence, the closing phrase (3 s, without words).
    void init()
    {
        m_clock = 0;
        m_errors.clear();
        const QString programDir = m_dir.path() + QLatin1Char('/');
        QVERIFY(WriteFile(programDir + QStringLiteral("Sounds/Ostrel/MedBegQuick/01.mp3"), "x"));
        QVERIFY(WriteFile(programDir + QStringLiteral("Sounds/Ostrel/MedBegQuick/captions.tsv"),
                          "01.mp3\t" + kQuickWords.toUtf8() + "\n"));
        QVERIFY(WriteFile(programDir + QStringLiteral("Sounds/Ostrel/MedEnds/01.mp3"), "x"));
        TwoMinutesOfSilence().SaveToFile(programDir + QStringLiteral("options.bin"));

        m_program = StartVirtualProgram(programDir, m_clock, 3000, m_errors, m_host);
        Form().show();
        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
    }

    void cleanup()
    {
        m_program.reset();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    }

    void theViewTakesTheFormsPlaceWhileAMeditationPlays()
    {
        bool viewInPhrase = false;
        bool formHidden = false;
        QString title, part, caption, pausedPart, timeInMain, captionInMain;
        bool barEnabledInMain = false;
        m_host->At(1000, [&] {
            viewInPhrase = Form().ViewShown() && View().isVisible();
            formHidden = !Form().Panel().isVisible() && !Form().Button2->isVisible();
            title = View().TitleLabel->text();
            part = View().PartLabel->text();
            caption = View().Caption->text();
            VERIFY_EVERY_CONTROL_NAMED(&Form());
        });
        // Paused, the view shows the time frozen where the pause caught it.
        m_host->At(63'000, [&] {
            m_program->session->Pause();
            pausedPart = View().PartLabel->text();
            timeInMain = View().TimeLabel->text();
            captionInMain = View().Caption->text();
            barEnabledInMain = View().ProgressBar->isEnabled();
            m_program->session->Resume();
        });
        Form().Button2->setFocus();
        Form().Button2Click();
        QVERIFY(!m_program->session->IsRunning());
        QVERIFY(viewInPhrase);
        QVERIFY(formHidden);
        QCOMPARE(title, MedTechName(TMedTech::mtSilence));
        QCOMPARE(part, QStringLiteral("Вступление"));
        QCOMPARE(caption, kQuickWords);
        // The main part began at 3 s: a minute in, a minute is left.
        QCOMPARE(pausedPart, QStringLiteral("Пауза"));
        QCOMPARE(timeInMain, QStringLiteral("осталось 1:00"));
        QVERIFY(captionInMain.isEmpty());
        QVERIFY(barEnabledInMain);
        // At the end the form is back, with the keyboard on "Начать".
        QVERIFY(!Form().ViewShown());
        QVERIFY(Form().Panel().isVisible());
        QCOMPARE(QApplication::focusWidget(), Form().Button2);
    }

    // The time changes every second and the view is not laid out again for it; the time
    // still shows whole.
    void theTimeTicksWithoutLayingTheViewOut()
    {
        MeditationView view;
        view.resize(640, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        MeditationStatus status;
        status.state = TPlayerState::Playing;
        status.phase = TMedPhase::Meditation;
        status.lengthMs = 20 * 60 * 1000;
        const QString title = QStringLiteral("Дыхание");
        view.ShowStatus(status, title);
        QCoreApplication::processEvents();
        LayoutRequestCounter layouts;
        view.installEventFilter(&layouts);
        for (quint64 second = 1; second <= 12; ++second) {
            status.elapsedMs = second * 1000;
            view.ShowStatus(status, title);
            QCoreApplication::processEvents();
            QVERIFY(view.TimeLabel->width() >= view.TimeLabel->sizeHint().width());
        }
        view.removeEventFilter(&layouts);
        QCOMPARE(view.TimeLabel->text(), QStringLiteral("осталось 19:48"));
        QCOMPARE(layouts.count, 0);
    }

    void stopInTheViewBringsTheFormBack()
    {
        m_host->At(30'000, [&] { QTest::mouseClick(View().StopButton, Qt::LeftButton); });
        Form().Button2Click();
        QVERIFY(!m_program->session->IsRunning());
        QCOMPARE(m_program->session->LastSummary().end, TMedEnd::Stopped);
        QCOMPARE(m_clock, quint64(30'000));
        QVERIFY(!Form().ViewShown());
        QVERIFY(Form().Panel().isVisible());
    }

    // "Настройки" shows the settings while the meditation plays on; going back takes their
    // changes, as a second "Начать" does, and the view returns.
    void theSettingsAndBackWhileItPlays()
    {
        const TMedTech other = TMedTech::mtThoughtsReminds;
        bool formShown = false, returnShown = false, stillRunning = false;
        TMedTech techniqueInForm = TMedTech::mtSilence;
        bool viewAgain = false;
        QWidget *focusAgain = nullptr;
        TMedTech techniqueAfter = TMedTech::mtSilence;
        m_host->At(20'000, [&] {
            QTest::mouseClick(View().SettingsButton, Qt::LeftButton);
            formShown = !Form().ViewShown() && Form().Panel().isVisible();
            returnShown = Form().ReturnButton->isVisible();
            stillRunning = m_program->session->IsRunning();
            QComboBox *techniques = Form().Panel().MedTechinkCombo;
            techniques->setCurrentIndex(techniques->findText(MedTechName(other)));
            techniqueInForm = m_program->services->options.FMedTechnique;
        });
        m_host->At(25'000, [&] {
            QTest::mouseClick(Form().ReturnButton, Qt::LeftButton);
            viewAgain = Form().ViewShown() && View().isVisible();
            focusAgain = QApplication::focusWidget();
            techniqueAfter = m_program->services->options.FMedTechnique;
        });
        m_host->At(40'000, [&] { m_program->session->Stop(); });
        Form().Button2Click();
        QVERIFY(formShown);
        QVERIFY(returnShown);
        QVERIFY(stillRunning);
        // Nothing changed the meditation while the settings were only shown.
        QCOMPARE(techniqueInForm, TMedTech::mtSilence);
        QVERIFY(viewAgain);
        QCOMPARE(focusAgain, static_cast<QWidget *>(View().PauseButton));
        QCOMPARE(techniqueAfter, other);
        QVERIFY(!Form().ReturnButton->isVisible());
    }

    // Tab goes round the three buttons; Return and Space press the focused one, Ctrl+P
    // pauses wherever the focus is.
    void theViewIsWorkedFromTheKeyboard()
    {
        QList<QWidget *> tabbed;
        QString pausedText, resumedText;
        bool pausedByReturn = false, resumedBySpace = false, pausedByCtrlP = false;
        m_host->At(10'000, [&] {
            tabbed << QApplication::focusWidget();
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                tabbed << QApplication::focusWidget();
            }
            View().PauseButton->setFocus();
            QTest::keyClick(View().PauseButton, Qt::Key_Return);
            pausedByReturn = m_program->session->IsPaused();
            pausedText = View().PauseButton->text();
            QTest::keyClick(View().PauseButton, Qt::Key_Space);
            resumedBySpace = !m_program->session->IsPaused();
            resumedText = View().PauseButton->text();
            QTest::keyClick(View().StopButton, Qt::Key_P, Qt::ControlModifier);
            pausedByCtrlP = m_program->session->IsPaused();
            m_program->session->Stop();
        });
        Form().Button2->setFocus();
        Form().Button2Click();
        QCOMPARE(tabbed, (QList<QWidget *>{View().PauseButton, View().StopButton,
                                           View().SettingsButton, View().PauseButton}));
        QVERIFY(pausedByReturn);
        QCOMPARE(pausedText, QStringLiteral("Продолжить"));
        QVERIFY(resumedBySpace);
        QCOMPARE(resumedText, QStringLiteral("Пауза"));
        QVERIFY(pausedByCtrlP);
    }

    // Each new phrase's words are shown by an object a screen reader takes for a notification
    // named by them, announced as the phrase begins; with the words switched off they are
    // neither shown nor said.
    void theWordsAreSaidAndCanBeSwitchedOff()
    {
        QSignalSpy said(View().Caption, &CaptionLabel::announced);
        QAccessible::Role role = QAccessible::NoRole;
        QString name;
        long saidInPhrase = 0;
        bool hiddenWhenOff = false;
        long saidWhenOff = 0;
        QString shownOnAgain;
        m_host->At(1000, [&] {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(View().Caption);
            role = face ? face->role() : QAccessible::NoRole;
            name = face ? face->text(QAccessible::Name) : QString();
            saidInPhrase = said.count(QList<QVariant>{kQuickWords});
            said.clear();
            Form().Panel().ShowPhraseTextCheck->setChecked(false);
            hiddenWhenOff = !View().Caption->isVisible();
            saidWhenOff = said.size();
            Form().Panel().ShowPhraseTextCheck->setChecked(true);
            shownOnAgain = View().Caption->isVisible() ? View().Caption->text() : QString();
            m_program->session->Stop();
        });
        Form().Button2Click();
        QCOMPARE(role, QAccessible::Notification);
        QCOMPARE(name, kQuickWords);
        QCOMPARE(saidInPhrase, 1L);
        QVERIFY(hiddenWhenOff);
        QCOMPARE(saidWhenOff, 0L);
        QCOMPARE(shownOnAgain, kQuickWords);
        // The choice is a setting like the others: leaving would ask to save it.
        Form().Panel().ShowPhraseTextCheck->setChecked(false);
        QTest::mouseClick(Form().Button1, Qt::LeftButton);
        TViewOptions saved;
        QFile file(m_dir.filePath(QStringLiteral("view.bin")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        saved.LoadFromBytes(file.readAll());
        QVERIFY(!saved.FShowPhraseText);
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("options.bin"))));
    }

    // With room for a window frame and a panel on a 1024 x 600 screen, however long the phrase.
    void theViewFitsASmallScreen()
    {
        QSize inView;
        QSize formMinimum = Form().minimumSizeHint();
        m_host->At(1000, [&] {
            View().Caption->ShowCaption(
                QString(40, QLatin1Char(' '))
                    .replace(QLatin1Char(' '), QStringLiteral("длинная фраза ")));
            inView = View().minimumSizeHint();
            m_program->session->Stop();
        });
        Form().Button2Click();
        QVERIFY2(inView.width() <= 1000 && inView.height() <= 540,
                 qPrintable(QStringLiteral("%1x%2").arg(inView.width()).arg(inView.height())));
        // The view never makes the window larger than the settings do.
        QVERIFY(inView.width() <= formMinimum.width());
        QVERIFY(inView.height() <= formMinimum.height());
    }
};

QTEST_MAIN(TestMeditationView)
#include "tst_meditationview.moc"
