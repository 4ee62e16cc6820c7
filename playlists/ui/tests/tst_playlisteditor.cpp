/*
 * Tests TMp3FilesListsForm, the playlist editor, by clicking its buttons and filling its fields
 * while it is open. Results are checked in the caller's TMp3FilesList, the form's working copy and
 * the saved file. The Editor fixture replaces the form's dialog hooks (AskYesNo, ConfirmLoss,
 * ShowMessage, ChooseFile, ChooseFiles) with lambdas that record each question or title and answer
 * from preset fields. A FakeFolderChooser answers folder requests at once. Edit opens the form
 * through RunWhileOpen, runs the steps and reports whether the accept callback fired. Later tests
 * use a real TChooseFolderForm and real message boxes to check window stacking, answers that come
 * after the click, and deleting the editor while its dialogs are open.
 */
#include "DialogTestSupport.h"
#include "shell/ui/tests/AccessibilityWalk.h"

#include "playlists/Mp3FilesList.h"
#include "playlists/ui/ChooseFolderForm.h"
#include "playlists/ui/Mp3FilesListsForm.h"
#include "shell/ui/MessageBar.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <memory>
#include <utility>

namespace {

// Input for MakeLists; vol defaults to 1.0, the volume expected for a playlist made without one.
struct PlaylistSpec
{
    QString name;
    QStringList files;
    double vol = 1.0;
};

std::unique_ptr<TMp3FilesList> MakeLists(const QList<PlaylistSpec> &specs)
{
    auto lists = std::make_unique<TMp3FilesList>();
    for (const PlaylistSpec &spec : specs) {
        lists->AddList(spec.name);
        // This relies on AddList appending, so the entry at flistscount - 1 is the one just added.
        TMp3ListItem &item = lists->at(lists->flistscount - 1);
        item.mp3files = spec.files;
        item.Vol = spec.vol;
    }
    return lists;
}

QStringList Names(const TMp3FilesList &lists)
{
    QStringList names;
    for (qint32 index = 0; index < lists.flistscount; ++index)
        names.append(lists.at(index).name);
    return names;
}

QString Localized(QString number)
{
    // Tests write numbers with '.'. Under a locale with a decimal comma, "12.75" becomes "12,75",
    // the text the form is expected to parse.
    return number.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// A folder chooser that answers with a fixed folder and mode, and records the folder in
// the history it was given, as the real one does.
class FakeFolderChooser : public IFolderChooser
{
public:
    QString dir;
    // -1 is the "no mode selected" answer used by the addFolderByMode data.
    qint32 mode = -1;

    void OpenFolder(QWidget *, const QStringList &prevdirs, FolderChosen chosen) override
    {
        // The history always grows by `dir`, even when it is already present. That is why
        // addFolderByMode expects "/prev/" followed by the root in every row.
        chosen(dir, mode, prevdirs + QStringList{dir});
    }
};

// One editor with every standard dialog answered by the test.
struct Editor
{
    FakeFolderChooser folders;
    // `folders` is declared before `form`, so it is constructed first and the pointer handed to
    // the form is already valid.
    TMp3FilesListsForm form{&folders};
    // This one answer serves both AskYesNo and ConfirmLoss, so a test that needs different answers
    // changes it between clicks.
    bool answer = false;
    QStringList questions;
    // The questions before something is lost, asked with "Нет" as the default.
    QStringList lossQuestions;
    QStringList messages;
    QStringList filesToChoose;
    QStringList fileTitles;
    // What the many-files dialog answers, once.
    QStringList manyFilesToChoose;

    Editor()
    {
        form.AskYesNo = [this](QWidget *, const QString &question,
                               const std::function<void(bool)> &answered) {
            questions.append(question);
            answered(answer);
        };
        form.ConfirmLoss = [this](QWidget *, const QString &question,
                                  const std::function<void(bool)> &answered) {
            lossQuestions.append(question);
            answered(answer);
        };
        form.ShowMessage = [this](QWidget *, const QString &text) { messages.append(text); };
        form.ChooseFile = [this](QWidget *, const QString &title,
                                 const std::function<void(const QString &)> &chosen) {
            fileTitles.append(title);
            // Each call uses up one queued file. An empty queue acts as a cancelled dialog: the
            // callback is not run.
            if (!filesToChoose.isEmpty())
                chosen(filesToChoose.takeFirst());
        };
        form.ChooseFiles = [this](QWidget *, const QString &title,
                                  const std::function<void(const QStringList &)> &chosen) {
            fileTitles.append(title);
            // std::exchange empties the list, so only the first many-files dialog answers and any
            // later one acts as cancelled.
            const QStringList files = std::exchange(manyFilesToChoose, {});
            if (!files.isEmpty())
                chosen(files);
        };
    }

    // Opens the editor on `lists`, runs `steps` in it; true when the editor answered OK.
    bool Edit(TMp3FilesList &lists, const QString &file, const std::function<void()> &steps,
              bool *leftOpen = nullptr)
    {
        bool accepted = false;
        // RunWhileOpen's result is passed out through leftOpen so tests can tell whether the
        // window was still open after the steps.
        const bool open = RunWhileOpen(
            form, [&] { form.EditList(lists, file, [&accepted] { accepted = true; }); }, steps);
        if (leftOpen)
            *leftOpen = open;
        return accepted;
    }
};

} // namespace

// Each "_data" slot supplies rows to the test slot of the same name, which reads them with QFETCH.
class TestPlaylistEditor : public QObject
{
    Q_OBJECT

private slots:
    void cancelAfterSaveKeepsCallerCollection();
    void messagesShowInTheEditorsOwnBar();
    void okRightAfterOpeningAsksToSave_data();
    void okRightAfterOpeningAsksToSave();
    void renameIsLostUnlessWrittenBackFirst_data();
    void renameIsLostUnlessWrittenBackFirst();
    void clickInNamesBoxWritesBackFirst();
    void deletingLastPlaylistSelectsFirst();
    void volumeShownAndStored_data();
    void volumeShownAndStored();
    void typedVolumeIsStoredWithoutLimit();
    void volumeThatIsNoNumberStopsOk();
    void failedSaveKeepsWindowOpen();
    void manyFilesComeFromOneDialogInOrder();
    void addFolderByMode_data();
    void addFolderByMode();
    void addFolderThatGivesNothingSaysSo_data();
    void addFolderThatGivesNothingSaysSo();
    void emptyCollectionIgnoresFileEdits();
    void deleteAllAsksFirst();
    void fileButtonsEditDisplayedPlaylist();
    void everyControlIsNamed();
    void opensTitledAboveItsCallerOnScreen_data();
    void opensTitledAboveItsCallerOnScreen();
    void folderChooserOpensAboveTheEditor();
    void realQuestionAnswersAfterTheClick();
    void editorDeletedWhileItsDialogsAreOpen();
};

// The rename is saved by Button4 and then dropped by Button6 (cancel). The file on disk gets the
// new name, while the caller's collection keeps the old one.
void TestPlaylistEditor::cancelAfterSaveKeepsCallerCollection()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("musiclists.bin"));
    auto lists = MakeLists(
        {{QStringLiteral("Утро"), {QStringLiteral("/m/1.mp3")}}, {QStringLiteral("Вечер"), {}}});
    Editor editor;

    const bool result = editor.Edit(*lists, file, [&] {
        editor.form.CurListNameEdit->setText(QStringLiteral("Рассвет"));
        editor.form.Button4->click();
        // After a successful save the form no longer reports changes.
        QVERIFY(!editor.form.Changed());
        editor.form.Button6->click();
    });

    QVERIFY(!result);
    QCOMPARE(Names(*lists), QStringList({QStringLiteral("Утро"), QStringLiteral("Вечер")}));
    TMp3FilesList saved;
    // The file is reloaded to check what was really written, including the first playlist's files.
    saved.LoadFromFile(file);
    QCOMPARE(Names(saved), QStringList({QStringLiteral("Рассвет"), QStringLiteral("Вечер")}));
    QCOMPARE(saved.at(0).mp3files, QStringList{QStringLiteral("/m/1.mp3")});
}

