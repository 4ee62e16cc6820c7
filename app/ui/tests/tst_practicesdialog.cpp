// "Мои практики" on an offscreen screen, worked by the keyboard alone: every change lands in
// the practices file at once, a refused or failed change is told and changes nothing, a
// chosen practice goes to the window and a started one asks the window to start it.
#include "app/ui/PracticesDialog.h"
#include "app/ui/SummaryItemDelegate.h"
#include "shell/Errors.h"
#include "shell/ui/tests/AccessibilityWalk.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct DialogRig
{
    QTemporaryDir dir;
    // The settings folder is made by the first save.
    QString path = dir.filePath(QStringLiteral("config/nesvara/practices.bin"));
    TPracticeList practices;
    // What the window holds now: its length in minutes stands for all its choices.
    qint32 windowMinutes = 20;
    std::optional<TPractice> chosen;
    // The bells the window holds; none known at first.
    std::optional<TBellPlan> bells;
    QStringList questions;
    bool answer = true;
    std::unique_ptr<TPracticesDialog> dialog;

    DialogRig()
    {
        TPracticesDialog::Hooks hooks;
        hooks.currentChoices = [this](const QString &name) {
            TPractice practice;
            practice.name = name;
            practice.options.FMedLenMin = windowMinutes;
            return practice;
        };
        hooks.choose = [this](const TPractice &practice) { chosen = practice; };
        hooks.bells = [this] {
            if (!bells)
                throw ConversionError(QStringLiteral("Части практики: впишите их длительность."));
            return *bells;
        };
        hooks.confirm = [this](QWidget *, const QString &question,
                               const std::function<void(bool)> &answered) {
            questions << question;
            answered(answer);
        };
        dialog = std::make_unique<TPracticesDialog>(practices, path, hooks);
        dialog->Open();
        dialog->activateWindow();
    }

    // Types a name into the field and presses Enter there.
    void SaveAs(const QString &name)
    {
        dialog->NameEdit->setFocus();
        TypeOver(dialog->NameEdit, name);
    }

    // Opens the selected name in the list with F2, types over it and presses Enter.
    void RenameInList(const QString &name)
    {
        QListWidget *list = dialog->PracticesList;
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        list->setFocus();
        QTest::keyClick(list, Qt::Key_F2);
        const QPointer editor = qobject_cast<QLineEdit *>(list->indexWidget(list->currentIndex()));
        QVERIFY(editor != nullptr);
        QCOMPARE(QApplication::focusWidget(), editor);
        TypeOver(editor, name);
        // The list writes the edit back as the editor closes.
        QTRY_VERIFY(editor.isNull());
    }

    static void TypeOver(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // keyClicks takes Latin-1 only; a keyboard types Cyrillic as text with an unknown key.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QString Summary(int row) const
    {
        return dialog->PracticesList->item(row)->data(SummaryItemDelegate::kSummaryRole).toString();
    }

    QStringList Shown() const
    {
        QStringList names;
        for (int i = 0; i < dialog->PracticesList->count(); ++i)
            names << dialog->PracticesList->item(i)->text();
        return names;
    }

    QStringList Saved() const
    {
        TPracticeList loaded;
        loaded.LoadFromFile(path);
        QStringList names;
        for (const TPractice &practice : loaded.Items())
            names << practice.name;
        return names;
    }
};

} // namespace

class TestPracticesDialog : public QObject
{
    Q_OBJECT

private slots:
    void keyboardSavesMovesDeletesAndChooses();
    void savingUnderATakenNameAsksFirst();
    void refusalsAreToldAndChangeNothing_data();
    void refusalsAreToldAndChangeNothing();
    void aFailedSaveKeepsTheListAsItWas();
    void eachPracticeSaysWhatItPlays();
    void startingGoesThroughChoosing_data();
    void startingGoesThroughChoosing();
    void everyControlIsNamedAndReachedByTab();
};

