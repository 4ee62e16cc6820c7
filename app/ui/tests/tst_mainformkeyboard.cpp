/*
 * Drives the main settings window through Qt Test the way a keyboard user and a screen reader meet
 * it. Each test gets a fresh window from MakeQuietMainForm in a temporary folder, and the window's
 * messages, errors and questions are collected in lists that the test reads back. Keys go through
 * press, which sends each combination to whatever holds the focus, and controls are identified by
 * accessibleName, the text a screen reader announces, rather than by object. init deletes the
 * saved options and puts the focus on the technique list, so every key sequence and Tab walk
 * starts there. The meditation tests instead build a virtual program on a simulated clock, and
 * callbacks registered with At on its host fire at given clock times while Button2Click plays.
 */
#include "app/MeditationSession.h"
#include "app/ui/tests/MainFormTestTools.h"
#include "app/ui/tests/VirtualProgram.h"
#include "player/tests/FakeAudio.h"
#include "player/tests/MusicFirstProgram.h"
#include "player/tests/VirtualHost.h"
#include "shell/Assert.h"
#include "shell/ui/tests/AccessibilityWalk.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

namespace {

// What a screen reader says a control is: its label when one is bound to it, else its
// name; a drop-down list without a label, whose name is its entry, by its description. The
// group a control sits in labels it too, as its context, not as its name.
QString accessibleName(QWidget *widget)
{
    // A null widget, such as when nothing has focus, gives an empty name, so a caller's name check
    // fails instead of crashing.
    QAccessibleInterface *face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (!face)
        return QString();
    // The first label relation that is not a group box wins: a group box also reports itself as a
    // label of its controls, and its title must not replace the control's own label.
    for (const auto &[label, relation] : face->relations(QAccessible::Label))
        if (label->role() != QAccessible::Grouping)
            return label->text(QAccessible::Name);
    // A drop-down list's accessible name is its current entry, so it would change with the
    // selection; the description stays fixed.
    if (face->role() == QAccessible::ComboBox)
        return face->text(QAccessible::Description);
    return face->text(QAccessible::Name);
}

// Presses each key combination of `keys` where the focus is, as a user would.
void press(QWidget *window, const QKeySequence &keys)
{
    for (int i = 0; i < keys.count(); ++i) {
        // With nothing focused, for example before the first key lands, the key goes to the window
        // itself.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        // keys[i] is one combination of key plus modifiers; a QKeySequence holds at most four of
        // them.
        const Qt::Key key = keys[i].key();
        // Qt Test spells only ASCII keys itself; a Cyrillic letter comes with its text.
        const QString text = key > 0x7f && key < 0xffff ? QString(QChar(key)).toLower() : QString();
        if (text.isEmpty()) {
            // ASCII keys and named keys such as Tab or PgDown get no text here and go through
            // keyClick, which supplies its own.
            QTest::keyClick(target, key, keys[i].keyboardModifiers());
        } else {
            // A press and release pair with explicit text replaces keyClick, which would send the
            // Cyrillic key without text.
            QTest::sendKeyEvent(QTest::Press, target, key, text, keys[i].keyboardModifiers());
            QTest::sendKeyEvent(QTest::Release, target, key, text, keys[i].keyboardModifiers());
        }
        // A mnemonic of a check box clicks it after a short animation.
        QTest::qWait(i + 1 < keys.count() ? 0 : 150);
    }
}

} // namespace

// The main window as a new user meets it: from the keyboard alone (mnemonics, Tab in
// reading order, the bars moved by keys, a visible focus and a name for every control), and
// on a small screen.
class TestMainFormKeyboard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Informational messages the quiet form shows are appended here instead of opening message
    // boxes.
    QStringList m_messages;
    // Errors the form reports. init does not clear this list, so a test that expects an error
    // clears it itself; otherwise the later isEmpty checks would fail.
    QStringList m_errors;
    // Questions the form asked; a test counts them to know whether a question was asked.
    QStringList m_questions;
    // The reply the quiet form gives to any question, reset to Cancel by init.
    int m_answer = QMessageBox::Cancel;
    // Owns the main window and the objects around it; keysDuringAMeditation replaces it with a
    // virtual program.
    std::unique_ptr<TProgramWindows> m_form;