void TestPlaylistEditor::okRightAfterOpeningAsksToSave_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("no: nothing saved") << false;
    QTest::newRow("yes: saved") << true;
}

// Showing the first playlist fills the empty name field, which counts as a change.
void TestPlaylistEditor::okRightAfterOpeningAsksToSave()
{
    QFETCH(bool, answer);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("backsoundslists.bin"));
    auto lists = MakeLists({{QStringLiteral("Дождь"), {QStringLiteral("/s/rain.mp3")}, 0.4}});
    Editor editor;
    editor.answer = answer;

    // Button5 (OK) is clicked at once, with no edits made by the test.
    const bool result = editor.Edit(*lists, file, [&] { editor.form.Button5->click(); });

    QVERIFY(result);
    QCOMPARE(editor.questions, QStringList{QStringLiteral("Сохранить изменения?")});
    // The file exists only when the save question was answered "Да".
    QCOMPARE(QFileInfo::exists(file), answer);
    // "Нет" says the changes last for this session only.
    QCOMPARE(editor.messages.size(), answer ? 0 : 1);
    if (!answer)
        QVERIFY(editor.messages.first().contains(QStringLiteral("только до закрытия программы")));
    QCOMPARE(Names(*lists), QStringList{QStringLiteral("Дождь")});
    // The volume of 0.4 survives the round trip through the slider.
    QCOMPARE(lists->at(0).Vol, 0.4);
    if (answer) {
        TMp3FilesList saved;
        saved.LoadFromFile(file);
        QCOMPARE(Names(saved), QStringList{QStringLiteral("Дождь")});
    }
}