void TestPracticesDialog::keyboardSavesMovesDeletesAndChooses()
{
    DialogRig rig;
    QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
    rig.SaveAs(QStringLiteral("Утро"));
    // The field is ready for the next name, which is not glued to the last.
    QCOMPARE(rig.dialog->NameEdit->text(), QString());
    rig.windowMinutes = 45;
    rig.SaveAs(QStringLiteral("Вечер"));
    QCOMPARE(rig.Shown(), QStringList({QStringLiteral("Утро"), QStringLiteral("Вечер")}));
    QCOMPARE(rig.Saved(), rig.Shown());
    QCOMPARE(rig.dialog->NameEdit->text(), QString());

    // Ctrl+Up in the list moves the new practice to the top, and the file follows.
    rig.dialog->PracticesList->setFocus();
    QCOMPARE(rig.dialog->PracticesList->currentRow(), 1);
    QTest::keyClick(rig.dialog->PracticesList, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(rig.Shown(), QStringList({QStringLiteral("Вечер"), QStringLiteral("Утро")}));
    QCOMPARE(rig.Saved(), rig.Shown());
    QCOMPARE(rig.dialog->PracticesList->currentRow(), 0);

    // Rename in the list itself: F2, a new name (spaces around it dropped), Enter.
    rig.RenameInList(QStringLiteral(" Перед сном "));
    QCOMPARE(rig.Saved(), QStringList({QStringLiteral("Перед сном"), QStringLiteral("Утро")}));
    QCOMPARE(rig.Shown(), rig.Saved());
    // "Переименовать" opens the same editor; Escape there leaves the name and the dialog.
    rig.dialog->RenameButton->setFocus();
    QTest::keyClick(rig.dialog->RenameButton, Qt::Key_Space);
    QListWidget *list = rig.dialog->PracticesList;
    const QPointer editor = qobject_cast<QLineEdit *>(list->indexWidget(list->currentIndex()));
    QVERIFY(editor != nullptr);
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->text(), QStringLiteral("Перед сном"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(rig.Saved(), rig.Shown());
    QVERIFY(rig.dialog->isVisible());

    // Delete on the second practice asks, then deletes.
    rig.dialog->PracticesList->setFocus();
    QTest::keyClick(rig.dialog->PracticesList, Qt::Key_Down);
    QTest::keyClick(rig.dialog->PracticesList, Qt::Key_Delete);
    QCOMPARE(rig.questions, QStringList{QStringLiteral("Удалить практику «Утро»?")});
    QCOMPARE(rig.Saved(), QStringList{QStringLiteral("Перед сном")});

    // Enter on a practice gives it to the window and closes the dialog.
    QTest::keyClick(rig.dialog->PracticesList, Qt::Key_Return);
    QVERIFY(rig.chosen);
    QCOMPARE(rig.chosen->name, QStringLiteral("Перед сном"));
    QCOMPARE(rig.chosen->options.FMedLenMin, 45);
    QCOMPARE(rig.dialog->result(), int(QDialog::Accepted));
    QVERIFY(!rig.dialog->isVisible());
}

void TestPracticesDialog::savingUnderATakenNameAsksFirst()
{
    DialogRig rig;
    rig.SaveAs(QStringLiteral("Утро"));
    rig.windowMinutes = 30;
    rig.answer = false;
    rig.SaveAs(QStringLiteral("утро"));
    QCOMPARE(rig.questions,
             QStringList{QStringLiteral("Заменить настройки практики «Утро» текущими?")});
    QCOMPARE(rig.practices.at(0).options.FMedLenMin, 20);
    rig.answer = true;
    rig.SaveAs(QStringLiteral("утро"));
    QCOMPARE(rig.practices.Count(), 1);
    QCOMPARE(rig.practices.at(0).name, QStringLiteral("Утро"));
    QCOMPARE(rig.practices.at(0).options.FMedLenMin, 30);
    TPracticeList saved;
    saved.LoadFromFile(rig.path);
    QCOMPARE(saved, rig.practices);
}

void TestPracticesDialog::refusalsAreToldAndChangeNothing_data()
{
    QTest::addColumn<QString>("rename");
    QTest::addColumn<QString>("told");
    QTest::newRow("empty name saved") << QString() << QStringLiteral("Введите название практики.");
    QTest::newRow("renamed to a taken name")
        << QStringLiteral("Вечер") << QStringLiteral("Практика «Вечер» уже есть.");
    QTest::newRow("renamed to spaces")
        << QStringLiteral("   ") << QStringLiteral("Введите название практики.");
}

void TestPracticesDialog::refusalsAreToldAndChangeNothing()
{
    QFETCH(QString, rename);
    QFETCH(QString, told);
    DialogRig rig;
    rig.SaveAs(QStringLiteral("Утро"));
    rig.SaveAs(QStringLiteral("Вечер"));
    const QByteArray before = rig.practices.ToBytes();
    rig.dialog->PracticesList->setCurrentRow(0);
    if (rename.isNull())
        rig.SaveAs(QString());
    else
        rig.RenameInList(rename);
    QCOMPARE(rig.dialog->StatusLabel->text(), told);
    QCOMPARE(rig.practices.ToBytes(), before);
    QCOMPARE(rig.Saved(), QStringList({QStringLiteral("Утро"), QStringLiteral("Вечер")}));
    // The list takes a refused name back.
    QCOMPARE(rig.Shown(), rig.Saved());
    // The next change that works clears the message.
    rig.SaveAs(QStringLiteral("День"));
    QCOMPARE(rig.dialog->StatusLabel->text(), QString());
}

void TestPracticesDialog::aFailedSaveKeepsTheListAsItWas()
{
    DialogRig rig;
    rig.SaveAs(QStringLiteral("Утро"));
    QVERIFY(QFile::remove(rig.path));
    // A folder where the file goes: no save can replace it.
    QVERIFY(QDir().mkpath(rig.path + QStringLiteral("/inside")));
    rig.SaveAs(QStringLiteral("Вечер"));
    QVERIFY2(rig.dialog->StatusLabel->text().contains(rig.path),
             qPrintable(rig.dialog->StatusLabel->text()));
    QCOMPARE(rig.Shown(), QStringList{QStringLiteral("Утро")});
    QCOMPARE(rig.practices.Count(), 1);
}

// The line under each name: technique, the length it really runs (the bells' parts when they
// set it), the background and the bells, or no bells when the window's cannot be read.
void TestPracticesDialog::eachPracticeSaysWhatItPlays()
{
    DialogRig rig;
    rig.SaveAs(QStringLiteral("Утро"));
    QCOMPARE(rig.Summary(0), QStringLiteral("Просто тишина · 20 мин · без фона"));
    TBellPlan parts;
    parts.interval = TBellInterval::Segments;
    parts.segmentsMin = {25, 5, 25};
    rig.bells = parts;
    rig.SaveAs(QStringLiteral("Вечер"));
    QCOMPARE(
        rig.Summary(0),
        QStringLiteral("Просто тишина · 55 мин · без фона · колокольчики: между частями 25,5,25"));
    QCOMPARE(rig.dialog->PracticesList->item(1)->data(Qt::AccessibleDescriptionRole).toString(),
             rig.Summary(1));
    // Editing edits the name alone.
    QCOMPARE(rig.dialog->PracticesList->item(0)->data(Qt::EditRole).toString(),
             QStringLiteral("Утро"));
}

void TestPracticesDialog::startingGoesThroughChoosing_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Начать") << false;
    QTest::newRow("double click") << true;
}

// Starting chooses the practice first, so the window shows what it starts, then asks it to
// start; Enter and "Выбрать" only choose.
void TestPracticesDialog::startingGoesThroughChoosing()
{
    QFETCH(bool, doubleClick);
    DialogRig rig;
    rig.SaveAs(QStringLiteral("Утро"));
    rig.windowMinutes = 45;
    rig.SaveAs(QStringLiteral("Вечер"));
    QSignalSpy started(rig.dialog.get(), &TPracticesDialog::startRequested);
    QVERIFY(QTest::qWaitForWindowExposed(rig.dialog.get()));
    QListWidget *list = rig.dialog->PracticesList;
    if (doubleClick) {
        const QPoint at = list->visualItemRect(list->item(1)).center();
        // The first click selects, the second makes it a double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    } else {
        list->setCurrentRow(1);
        rig.dialog->StartButton->click();
    }
    QVERIFY(rig.chosen);
    QCOMPARE(rig.chosen->name, QStringLiteral("Вечер"));
    QCOMPARE(started.size(), 1);
    QVERIFY(!rig.dialog->isVisible());

    rig.chosen.reset();
    rig.dialog->Open();
    rig.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
    rig.dialog->PracticesList->setFocus();
    QTest::keyClick(rig.dialog->PracticesList, Qt::Key_Return);
    QVERIFY(rig.chosen);
    QCOMPARE(rig.chosen->name, QStringLiteral("Утро"));
    QCOMPARE(started.size(), 1);
}

void TestPracticesDialog::everyControlIsNamedAndReachedByTab()
{
    DialogRig rig;
    rig.SaveAs(QStringLiteral("Утро"));
    VERIFY_EVERY_CONTROL_NAMED(rig.dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
    rig.dialog->PracticesList->setFocus();
    QList<QWidget *> visited;
    for (int i = 0; i < 10; ++i) {
        visited << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const TPracticesDialog &d = *rig.dialog;
    QCOMPARE(visited, (QList<QWidget *>{d.PracticesList, d.StartButton, d.ChooseButton,
                                        d.RenameButton, d.DeleteButton, d.UpButton, d.DownButton,
                                        d.NameEdit, d.SaveCurrentButton, d.CloseButton}));
    QCOMPARE(QApplication::focusWidget(), d.PracticesList);
    // Escape closes without choosing.
    QTest::keyClick(d.PracticesList, Qt::Key_Escape);
    QVERIFY(!rig.chosen);
    QVERIFY(!rig.dialog->isVisible());
}

QTEST_MAIN(TestPracticesDialog)
#include "tst_practicesdialog.moc"
