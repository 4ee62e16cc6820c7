// "Мои практики" on an offscreen screen, worked by the keyboard alone: every change lands in
// the practices file at once, a refused or failed change is told and changes nothing, and a
// chosen practice goes to the window.
#include "app/ui/PracticesDialog.h"
#include "shell/ui/tests/AccessibilityWalk.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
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
        hooks.confirm = [this](QWidget *, const QString &question, const std::function<void(bool)> &answered) {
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
        dialog->NameEdit->selectAll();
        QTest::keyClick(dialog->NameEdit, Qt::Key_Backspace);
        // keyClicks takes Latin-1 only; a keyboard types Cyrillic as text with an unknown key.
        for (const QChar c : name)
            QTest::sendKeyEvent(QTest::Click, dialog->NameEdit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(dialog->NameEdit, Qt::Key_Return);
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
    void everyControlIsNamedAndReachedByTab();
};

void TestPracticesDialog::keyboardSavesMovesDeletesAndChooses()
{
    DialogRig rig;
    QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
    rig.SaveAs(QStringLiteral("Утро"));
    rig.windowMinutes = 45;
    rig.SaveAs(QStringLiteral("Вечер"));
    QCOMPARE(rig.Shown(), QStringList({QStringLiteral("Утро"), QStringLiteral("Вечер")}));
    QCOMPARE(rig.Saved(), rig.Shown());

    // Ctrl+Up in the list moves the new practice to the top, and the file follows.
    rig.dialog->PracticesList->setFocus();
    QCOMPARE(rig.dialog->PracticesList->currentRow(), 1);
    QTest::keyClick(rig.dialog->PracticesList, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(rig.Shown(), QStringList({QStringLiteral("Вечер"), QStringLiteral("Утро")}));
    QCOMPARE(rig.Saved(), rig.Shown());
    QCOMPARE(rig.dialog->PracticesList->currentRow(), 0);

    // Rename: the field shows the selected name; a new one, then the button by the keyboard.
    QCOMPARE(rig.dialog->NameEdit->text(), QStringLiteral("Вечер"));
    rig.dialog->NameEdit->setText(QStringLiteral("Перед сном"));
    rig.dialog->RenameButton->setFocus();
    QTest::keyClick(rig.dialog->RenameButton, Qt::Key_Space);
    QCOMPARE(rig.Saved(), QStringList({QStringLiteral("Перед сном"), QStringLiteral("Утро")}));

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
    QCOMPARE(rig.questions, QStringList{QStringLiteral("Заменить настройки практики «Утро» текущими?")});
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
    QTest::newRow("renamed to a taken name") << QStringLiteral("Вечер") << QStringLiteral("Практика «Вечер» уже есть.");
    QTest::newRow("renamed to spaces") << QStringLiteral("   ") << QStringLiteral("Введите название практики.");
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
    if (rename.isNull()) {
        rig.SaveAs(QString());
    } else {
        rig.dialog->NameEdit->setText(rename);
        rig.dialog->RenameClick();
    }
    QCOMPARE(rig.dialog->StatusLabel->text(), told);
    QCOMPARE(rig.practices.ToBytes(), before);
    QCOMPARE(rig.Saved(), QStringList({QStringLiteral("Утро"), QStringLiteral("Вечер")}));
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
    QVERIFY2(rig.dialog->StatusLabel->text().contains(rig.path), qPrintable(rig.dialog->StatusLabel->text()));
    QCOMPARE(rig.Shown(), QStringList{QStringLiteral("Утро")});
    QCOMPARE(rig.practices.Count(), 1);
}

void TestPracticesDialog::everyControlIsNamedAndReachedByTab()
{
    DialogRig rig;
    rig.SaveAs(QStringLiteral("Утро"));
    VERIFY_EVERY_CONTROL_NAMED(rig.dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(rig.dialog.get()));
    rig.dialog->PracticesList->setFocus();
    QList<QWidget *> visited;
    for (int i = 0; i < 9; ++i) {
        visited << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const TPracticesDialog &d = *rig.dialog;
    QCOMPARE(visited, (QList<QWidget *>{d.PracticesList, d.ChooseButton, d.RenameButton, d.DeleteButton, d.UpButton,
                                        d.DownButton, d.NameEdit, d.SaveCurrentButton, d.CloseButton}));
    QCOMPARE(QApplication::focusWidget(), d.PracticesList);
    // Escape closes without choosing.
    QTest::keyClick(d.PracticesList, Qt::Key_Escape);
    QVERIFY(!rig.chosen);
    QVERIFY(!rig.dialog->isVisible());
}

QTEST_MAIN(TestPracticesDialog)
#include "tst_practicesdialog.moc"