void TestPlaylistEditor::renameIsLostUnlessWrittenBackFirst_data()
{
    QTest::addColumn<bool>("focusNamesBoxFirst");
    QTest::addColumn<QStringList>("expected");
    // With focus in the names box, the field's text is written back before the move; without it,
    // the field is refilled from the stale entry.
    QTest::newRow("up arrow at once: rename lost")
        << false << QStringList{QStringLiteral("Второй"), QStringLiteral("Первый")};
    QTest::newRow("names box focused first: rename kept")
        << true << QStringList{QStringLiteral("Новый"), QStringLiteral("Первый")};
}

void TestPlaylistEditor::renameIsLostUnlessWrittenBackFirst()
{
    QFETCH(bool, focusNamesBoxFirst);
    QFETCH(QStringList, expected);
    auto lists = MakeLists({{QStringLiteral("Первый"), {}}, {QStringLiteral("Второй"), {}}});
    Editor editor;

    const bool result = editor.Edit(*lists, QString(), [&] {
        // Selecting row 1 shows "Второй" in the name field before it is overwritten.
        editor.form.ListBox1->setCurrentRow(1);
        editor.form.CurListNameEdit->setText(QStringLiteral("Новый"));
        if (focusNamesBoxFirst)
            editor.form.ListBox1Enter();
        // SpeedButton1 moves the selected playlist up one row, and the selection follows it to row
        // 0.
        editor.form.SpeedButton1->click();
        QCOMPARE(editor.form.ListBox1->currentRow(), 0);
        QCOMPARE(editor.form.CurListNameEdit->text(), expected.first());
        QCOMPARE(editor.form.ListBox1->item(0)->text(), expected.first());
        editor.form.Button5->click();
    });

    QVERIFY(result);
    QCOMPARE(Names(*lists), expected);
}

// A mouse click gives the names box the focus before it changes the selection, so the
// displayed playlist's edits reach the working copy and the renamed entry is shown.
void TestPlaylistEditor::clickInNamesBoxWritesBackFirst()
{
    auto lists = MakeLists({{QStringLiteral("Первый"), {}}, {QStringLiteral("Второй"), {}}});
    Editor editor;

    editor.Edit(*lists, QString(), [&] {
        auto &form = editor.form;
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.CurListNameEdit->setFocus();
        form.CurListNameEdit->setText(QStringLiteral("Новый"));
        // 25 per cent is expected to reach the working copy as 0.25.
        form.VolumeEdit->setText(Localized(QStringLiteral("25")));
        const QRect second = form.ListBox1->visualItemRect(form.ListBox1->item(1));
        // The click point is the second item's centre in viewport coordinates, which is where
        // QListWidget takes mouse input.
        QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(form.ListBox1->currentRow(), 1);
        QCOMPARE(form.CurListNameEdit->text(), QStringLiteral("Второй"));
        QCOMPARE(form.ListBox1->item(0)->text(), QStringLiteral("Новый"));
        QCOMPARE(form.WorkingCopy().at(0).Vol, 0.25);
        form.Button6->click();
    });
}

void TestPlaylistEditor::deletingLastPlaylistSelectsFirst()
{
    auto lists = MakeLists(
        {{QStringLiteral("А"), {}, 0.5}, {QStringLiteral("Б"), {}}, {QStringLiteral("В"), {}}});
    Editor editor;

    editor.Edit(*lists, QString(), [&] {
        // Row 2 is the last one. After it is deleted, row 0 must be both current and selected.
        editor.form.ListBox1->setCurrentRow(2);
        editor.form.Button8->click();
        QCOMPARE(editor.form.ListBox1->count(), 2);
        QCOMPARE(editor.form.ListBox1->currentRow(), 0);
        QVERIFY(editor.form.ListBox1->item(0)->isSelected());
        QCOMPARE(editor.form.CurListNameEdit->text(), QStringLiteral("А"));
        // The 0.5 volume of "А" appears as slider position 500, since the slider counts
        // thousandths.
        QCOMPARE(editor.form.VolumeScroll->value(), 500);
        QCOMPARE(Names(editor.form.WorkingCopy()),
                 QStringList({QStringLiteral("А"), QStringLiteral("Б")}));
        editor.form.Button6->click();
    });
}