private slots:
    void initTestCase()
    {
        // Instructor data is loaded once, before any form is built.
        InstructorsInfo.Init();
        InstallAssertPresenter([](const QString &) {}); // no Sounds folder here
    }

    void init()
    {
        // Without a saved file each test starts from the default settings, and the saving tests
        // can tell that a save happened because the file exists.
        QFile::remove(m_dir.path() + QStringLiteral("/options.bin"));
        m_questions.clear();
        m_answer = QMessageBox::Cancel;
        m_form = MakeQuietMainForm(m_dir.path() + QLatin1Char('/'), &m_messages, &m_errors,
                                   &m_questions, &m_answer);
        m_form->mainForm.show();
        m_form->mainForm.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_form->mainForm));
        // The technique list heads the Tab order, so the Tab walk and every mnemonic sequence
        // begin from a known place.
        m_form->mainForm.Panel().MedTechinkCombo->setFocus();
    }

    void cleanup()
    {
        // A test may leave settings changed; if closing the window asks about them, No closes
        // without saving or blocking.
        m_answer = QMessageBox::No; // nothing left to ask about
        // Destroys the window before the next init builds a new one.
        m_form.reset();
    }

    // Each row gives the keys, the name of the control that must end up focused, which value to
    // read afterwards and its expected number. The volume rows show a single step of 1 and a page
    // step of 10 from the starting 50: Right gives 51, PgUp 60, PgDown 40, and Home gives 0.
    void keysReachAndChangeControls_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        const QString volume = QStringLiteral("Общая громкость:");
        const QString length = QStringLiteral("Продолжительность медитации, мин.");
        QTest::newRow("Alt+О: volume") << QStringLiteral("Alt+О") << volume << "volume" << 50;
        QTest::newRow("volume, Right")
            << QStringLiteral("Alt+О, Right") << volume << "volume" << 51;
        QTest::newRow("volume, Left") << QStringLiteral("Alt+О, Left") << volume << "volume" << 49;
        QTest::newRow("volume, Page Up")
            << QStringLiteral("Alt+О, PgUp") << volume << "volume" << 60;
        QTest::newRow("volume, Page Down")
            << QStringLiteral("Alt+О, PgDown") << volume << "volume" << 40;
        QTest::newRow("volume, Home") << QStringLiteral("Alt+О, Home") << volume << "volume" << 0;
        // The length field starts at 12 and its bar comes next in the Tab order. So Tab, Right
        // gives 13, and Tab, PgDown gives 2, that is 12 minus a page of 10.
        QTest::newRow("Alt+П: length field") << QStringLiteral("Alt+П") << length << "length" << 12;
        QTest::newRow("length bar, Right")
            << QStringLiteral("Alt+П, Tab, Right") << length << "length" << 13;
        QTest::newRow("length bar, Page Down")
            << QStringLiteral("Alt+П, Tab, PgDown") << length << "length" << 2;
        QTest::newRow("Alt+К ticks the preparation")
            << QStringLiteral("Alt+К") << QStringLiteral("Проигрывать подготовку к медитации")
            << "preparation" << 1;
        // The instructor and technique rows read the volume only to see it unchanged at 50: the
        // mnemonic moved the focus and touched nothing else.
        QTest::newRow("Alt+Г: instructor")
            << QStringLiteral("Alt+Г") << QStringLiteral("Голос инструктора:") << "volume" << 50;
        QTest::newRow("Alt+Т: technique")
            << QStringLiteral("Alt+Т") << QStringLiteral("Техника медитации:") << "volume" << 50;
        // From the instructor list, the first Tab reaches the help button and the second reaches
        // the length field, which still shows 12.
        QTest::newRow("F1 is the help button's key, Tab leaves it")
            << QStringLiteral("Alt+Г, Tab, Tab") << length << "length" << 12;
    }

    void keysReachAndChangeControls()
    {
        QFETCH(QString, keys);
        QFETCH(QString, focused);
        QFETCH(QString, value);
        QFETCH(int, expected);
        // fromString splits the comma-separated text into separate combinations, so "Alt+П, Tab,
        // Right" is three presses.
        press(&m_form->mainForm, QKeySequence::fromString(keys));
        QCOMPARE(accessibleName(QApplication::focusWidget()), focused);
        // A lambda, so every retry of QTRY_COMPARE reads the current value again.
        const auto actual = [&] {
            // Any value name other than volume or length reads the preparation check box as 0 or
            // 1.
            return value == QLatin1String("volume") ? m_form->mainForm.Panel().VolumeScroll->value()
                   : value == QLatin1String("length")
                       ? m_form->mainForm.Panel().MedLenEdit->text().toInt()
                       : int(m_form->mainForm.Panel().PlayNidraCheck->isChecked());
        };
        // A check box's mnemonic clicks it after a short animation, later on a busy machine.
        QTRY_COMPARE(actual(), expected);
        // None of the keys may have made the form report an error.
        QVERIFY(m_errors.isEmpty());
    }

    void tabVisitsEveryControlInReadingOrder()
    {
        QStringList visited;
        // The 40-step bound stops the walk if Tab never returns to the technique list.
        for (int step = 0; step < 40; ++step) {
            QWidget *focus = QApplication::focusWidget();
            const QString name = accessibleName(focus);
            // Every control Tab reaches must have a name. On failure the message lists the names
            // visited from the nineteenth on, then the unnamed widget's class, accessible name and
            // description.
            QVERIFY2(!name.isEmpty(),
                     focus
                         ? qPrintable(visited.mid(18).join(QLatin1Char(0x7c)) + QLatin1Char(0x7c) +
                                      QString::fromLatin1(focus->metaObject()->className()) +
                                      QLatin1Char(0x3a) + focus->accessibleName() +
                                      QLatin1Char(0x3a) + focus->accessibleDescription())
                         : "no focus");
            // The walk ends when Tab wraps back to the technique list. The first stop is always
            // that list, so the check waits until something has been visited.
            if (!visited.isEmpty() && focus == m_form->mainForm.Panel().MedTechinkCombo)
                break;
            visited << name;
            // The Tab goes to the focused widget itself, which moves the focus as a user's Tab
            // would.
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // With "Просто тишина" the reminder rows are hidden; the preparation list and the
        // stop button are disabled.
        const QStringList expected = {
            QStringLiteral("Техника медитации:"),
            QStringLiteral("Голос инструктора:"),
            QStringLiteral("Справка"),
            QStringLiteral("Продолжительность медитации, мин."),
            QStringLiteral("Продолжительность медитации, мин."),
            QStringLiteral("Без ограничения по времени"),
            QStringLiteral("Без голоса в «Просто тишине»"),
            QStringLiteral("Колокольчик в начале"),
            QStringLiteral("Колокольчики в середине"),
            QStringLiteral("Колокольчик в конце"),
            QStringLiteral("Громкость:"),
            QStringLiteral("Проигрывать подготовку к медитации"),
            QStringLiteral("Проигрывать музыкальный файл"),
            QStringLiteral("Когда играет музыка"),
            QStringLiteral("Музыкальный файл:"),
            QStringLiteral("Один файл плейлиста"),
            QStringLiteral("Редактировать список муз. файлов"),
            QStringLiteral("Автообновление списка плейлистов музыки"),
            QStringLiteral("Проигрывать фоновый звук во время медитации"),
            QStringLiteral("Звуковой файл:"),
            QStringLiteral("Редактировать список звуковых файлов"),
            QStringLiteral("Общая громкость:"),
            QStringLiteral("Громкость голоса:"),
            QStringLiteral("Громкость фона:"),
            QStringLiteral("Не проигрывать вступление к медитации"),
            QStringLiteral("Выключить компьютер после медитации"),
            QStringLiteral("Сообщить о конце медитации, если окно в фоне"),
            QStringLiteral("Фон после медитации:"),
            QStringLiteral("Не беспокоить во время медитации"),
            QStringLiteral("Показывать текст фраз"),
            QStringLiteral("Сохранить настройки"),
            QStringLiteral("Дневник практики"),
            QStringLiteral("Мои практики"),
            QStringLiteral("Напоминания"),
            QStringLiteral("Начать"),
            QStringLiteral("Выход"),
        };
        // The length field and its bar share a label, so that name appears twice in the expected
        // order.
        QCOMPARE(visited, expected);
    }

    void reminderBarsJoinTheOrderWithTheirNames()
    {
        m_form->mainForm.Panel().MedTechinkCombo->setCurrentIndex(
            3); // "Медитация с периодами концентрации"
        // The handler is called directly after setCurrentIndex, so the form lays out the reminder
        // rows for the new technique before the keys are sent.
        m_form->mainForm.Panel().MedTechinkComboClick();
        // Starting from the length bar, two Tabs reach the first reminder bar. Right then moves
        // it, and its field shows the new value, 91.
        m_form->mainForm.Panel().MedLenScroll->setFocus();
        press(&m_form->mainForm, QKeySequence::fromString(QStringLiteral("Tab, Tab, Right")));
        QCOMPARE(accessibleName(QApplication::focusWidget()),
                 QStringLiteral("Средний интервал между напоминаниями, сек."));
        QCOMPARE(m_form->mainForm.Panel().RemindIntervalTech1Edit->text(), QStringLiteral("91"));
        // Alt+Д puts the focus in the concentration length field, and the bar beside it must carry
        // the same name.
        press(&m_form->mainForm, QKeySequence::fromString(QStringLiteral("Alt+Д")));
        QCOMPARE(QApplication::focusWidget(), m_form->mainForm.Panel().ConcIntDurEdit);
        QCOMPARE(accessibleName(m_form->mainForm.Panel().ConcIntDurScroll),
                 QStringLiteral("Средняя длина периода концентрации, сек."));
    }

    void fitsASmallScreenAndKeepsItsSizeAcrossTechniques()
    {
        // Room for a window frame on a 1024 x 600 screen with a panel.
        QVERIFY(m_form->mainForm.minimumSizeHint().width() <= 1000);
        QVERIFY(m_form->mainForm.minimumSizeHint().height() <= 540);
        // A long playlist name does not widen the window.
        m_form->mainForm.Panel().MusFileCombo->addItem(QString(300, QLatin1Char('x')));
        QVERIFY(m_form->mainForm.minimumSizeHint().width() <= 1000);
        // The size, minimum hint and position are recorded once. Every technique must leave all
        // three as they were, so showing or hiding rows never resizes or moves the window.
        const QSize shown = m_form->mainForm.size();
        const QSize hint = m_form->mainForm.minimumSizeHint();
        const QPoint place = m_form->mainForm.pos();
        for (int index = 0; index < m_form->mainForm.Panel().MedTechinkCombo->count(); ++index) {
            m_form->mainForm.Panel().MedTechinkCombo->setCurrentIndex(index);
            m_form->mainForm.Panel().MedTechinkComboClick();
            // Pending layout events run before the comparison, so a deferred resize would show up.
            QApplication::processEvents();
            QCOMPARE(m_form->mainForm.size(), shown);
            QCOMPARE(m_form->mainForm.minimumSizeHint(), hint);
            QCOMPARE(m_form->mainForm.pos(), place);
        }
        const QRect area = m_form->mainForm.screen()->availableGeometry();
        // The offscreen screen is 800 px wide: narrower than the window may shrink, so the
        // window starts at its left edge; it is centred wherever it fits.
        const QRect outer = m_form->mainForm.frameGeometry();
        // The frame must stay inside the available area on the left, top and bottom in every case.
        QVERIFY(outer.left() >= area.left() && outer.top() >= area.top());
        QVERIFY(outer.bottom() <= area.bottom());
        if (outer.width() <= area.width())
            QVERIFY(std::abs(outer.center().x() - area.center().x()) <= 1);
        QVERIFY(std::abs(outer.center().y() - area.center().y()) <= 1);
    }

    void numberFieldsTakeDigitsOnly()
    {
        m_form->mainForm.Panel().MedLenEdit->selectAll();
        // The field keeps only the digits, so "2x5b-" leaves "25".
        QTest::keyClicks(m_form->mainForm.Panel().MedLenEdit, QStringLiteral("2x5b-"));
        QCOMPARE(m_form->mainForm.Panel().MedLenEdit->text(), QStringLiteral("25"));
    }

    // Each row names the field to fill, the text to put in it and the label the error must quote.
    // "ms" falls through to RemindIntervalTech5Edit.
    void numberOutsideItsRangeIsRefusedByName_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("length 0") << "length"
                                  << "0" << QStringLiteral("Продолжительность медитации, мин.");
        QTest::newRow("length in letters")
            << "length"
            << "abc" << QStringLiteral("Продолжительность медитации, мин.");
        QTest::newRow("interval past its bar")
            << "interval"
            << "601" << QStringLiteral("Средний интервал между напоминаниями, сек.");
        QTest::newRow("milliseconds below 100")
            << "ms"
            << "50" << QStringLiteral("Интервал между фразами, мсек");
    }

    void numberOutsideItsRangeIsRefusedByName()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, name);
        QLineEdit *edit = field == QLatin1String("length") ? m_form->mainForm.Panel().MedLenEdit
                          : field == QLatin1String("interval")
                              ? m_form->mainForm.Panel().RemindIntervalTech1Edit
                              : m_form->mainForm.Panel().RemindIntervalTech5Edit;
        edit->setText(text);
        // Button1 saves. A value out of range must give exactly one error naming its field and
        // leave no options file.
        QTest::mouseClick(m_form->mainForm.Button1, Qt::LeftButton);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(name), qPrintable(m_errors.first()));
        QVERIFY(!QFile::exists(m_dir.path() + QStringLiteral("/options.bin")));
        // The error is cleared so the next row, and any later test, starts with an empty list.
        m_errors.clear();
    }

    // F1 opens the program's description wherever the focus is, with no menu in between.
    void f1OpensTheHelp()
    {
        // The spy's first argument is the page asked for; the form must open the help window
        // itself.
        QSignalSpy help(&m_form->mainForm, &TMainForm::helpRequested);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(help.size(), 1);
        QCOMPARE(help.at(0).at(0).toString(), QStringLiteral("index.html"));
        // The help button's popup menu must stay closed: F1 goes straight to the page.
        QVERIFY(!m_form->mainForm.HelpPopup->isVisible());
        QVERIFY(m_form->helpForm.isVisible());
        // The help window is closed so it does not take the focus in the next test.
        m_form->helpForm.close();
    }

    void savingSaysSo()
    {
        const QLabel *notice = nullptr;
        // The notice label is looked up by its text both before and after saving, because it may
        // not exist until the first save.
        for (const QLabel *label : m_form->mainForm.findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Настройки сохранены."))
                notice = label;
        // Before any save, a notice that already exists must be hidden.
        QVERIFY(!notice || notice->isHidden());
        m_form->mainForm.Button1->click();
        for (const QLabel *label : m_form->mainForm.findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Настройки сохранены."))
                notice = label;
        // After Button1 the notice is shown and the options file exists.
        QVERIFY(notice && notice->isVisible());
        QVERIFY(QFile::exists(m_dir.path() + QStringLiteral("/options.bin")));
    }

    // Each row says whether the length is changed, what the question gets as its answer, and
    // whether a question is asked, the window closes and the file is saved.
    void exitAsksAboutChangedSettings_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("nothing changed: no question")
            << false << int(QMessageBox::Cancel) << false << true << false;
        QTest::newRow("Да saves and leaves")
            << true << int(QMessageBox::Yes) << true << true << true;
        QTest::newRow("Нет leaves without saving")
            << true << int(QMessageBox::No) << true << true << false;
        QTest::newRow("Отмена stays") << true << int(QMessageBox::Cancel) << true << false << false;
    }

    void exitAsksAboutChangedSettings()
    {
        QFETCH(bool, change);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        // The quiet form gives this reply to its question about unsaved settings.
        m_answer = answer;
        if (change)
            m_form->mainForm.Panel().MedLenEdit->setText(QStringLiteral("20"));
        // Button3 leaves the program; a closed form is seen as a hidden window.
        m_form->mainForm.Button3->click();
        QCOMPARE(m_questions.size(), asked ? 1 : 0);
        QCOMPARE(m_form->mainForm.isVisible(), !closed);
        QCOMPARE(QFile::exists(m_dir.path() + QStringLiteral("/options.bin")), saved);
        if (saved) {
            // The saved file is read back to check that Yes stored the changed length of 20.
            TOptionsData stored;
            stored.LoadFromFile(m_dir.path() + QStringLiteral("/options.bin"));
            QCOMPARE(stored.FMedLenMin, 20);
        }
    }

    // The keys press what the focus shows: a focused button takes Space and Return itself.
    void spaceAndReturnPressTheFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    // Space, Return and Enter on the focused Button1 must save and must not start a meditation.
    void spaceAndReturnPressTheFocusedButton()
    {
        QFETCH(int, key);
        QSignalSpy started(m_form->session.get(), &MeditationSession::stateChanged);
        m_form->mainForm.Button1->setFocus();
        QTest::keyClick(m_form->mainForm.Button1, Qt::Key(key));
        QVERIFY(QFile::exists(m_dir.path() + QStringLiteral("/options.bin")));
        // The 200 ms wait gives a start, if one were triggered, time to show up in the spy.
        QTest::qWait(200);
        QCOMPARE(started.size(), 0);
        // A tool button too: the help menu opens.
        m_form->mainForm.Panel().HelpButton->setFocus();
        // A single-key sequence, sent through press to the focused help button.
        press(&m_form->mainForm, QKeySequence(key));
        // QTRY_VERIFY polls until the menu is visible or the timeout runs out.
        QTRY_VERIFY(m_form->mainForm.HelpPopup->isVisible());
        // The menu is closed again, and opening it must not have started a meditation either.
        m_form->mainForm.HelpPopup->close();
        QCOMPARE(started.size(), 0);
    }

    // Return starts a meditation from a control that has no button of its own.
    void returnStartsFromAnywhereWithoutAButton_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("number field") << QStringLiteral("field");
        QTest::newRow("slider") << QStringLiteral("slider");
        QTest::newRow("drop-down list") << QStringLiteral("list");
        QTest::newRow("check box") << QStringLiteral("check");
    }

    // Each row focuses one kind of control that has no use for Return, and Return must start the
    // meditation.
    void returnStartsFromAnywhereWithoutAButton()
    {
        QFETCH(QString, control);
        TOptionsPanel &panel = m_form->mainForm.Panel();
        // The casts give every branch of the conditional the same type.
        QWidget *target =
            control == QLatin1String("field")    ? static_cast<QWidget *>(panel.MedLenEdit)
            : control == QLatin1String("slider") ? static_cast<QWidget *>(panel.MedLenScroll)
            : control == QLatin1String("list")
                ? static_cast<QWidget *>(panel.MedInstructorCombo)
                : static_cast<QWidget *>(panel.NoPlayIntroductionToMed);
        // The check box's state is saved first: Return on it must start the meditation, not toggle
        // it.
        const bool ticked = panel.NoPlayIntroductionToMed->isChecked();
        QSignalSpy finished(m_form->session.get(), &MeditationSession::finished);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        // Polls until the session has finished once, which proves Return started it.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(panel.NoPlayIntroductionToMed->isChecked(), ticked);
    }

    // During a meditation: Space and Return on "Остановить" stop it, never pause it, and the
    // focus goes back to "Начать"; Space pauses only where the focused control has no use for
    // it, Ctrl+P from anywhere.
    void keysDuringAMeditation_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("Space on Остановить") << "stop"
                                             << "Space" << false << true;
        QTest::newRow("Return on Остановить") << "stop"
                                              << "Return" << false << true;
        QTest::newRow("Space on a slider") << "slider"
                                           << "Space" << true << false;
        QTest::newRow("Ctrl+P in a field") << "field"
                                           << "Ctrl+P" << true << false;
        QTest::newRow("Ctrl+P on Остановить") << "stop"
                                              << "Ctrl+P" << true << false;
        QTest::newRow("Space on a check box ticks it") << "check"
                                                       << "Space" << false << false;
    }

    void keysDuringAMeditation()
    {
        QFETCH(QString, focus);
        QFETCH(QString, keys);
        QFETCH(bool, paused);
        QFETCH(bool, stopped);
        // The quiet form is destroyed before the virtual program replaces it.
        m_form.reset();
        const QString programDir = m_dir.path() + QStringLiteral("/playing/");
        QDir().mkpath(programDir);
        // A music-first setup with a long music file, written into its own folder.
        WriteMusicFirstSettings(programDir, QStringLiteral("/music/long.mp3"), false);
        quint64 clock = 0;
        VirtualHost *host = nullptr;
        // The host pointer is filled in by StartVirtualProgram and is used to schedule the key
        // presses on the virtual clock.
        m_form = StartVirtualProgram(programDir, clock, 60'000, m_errors, host);
        VirtualHost &virtualHost = *host;
        TMainForm &form = m_form->mainForm;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const bool ticked = form.Panel().NotifyCheck->isChecked();
        bool wasPaused = false;
        // At 5 s a control is focused and only the first combination of the keys is sent straight
        // to it. Ctrl+P is a single combination.
        virtualHost.At(5'000, [&] {
            QWidget *target = focus == QLatin1String("stop")
                                  ? static_cast<QWidget *>(form.StopButton)
                              : focus == QLatin1String("slider")
                                  ? static_cast<QWidget *>(form.Panel().VolumeScroll)
                              : focus == QLatin1String("field")
                                  ? static_cast<QWidget *>(form.Panel().MedLenEdit)
                                  : static_cast<QWidget *>(form.Panel().NotifyCheck);
            target->setFocus();
            const QKeySequence sequence = QKeySequence::fromString(keys);
            QTest::keyClick(target, sequence[0].key(), sequence[0].keyboardModifiers());
        });
        // At 6 s the pause state is recorded and the session is stopped. Every row therefore ends
        // as Stopped, including the rows whose key did not stop it.
        virtualHost.At(6'000, [&] {
            wasPaused = m_form->session->IsPaused();
            m_form->session->Stop();
        });
        // The meditation plays here, and the scheduled callbacks fire inside this call.
        form.Button2Click();
        QVERIFY(!m_form->session->IsRunning());
        QCOMPARE(wasPaused, paused);
        QCOMPARE(m_form->session->LastSummary().end == TMedEnd::Stopped, true);
        // The length field still shows the 1 from the written settings; no key typed into it.
        QCOMPARE(form.Panel().MedLenEdit->text(), QStringLiteral("1"));
        // Only the check-box row may have toggled NotifyCheck; Space elsewhere leaves it as it
        // was.
        QCOMPARE(form.Panel().NotifyCheck->isChecked(),
                 focus == QLatin1String("check") ? !ticked : ticked);
        // The return of the focus to "Начать" is checked only in rows whose key stopped the
        // meditation.
        if (stopped)
            QCOMPARE(QApplication::focusWidget(), form.Button2);
        QVERIFY(m_errors.isEmpty());
    }

    void everyControlIsNamed()
    {
        VERIFY_EVERY_CONTROL_NAMED(&m_form->mainForm);
        TOptionsPanel &panel = m_form->mainForm.Panel();
        // With the reminder rows shown too.
        panel.MedTechinkCombo->setCurrentIndex(3);
        panel.MedTechinkComboClick();
        VERIFY_EVERY_CONTROL_NAMED(&m_form->mainForm);
    }

    void focusedControlWearsARing()
    {
        for (QWidget *control : {static_cast<QWidget *>(m_form->mainForm.Button2),
                                 static_cast<QWidget *>(m_form->mainForm.Panel().VolumeScroll)}) {
            // The focus is given with the Tab reason, as keyboard navigation gives it.
            control->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            const QWidget *ring =
                m_form->mainForm.findChild<QWidget *>(QStringLiteral("focusRing"));
            QVERIFY(ring && ring->isVisible());
            // The control's rectangle in form coordinates. The ring must contain it and be less
            // than 10 px wider.
            const QRect around(control->mapTo(&m_form->mainForm, QPoint(0, 0)), control->size());
            QVERIFY(ring->geometry().contains(around));
            QVERIFY(ring->geometry().width() < around.width() + 10);
        }
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test. The moc include
// is needed because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestMainFormKeyboard)
#include "tst_mainformkeyboard.moc"