// position is vol in thousandths, rounded half to even and kept between 1 and 1000; text is
// position / 10 per cent; stored is position / 1000. For example, 0.1234 gives 123.4, which rounds
// to 123, shown as "12.3" and stored as 0.123.
void TestPlaylistEditor::volumeShownAndStored_data()
{
    QTest::addColumn<double>("vol");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("stored");
    QTest::newRow("0 raised to the lowest step") << 0.0 << 1 << QStringLiteral("0.1") << 0.001;
    QTest::newRow("0.1234 to the nearest step") << 0.1234 << 123 << QStringLiteral("12.3") << 0.123;
    // 0.0625 gives 62.5, and half to even picks 62 rather than 63.
    QTest::newRow("0.0625 half to even") << 0.0625 << 62 << QStringLiteral("6.2") << 0.062;
    QTest::newRow("0.125 exact") << 0.125 << 125 << QStringLiteral("12.5") << 0.125;
    QTest::newRow("0.4 whole percent") << 0.4 << 400 << QStringLiteral("40") << 0.4;
    QTest::newRow("1.5 limited to 100 %") << 1.5 << 1000 << QStringLiteral("100") << 1.0;
}

void TestPlaylistEditor::volumeShownAndStored()
{
    QFETCH(double, vol);
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(double, stored);
    auto lists = MakeLists({{QStringLiteral("Музыка"), {}, vol}});
    Editor editor;

    editor.Edit(*lists, QString(), [&] {
        QCOMPARE(editor.form.VolumeScroll->value(), position);
        QCOMPARE(editor.form.VolumeEdit->text(), Localized(text));
        editor.form.Button5->click();
    });

    // OK stores the value back from the displayed controls even though the test never touched
    // them, so rounding and limiting reach the caller.
    QCOMPARE(lists->at(0).Vol, stored);
}

void TestPlaylistEditor::typedVolumeIsStoredWithoutLimit()
{
    auto lists = MakeLists({{QStringLiteral("Громко"), {}}});
    Editor editor;

    editor.Edit(*lists, QString(), [&] {
        // A typed 150 is stored as 1.5, above the slider's 100 % cap.
        editor.form.VolumeEdit->setText(Localized(QStringLiteral("150")));
        editor.form.ListBox1Enter();
        QCOMPARE(editor.form.WorkingCopy().at(0).Vol, 1.5);
        // "12.75" is stored as 0.1275, keeping finer detail than the slider's step of 0.001.
        editor.form.VolumeEdit->setText(Localized(QStringLiteral("12.75")));
        editor.form.Button5->click();
    });

    QCOMPARE(lists->at(0).Vol, 0.1275);
}

// The file list and the name are written back before the volume is read; OK goes no
// further and the window stays open.
void TestPlaylistEditor::volumeThatIsNoNumberStopsOk()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("musiclists.bin"));
    auto lists = MakeLists({{QStringLiteral("Старое"), {}, 0.3}});
    Editor editor;
    // The answer is "Да", yet no question may be asked, because OK stops at the volume.
    editor.answer = true;

    bool leftOpen = false;
    const bool result = editor.Edit(
        *lists, file,
        [&] {
            editor.form.CurListNameEdit->setText(QStringLiteral("Новое"));
            editor.form.VolumeEdit->setText(QStringLiteral("громко"));
            editor.form.Button5->click();
            // The name was written back before the volume failed to parse; the volume keeps its
            // old 0.3.
            QCOMPARE(editor.form.WorkingCopy().at(0).name, QStringLiteral("Новое"));
            QCOMPARE(editor.form.WorkingCopy().at(0).Vol, 0.3);
        },
        &leftOpen);

    QVERIFY(leftOpen);
    QVERIFY(!result);
    QCOMPARE(editor.messages.size(), 1);
    // The message must quote the text that could not be read.
    QVERIFY(editor.messages.first().contains(QStringLiteral("громко")));
    QVERIFY(editor.questions.isEmpty());
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(lists->at(0).name, QStringLiteral("Старое"));
}

void TestPlaylistEditor::failedSaveKeepsWindowOpen()
{
    QTemporaryDir dir;
    // A file where the folder should be: the folder cannot be made, so the save fails.
    QFile blocker(dir.filePath(QStringLiteral("missing")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString file = dir.filePath(QStringLiteral("missing/musiclists.bin"));
    auto lists = MakeLists({{QStringLiteral("Старое"), {}}});
    Editor editor;
    editor.answer = true;

    bool leftOpen = false;
    const bool result = editor.Edit(
        *lists, file,
        [&] {
            editor.form.CurListNameEdit->setText(QStringLiteral("Новое"));
            // Button4's save fails here without any question: it shows one message, the changes
            // stay pending and the window stays up.
            editor.form.Button4->click();
            QVERIFY(editor.form.Changed());
            QVERIFY(editor.form.isVisible());
            // OK asks to save, and "Да" fails a second time. That gives two messages in all and
            // only one question.
            editor.form.Button5->click();
        },
        &leftOpen);

    QVERIFY(leftOpen);
    QVERIFY(!result);
    QCOMPARE(editor.messages.size(), 2);
    QCOMPARE(editor.questions, QStringList{QStringLiteral("Сохранить изменения?")});
    QCOMPARE(lists->at(0).name, QStringLiteral("Старое"));
}

void TestPlaylistEditor::manyFilesComeFromOneDialogInOrder()
{
    const QString first = QStringLiteral("/music/Утренние/c.mp3");
    const QString second = QStringLiteral("/music/Утренние/a.mp3");
    const QString third = QStringLiteral("/other/b.mp3");
    auto lists = MakeLists({{QStringLiteral("Есть"), {}}});
    Editor editor;
    editor.manyFilesToChoose = {first, second, third};

    editor.Edit(*lists, QString(), [&] {
        // Button15 adds a new playlist named after the first file's folder and selects it as row
        // 1. Files from other folders keep their place in the order.
        editor.form.Button15->click();
        QCOMPARE(editor.form.ListBox1->currentRow(), 1);
        QCOMPARE(editor.form.CurListNameEdit->text(), QStringLiteral("Утренние"));
        QCOMPARE(editor.form.fileslist->count(), 3);
        // A cancelled dialog adds nothing.
        editor.form.Button15->click();
        QCOMPARE(editor.form.ListBox1->count(), 2);
        editor.form.Button5->click();
    });

    // The same title is used for both dialogs, including the cancelled second one.
    const QString title = QStringLiteral("Выберите файлы (несколько — с Ctrl или Shift)");
    QCOMPARE(editor.fileTitles, QStringList(2, title));
    QCOMPARE(Names(*lists), QStringList({QStringLiteral("Есть"), QStringLiteral("Утренние")}));
    QCOMPARE(lists->at(1).mp3files, QStringList({first, second, third}));
    QCOMPARE(lists->at(1).Vol, 1.0);
}

void TestPlaylistEditor::addFolderByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("firstAddedFiles");
    QTest::addColumn<bool>("recordsFolder");
    QTest::addColumn<int>("readType");
    // Mode 0 takes only the folder's own MP3 files, so notes.txt and subfolders are left out. It
    // does not record the folder, so read type keeps the previous 7.
    QTest::newRow("0: the folder as one playlist")
        << 0 << QStringList{QStringLiteral("Корень")}
        << QStringList{QStringLiteral("a.mp3"), QStringLiteral("z.MP3")} << false << 7;
    // Modes 1 to 3 record the folder, with read type = mode - 1 (1 gives 0, 3 gives 2). "Empty"
    // holds no MP3, so it adds no playlist.
    QTest::newRow("1: each subfolder")
        << 1 << QStringList{QStringLiteral("Deep"), QStringLiteral("Sub1"), QStringLiteral("Sub2")}
        << QStringList{QStringLiteral("Sub1/Deep/c.mp3")} << true << 0;
    QTest::newRow("2: each file of the folder")
        << 2 << QStringList{QStringLiteral("a.mp3"), QStringLiteral("z.MP3")}
        << QStringList{QStringLiteral("a.mp3")} << true << 1;
    QTest::newRow("3: each file with subfolders")
        << 3
        << QStringList{QStringLiteral("c.mp3"), QStringLiteral("b.mp3"), QStringLiteral("d.mp3"),
                       QStringLiteral("a.mp3"), QStringLiteral("z.MP3")}
        << QStringList{QStringLiteral("Sub1/Deep/c.mp3")} << true << 2;
    // With no mode nothing is added and nothing recorded, but the chooser's history is still taken
    // over.
    QTest::newRow("no mode selected") << -1 << QStringList() << QStringList() << false << 7;
}

void TestPlaylistEditor::addFolderByMode()
{
    QFETCH(int, mode);
    QFETCH(QStringList, added);
    QFETCH(QStringList, firstAddedFiles);
    QFETCH(bool, recordsFolder);
    QFETCH(int, readType);
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Корень")) + QLatin1Char('/');
    for (const char *file : {"a.mp3", "z.MP3", "notes.txt", "Sub1/b.mp3", "Sub1/Deep/c.mp3",
                             "Sub2/d.mp3", "Empty/readme.txt"})
        TouchFile(root + QString::fromUtf8(file));
    auto lists = MakeLists({{QStringLiteral("Старый"), {}}});
    lists->FLastBigFolder = QStringLiteral("/prev/");
    lists->FLastBigFolderReadType = 7;
    lists->FLastBigFoldersList = {QStringLiteral("/prev/")};
    Editor editor;
    editor.folders.dir = root;
    editor.folders.mode = mode;

    editor.Edit(*lists, QString(), [&] {
        editor.form.Button16->click();
        // Adding from a folder leaves the selection on the existing first playlist.
        QCOMPARE(editor.form.ListBox1->currentRow(), 0);
        editor.form.Button5->click();
    });

    QCOMPARE(Names(*lists), QStringList{QStringLiteral("Старый")} + added);
    // Only the first added playlist's files are compared, as full paths under the root.
    if (!added.isEmpty()) {
        QStringList expectedFiles;
        for (const QString &file : firstAddedFiles)
            expectedFiles.append(root + file);
        QCOMPARE(lists->at(1).mp3files, expectedFiles);
    }
    QCOMPARE(lists->FLastBigFolder, recordsFolder ? root : QStringLiteral("/prev/"));
    QCOMPARE(lists->FLastBigFolderReadType, readType);
    QCOMPARE(lists->FLastBigFoldersList, QStringList({QStringLiteral("/prev/"), root}));
}

void TestPlaylistEditor::addFolderThatGivesNothingSaysSo_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    // Modes 0, 1 and 3 all reach the no-MP3 message even though "Empty" has a nested folder,
    // because it holds only text files.
    QTest::newRow("missing folder")
        << QStringLiteral("missing/") << 1 << QStringLiteral("не найден");
    QTest::newRow("no MP3 file, one playlist")
        << QStringLiteral("Empty/") << 0 << QStringLiteral("не найдено MP3");
    QTest::newRow("no MP3 file, each subfolder")
        << QStringLiteral("Empty/") << 1 << QStringLiteral("не найдено MP3");
    QTest::newRow("no MP3 file, each file")
        << QStringLiteral("Empty/") << 3 << QStringLiteral("не найдено MP3");
}

// A folder that gives no playlist is named in a message, and no empty playlist appears.
void TestPlaylistEditor::addFolderThatGivesNothingSaysSo()
{
    QFETCH(QString, folder);
    QFETCH(int, mode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    TouchFile(dir.filePath(QStringLiteral("Empty/readme.txt")));
    TouchFile(dir.filePath(QStringLiteral("Empty/Inner/notes.txt")));
    auto lists = MakeLists({{QStringLiteral("Старый"), {}}});
    Editor editor;
    editor.folders.dir = dir.path() + QLatin1Char('/') + folder;
    editor.folders.mode = mode;

    editor.Edit(*lists, QString(), [&] {
        editor.form.Button16->click();
        editor.form.Button6->click();
    });

    QCOMPARE(editor.messages.size(), 1);
    QVERIFY2(editor.messages.first().contains(message), qPrintable(editor.messages.first()));
    // The message must name the folder exactly as the chooser returned it.
    QVERIFY(editor.messages.first().contains(editor.folders.dir));
    // The original playlist is the only one left, so no empty playlist was added.
    QCOMPARE(editor.form.WorkingCopy().flistscount, 1);
}

// Told inside the editor while it shows, with nothing to answer; a message while it is hidden
// still comes, in a box, rather than into a bar nobody sees.
void TestPlaylistEditor::messagesShowInTheEditorsOwnBar()
{
    FakeFolderChooser folders;
    TMp3FilesListsForm form(&folders);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // ShowMessage is called straight on the form, which is a real instance, not an Editor with the
    // hooks replaced.
    form.ShowMessage(&form, QStringLiteral("Каталог \"/m/\" не найден."));
    QCOMPARE(form.Messages().Texts(), QStringList{QStringLiteral("Каталог \"/m/\" не найден.")});
    QVERIFY(form.findChildren<QMessageBox *>().isEmpty());
    form.hide();
    form.ShowMessage(&form, QStringLiteral("В каталоге \"/m/\" не найдено MP3-файлов."));
    QCOMPARE(form.Messages().Texts().size(), 1);
    // The bar keeps its single earlier text, and the message goes into one QMessageBox child of
    // the form.
    QCOMPARE(form.findChildren<QMessageBox *>().size(), 1);
}

void TestPlaylistEditor::emptyCollectionIgnoresFileEdits()
{
    TMp3FilesList lists;
    Editor editor;
    editor.filesToChoose = {QStringLiteral("/m/a.mp3")};

    const bool result = editor.Edit(lists, QString(), [&] {
        QCOMPARE(editor.form.ListBox1->count(), 0);
        QVERIFY(editor.form.ListBox1->selectedItems().isEmpty());
        QVERIFY(editor.form.CurListNameEdit->text().isEmpty());
        // Button1 puts the chosen file in the shown list, but with no playlist there is nowhere to
        // keep it.
        editor.form.Button1->click();
        QCOMPARE(editor.form.fileslist->count(), 1);
        editor.form.Button5->click();
    });

    QVERIFY(result);
    // OK still succeeds, and the caller gets zero playlists.
    QCOMPARE(lists.flistscount, 0);
}

void TestPlaylistEditor::deleteAllAsksFirst()
{
    auto lists = MakeLists({{QStringLiteral("А"), {}}, {QStringLiteral("Б"), {}}});
    Editor editor;

    editor.Edit(*lists, QString(), [&] {
        // Button9 asks through ConfirmLoss. With "Нет" both playlists stay.
        editor.form.Button9->click();
        QCOMPARE(editor.form.WorkingCopy().flistscount, 2);
        editor.answer = true;
        editor.form.Button9->click();
        QCOMPARE(editor.form.ListBox1->count(), 0);
        QVERIFY(editor.form.CurListNameEdit->text().isEmpty());
        editor.answer = false;
        // "Нет" to the save question still hands the now empty collection to the caller; it only
        // skips writing the file.
        editor.form.Button5->click();
    });

    QCOMPARE(editor.lossQuestions,
             QStringList({QStringLiteral("Очистить всё?"), QStringLiteral("Очистить всё?")}));
    QCOMPARE(editor.questions, QStringList{QStringLiteral("Сохранить изменения?")});
    QCOMPARE(lists->flistscount, 0);
}

void TestPlaylistEditor::fileButtonsEditDisplayedPlaylist()
{
    const QStringList files = {QStringLiteral("/m/1.mp3"), QStringLiteral("/m/2.mp3"),
                               QStringLiteral("/m/3.mp3")};
    auto lists = MakeLists({{QStringLiteral("Список"), files}});
    Editor editor;
    editor.filesToChoose = {QStringLiteral("/m/4.mp3")};

    editor.Edit(*lists, QString(), [&] {
        auto &form = editor.form;
        // SpeedButton2 and SpeedButton4 move the selected file up and down, and the selection
        // follows the moved file.
        form.fileslist->setCurrentRow(2);
        form.SpeedButton2->click(); // 1 3 2
        QCOMPARE(form.fileslist->currentRow(), 1);
        form.fileslist->setCurrentRow(0);
        form.SpeedButton4->click(); // 3 1 2
        QCOMPARE(form.fileslist->currentRow(), 1);
        // Removing row 1 with Button14 leaves row 0 current.
        form.Button14->click(); // 3 2
        QCOMPARE(form.fileslist->currentRow(), 0);
        // Button1 appends the chosen file at the end of the shown playlist.
        form.Button1->click(); // 3 2 4
        QCOMPARE(editor.fileTitles, QStringList{QStringLiteral("Выберите файл")});
        // Shown by name; the full path is the tip.
        QCOMPARE(form.fileslist->item(0)->text(), QStringLiteral("3.mp3"));
        QCOMPARE(form.fileslist->item(2)->text(), QStringLiteral("4.mp3"));
        QCOMPARE(form.fileslist->item(0)->toolTip(), files[2]);
        QCOMPARE(form.fileslist->item(2)->toolTip(), QStringLiteral("/m/4.mp3"));
        form.Button5->click();
    });

    // OK writes the edited order back, with full paths rather than the displayed names.
    QCOMPARE(lists->at(0).mp3files, QStringList({files[2], files[1], QStringLiteral("/m/4.mp3")}));
}

void TestPlaylistEditor::everyControlIsNamed()
{
    Editor editor;
    VERIFY_EVERY_CONTROL_NAMED(&editor.form);
}

void TestPlaylistEditor::opensTitledAboveItsCallerOnScreen_data()
{
    QTest::addColumn<QString>("title");
    // Both titles come from the form's own accessors, so the check follows whatever they return.
    QTest::newRow("music") << TMp3FilesListsForm::MusicTitle();
    QTest::newRow("backgrounds") << TMp3FilesListsForm::BackgroundsTitle();
    QTest::newRow("no title given") << QString();
}

void TestPlaylistEditor::opensTitledAboveItsCallerOnScreen()
{
    QFETCH(QString, title);
    QWidget mainWindow;
    mainWindow.show();
    FakeFolderChooser folders;
    TMp3FilesListsForm form(&folders, &mainWindow);
    auto lists = MakeLists({{QStringLiteral("А"), {QStringLiteral("/m/1.mp3")}}});
    QString shownTitle;
    QRect frame;
    const QWindow *above = nullptr;
    RunWhileOpen(
        form,
        [&] {
            // A null title uses the two-argument EditList, which must fall back to "Плейлисты".
            if (title.isNull())
                form.EditList(*lists, QString());
            else
                form.EditList(*lists, QString(), title);
        },
        [&] {
            shownTitle = form.windowTitle();
            frame = form.frameGeometry();
            // The transient parent is recorded while the form is open, since that is what stacks
            // it above the main window.
            above = form.windowHandle()->transientParent();
        });
    QCOMPARE(shownTitle, title.isNull() ? QStringLiteral("Плейлисты") : title);
    QVERIFY(mainWindow.screen()->availableGeometry().contains(frame));
    QCOMPARE(above, mainWindow.windowHandle());
}

// The folder chooser belongs to the main window, but opens above the editor that asks for it.
void TestPlaylistEditor::folderChooserOpensAboveTheEditor()
{
    QWidget mainWindow;
    mainWindow.show();
    TChooseFolderForm chooser(&mainWindow);
    TMp3FilesListsForm form(&chooser, &mainWindow);
    auto lists = MakeLists({});
    const QWindow *chooserAbove = nullptr;
    RunWhileOpen(
        form, [&] { form.EditList(*lists, QString()); },
        [&] {
            // Button16 opens the real chooser; reject closes it so the steps can finish.
            form.Button16->click();
            QVERIFY(chooser.isVisible());
            chooserAbove = chooser.windowHandle()->transientParent();
            chooser.reject();
        });
    QCOMPARE(chooserAbove, form.windowHandle());
    // The chooser's parent after the editor run must be the main window, as it was before.
    QCOMPARE(chooser.parentWidget(), &mainWindow);
}

// The real question opens and the click returns; "Да" later saves, and only then does the
// caller get the edited collection.
void TestPlaylistEditor::realQuestionAnswersAfterTheClick()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("musiclists.bin"));
    QWidget mainWindow;
    mainWindow.show();
    FakeFolderChooser folders;
    TMp3FilesListsForm form(&folders, &mainWindow);
    auto lists = MakeLists({{QStringLiteral("Старое"), {}}});
    int accepted = 0;
    // Here EditList is called without RunWhileOpen, and the test goes on while the form stays
    // open.
    form.EditList(*lists, file, [&accepted] { ++accepted; });
    form.CurListNameEdit->setText(QStringLiteral("Новое"));
    // OK opens a real QMessageBox as a child of the form. The click returns before any answer, so
    // nothing is accepted or copied yet.
    form.Button5->click();
    auto *question = form.findChild<QMessageBox *>();
    QVERIFY(question && question->isVisible());
    QCOMPARE(question->text(), QStringLiteral("Сохранить изменения?"));
    QVERIFY(form.isVisible());
    QCOMPARE(accepted, 0);
    QCOMPARE(lists->at(0).name, QStringLiteral("Старое"));
    // Clicking "Да" saves, runs the accept callback once, hides the form and copies the working
    // copy to the caller.
    question->button(QMessageBox::Yes)->click();
    QCOMPARE(accepted, 1);
    QVERIFY(!form.isVisible());
    QCOMPARE(Names(*lists), QStringList{QStringLiteral("Новое")});
    TMp3FilesList saved;
    saved.LoadFromFile(file);
    QCOMPARE(Names(saved), QStringList{QStringLiteral("Новое")});
}

// The editor is deleted while its question, or the folder chooser it opened, is up: nothing
// reaches the caller, and the chooser, which is not the editor's, lives on for the next use.
void TestPlaylistEditor::editorDeletedWhileItsDialogsAreOpen()
{
    QWidget mainWindow;
    mainWindow.show();
    TChooseFolderForm chooser(&mainWindow);
    auto lists = MakeLists({{QStringLiteral("Старое"), {}}});
    int accepted = 0;

    auto editor = std::make_unique<TMp3FilesListsForm>(&chooser, &mainWindow);
    editor->EditList(*lists, QString(), [&accepted] { ++accepted; });
    editor->CurListNameEdit->setText(QStringLiteral("Новое"));
    editor->Button5->click();
    // The question is a child of the editor, so destroying the editor must destroy it too, which
    // the QPointer detects.
    const QPointer<QMessageBox> question = editor->findChild<QMessageBox *>();
    QVERIFY(question && question->isVisible());
    editor.reset();
    QVERIFY(!question);

    editor = std::make_unique<TMp3FilesListsForm>(&chooser, &mainWindow);
    editor->EditList(*lists, QString(), [&accepted] { ++accepted; });
    editor->Button16->click();
    QVERIFY(chooser.isVisible());
    // While open, the chooser is reparented to the editor. On the editor's destruction it must
    // return to the main window and be hidden rather than be destroyed with it.
    QCOMPARE(chooser.parentWidget(), editor.get());
    editor.reset();
    QCOMPARE(chooser.parentWidget(), &mainWindow);
    QVERIFY(!chooser.isVisible());

    // Pending deleteLater requests are flushed so that any late accept would be counted before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(accepted, 0);
    QCOMPARE(Names(*lists), QStringList{QStringLiteral("Старое")});
}

QTEST_MAIN(TestPlaylistEditor)
#include "tst_playlisteditor.moc"
