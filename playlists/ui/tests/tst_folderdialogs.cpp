/*
 * Tests the folder chooser, the single shared folder browser returned by ChooseDirForm(), and the
 * window that rebuilds the music collection from its last folder. Each window opens without
 * blocking and answers through a callback. The helpers open a window through RunWhileOpen, run the
 * test's steps while it shows, and report whether an answer came. Tests swap in message, question
 * and browser hooks to capture what a window says or to answer for the user; some tests drive the
 * real QMessageBox instead. Update tests build folder trees in a QTemporaryDir and check both the
 * saved file and the caller's collection, which starts as a MusicCollection.
 */
#include "DialogTestSupport.h"
#include "shell/ui/tests/AccessibilityWalk.h"

#include "playlists/Mp3FilesList.h"
#include "playlists/ui/AutoMusicListsUpdateForm.h"
#include "playlists/ui/ChooseDirForm.h"
#include "playlists/ui/ChooseFolderForm.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWindow>
#include <memory>

namespace {

// Collects the playlist names in index order, from 0 to flistscount - 1, so that comparisons also
// check the order; an empty collection gives an empty list.
QStringList Names(const TMp3FilesList &lists)
{
    QStringList names;
    for (qint32 index = 0; index < lists.flistscount; ++index)
        names.append(lists.at(index).name);
    return names;
}

// Builds folder paths in the history's form, from `from` to `to` inclusive: (1, 19) gives 19
// entries, "/d1/" to "/d19/"; `from` greater than `to` gives none.
QStringList NumberedFolders(int from, int to)
{
    QStringList folders;
    for (int number = from; number <= to; ++number)
        folders.append(QStringLiteral("/d%1/").arg(number));
    return folders;
}

// A music collection with one playlist and a given folder history.
struct MusicCollection
{
    // Owned by value, so each test gets a fresh collection that is dropped at the end of its
    // scope.
    TMp3FilesList lists;
    explicit MusicCollection(const QStringList &history)
    {
        // One playlist, "Старый", holding one file; the tests compare against this name to prove
        // that a failed or cancelled update left the collection alone.
        lists.AddList(QStringLiteral("Старый"));
        lists.at(0).mp3files = {QStringLiteral("/old/1.mp3")};
        // The last folder "/old/" and read type 2 are the values that a cancelled or failed update
        // must keep; later tests compare against both.
        lists.FLastBigFolder = QStringLiteral("/old/");
        lists.FLastBigFolderReadType = 2;
        lists.FLastBigFoldersList = history;
        // Cleared after the setup, so that a true value seen later can only come from the code
        // under test.
        lists.FChanged = false;
    }
};

// Opens the chooser on `history` and runs `steps` in it; on OK `dir`, `extrtype` and
// `history` get what it answered. True when it answered.
bool ChooseFolder(TChooseFolderForm &form, QString &dir, qint32 &extrtype, QStringList &history,
                  const std::function<void()> &steps)
{
    // Stays false when the chooser closes without calling back, as after a cancel or a blank field
    // that RunWhileOpen closes.
    bool answered = false;
    RunWhileOpen(
        form,
        [&] {
            // The callback writes through references to the caller's variables; the steps click OK
            // synchronously, so it runs while those variables still exist.
            form.OpenFolder(nullptr, history,
                            [&](const QString &chosen, qint32 mode, const QStringList &prevdirs) {
                                answered = true;
                                dir = chosen;
                                extrtype = mode;
                                // History is replaced only on OK, so a cancelled chooser leaves
                                // the caller's history as it was.
                                history = prevdirs;
                            });
        },
        steps);
    return answered;
}

// Opens the browser at `typed` and runs `steps` in it; on OK `res` gets the folder. True when
// it answered.
bool ChooseDir(TChooseDirForm &form, QString &res, const QString &typed,
               const std::function<void()> &steps)
{
    // Stays false when the browser closes without answering.
    bool answered = false;
    RunWhileOpen(
        form,
        [&] {
            form.OpenDir(typed, nullptr, [&](const QString &chosen) {
                answered = true;
                res = chosen;
            });
        },
        steps);
    return answered;
}

// Opens the update window and runs `steps` in it; true once it has updated the collection.
bool CheckUpdate(TAutoMusicListsUpdateForm &form, TMp3FilesList &lists, const QString &file,
                 const std::function<void()> &steps, bool *leftOpen = nullptr)
{
    // Set only by the window's own callback, so a window that never rebuilds leaves it false.
    bool updated = false;
    // RunWhileOpen returns false at once when the window does not show after CheckUpdate; tests
    // without a usable folder rely on that.
    const bool open = RunWhileOpen(
        form, [&] { form.CheckUpdate(lists, file, [&updated] { updated = true; }); }, steps);
    // Optional, because only some tests care whether the window stayed open after the steps.
    if (leftOpen)
        *leftOpen = open;
    return updated;
}

} // namespace

// Each slot that ends in _data supplies the rows for the slot of the same name without the suffix;
// QTest runs that slot once per row.
class TestFolderDialogs : public QObject
{
    Q_OBJECT

private slots:
    void chooserStartsWithEachSubfolderMode();
    void chooserStartsInAFolderThatIsThere();
    void getFolderHistoryRules_data();
    void getFolderHistoryRules();
    void getFolderCancelChangesNothing();
    void typedFolderIsNotCompletedFromHistory();
    void changeButtonTakesBrowsedFolder();
    void dirBrowserReturnsFolderWithSeparator();
    void dirBrowserOpensAtTypedFolder_data();
    void dirBrowserOpensAtTypedFolder();
    void dirBrowserIsOneInstance();
    void checkUpdateWithoutUsableFolder_data();
    void checkUpdateWithoutUsableFolder();
    void checkUpdateRebuildsAndSaves();
    void checkUpdateCancelChangesNothing_data();
    void checkUpdateCancelChangesNothing();
    void everyControlIsNamed();
    void folderTreeOpensAboveTheChooser();
    void checkUpdateThatFindsNothingChangesNothing();
    void checkUpdateAsksBeforeDroppingPlaylists_data();
    void checkUpdateAsksBeforeDroppingPlaylists();
    void checkUpdateFailedSaveKeepsCollection();
    void checkUpdateAnswersThroughTheRealQuestion_data();
    void checkUpdateAnswersThroughTheRealQuestion();
    void chooserDeletedWhileTheTreeIsOpen();
};

// Four modes are offered; with no row picked, OK answers mode 1, and the starting value -5 proves
// that the answer set it.
void TestFolderDialogs::chooserStartsWithEachSubfolderMode()
{
    TChooseFolderForm form;
    QCOMPARE(form.ListBox1->count(), 4);
    QCOMPARE(form.ListBox1->item(2)->text(),
             QStringLiteral("Добавить каждый файл из этого каталога как отдельный плейлист"));
    QString dir;
    qint32 extrtype = -5;
    QStringList history;
    ChooseFolder(form, dir, extrtype, history, [&] {
        form.CommonFolderCombo->setEditText(QStringLiteral("/music/"));
        form.Button1->click();
    });
    QCOMPARE(extrtype, 1);
}

// Never an empty field: the folder chosen last, else an existing folder of the user's; what
// was typed last time stays.
void TestFolderDialogs::chooserStartsInAFolderThatIsThere()
{
    // Starts from an empty history: the field must hold an existing folder under the home folder,
    // ending with a separator. Button2 closes without an answer.
    TChooseFolderForm form;
    QString dir;
    qint32 extrtype = -1;
    QStringList history;
    QString shown;
    ChooseFolder(form, dir, extrtype, history, [&] {
        shown = form.CommonFolderCombo->currentText();
        form.Button2->click();
    });
    QVERIFY2(shown.endsWith(QLatin1Char('/')) && QFileInfo(shown).isDir(), qPrintable(shown));
    QVERIFY(shown.startsWith(QDir::homePath()));

    // The last history entry is the newest, so "/music/last/" is shown rather than "/a/".
    TChooseFolderForm withHistory;
    history = QStringList{QStringLiteral("/a/"), QStringLiteral("/music/last/")};
    ChooseFolder(withHistory, dir, extrtype, history, [&] {
        shown = withHistory.CommonFolderCombo->currentText();
        withHistory.CommonFolderCombo->setEditText(QStringLiteral("/typed/"));
        withHistory.Button2->click();
    });
    QCOMPARE(shown, QStringLiteral("/music/last/"));
    // The same form is opened again after a cancel; it shows the text typed in the previous
    // opening, not the history's entry.
    ChooseFolder(withHistory, dir, extrtype, history, [&] {
        shown = withHistory.CommonFolderCombo->currentText();
        withHistory.Button2->click();
    });
    QCOMPARE(shown, QStringLiteral("/typed/"));
}

// Each row gives the history offered, the text typed, whether the chooser answers, the folder it
// answers and the history that results.
void TestFolderDialogs::getFolderHistoryRules_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QStringList>("expectedHistory");

    // A typed folder without a separator comes back with '/' appended and is added as the newest
    // entry.
    QTest::newRow("separator appended")
        << QStringList() << QStringLiteral("/music/rock") << true << QStringLiteral("/music/rock/")
        << QStringList{QStringLiteral("/music/rock/")};
    QTest::newRow("trailing slash kept")
        << QStringList{QStringLiteral("/a/")} << QStringLiteral("/music/rock/") << true
        << QStringLiteral("/music/rock/")
        << QStringList{QStringLiteral("/a/"), QStringLiteral("/music/rock/")};
    // A trailing backslash already counts as a separator, so none is added.
    QTest::newRow("trailing backslash kept")
        << QStringList() << QStringLiteral("D:\\Music\\") << true << QStringLiteral("D:\\Music\\")
        << QStringList{QStringLiteral("D:\\Music\\")};
    // The match is case-insensitive: "/music/rock" equals "/Music/Rock/", so the history keeps its
    // old spelling and order, while the answer keeps what was typed, plus the separator.
    QTest::newRow("same folder in other case not repeated")
        << QStringList{QStringLiteral("/Music/Rock/"), QStringLiteral("/b/")}
        << QStringLiteral("/music/rock") << true << QStringLiteral("/music/rock/")
        << QStringList{QStringLiteral("/Music/Rock/"), QStringLiteral("/b/")};
    // 19 entries plus the new one make 20, and all of them stay.
    QTest::newRow("20 folders kept") << NumberedFolders(1, 19) << QStringLiteral("/d20") << true
                                     << QStringLiteral("/d20/") << NumberedFolders(1, 20);
    // 20 entries, "/d0/" to "/d19/", plus "/d20/" would make 21; the oldest, "/d0/" at the front,
    // is dropped, leaving "/d1/" to "/d20/".
    QTest::newRow("21st drops the oldest")
        << NumberedFolders(0, 19) << QStringLiteral("/d20") << true << QStringLiteral("/d20/")
        << NumberedFolders(1, 20);
    // A blank field is answered in the dialog, which stays open; leaving it is a cancel.
    QTest::newRow("blank") << QStringList{QStringLiteral("/a/")} << QStringLiteral(" \t ") << false
                           << QString() << QStringList{QStringLiteral("/a/")};
}

// Row 3 is picked before OK, so an answer must carry mode 3; the starting value 42 shows that no
// answer came. The combo is also checked to list the history in the order given.
void TestFolderDialogs::getFolderHistoryRules()
{
    QFETCH(QStringList, history);
    QFETCH(QString, typed);
    QFETCH(bool, result);
    QFETCH(QString, dir);
    QFETCH(QStringList, expectedHistory);
    TChooseFolderForm form;
    QStringList messages;
    // Captures messages instead of showing them, so a blank field's warning can be compared and
    // does not block the test.
    form.ShowMessage = [&](QWidget *, const QString &text) { messages.append(text); };
    const QStringList offered = history;
    QString chosen;
    qint32 extrtype = 42;

    const bool accepted = ChooseFolder(form, chosen, extrtype, history, [&] {
        QCOMPARE(form.CommonFolderCombo->count(), offered.size());
        if (!offered.isEmpty())
            QCOMPARE(form.CommonFolderCombo->itemText(0), offered.first());
        form.ListBox1->setCurrentRow(3);
        form.CommonFolderCombo->setEditText(typed);
        form.Button1->click();
    });

    QCOMPARE(accepted, result);
    QCOMPARE(chosen, dir);
    QCOMPARE(history, expectedHistory);
    QCOMPARE(extrtype, result ? 3 : 42);
    // Only the blank row warns, and then with exactly one message.
    QCOMPARE(messages, result ? QStringList() : QStringList{QStringLiteral("Укажите каталог.")});
}

// Typing a folder that begins an older one of the history keeps what was typed.
void TestFolderDialogs::typedFolderIsNotCompletedFromHistory()
{
    // Types with real key clicks, so any completion the combo applies while typing acts on the
    // text; the window must be active first, because key clicks go to the focused field.
    TChooseFolderForm form;
    QStringList history{QStringLiteral("/music/fold/empty/")};
    QString dir;
    qint32 extrtype = -1;
    ChooseFolder(form, dir, extrtype, history, [&] {
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.CommonFolderCombo->setEditText(QString());
        form.CommonFolderCombo->lineEdit()->setFocus();
        QTest::keyClicks(form.CommonFolderCombo->lineEdit(), QStringLiteral("/music/fold"));
        form.Button1->click();
    });
    // The history holds "/music/fold/empty/", yet the answer is what was typed, plus the
    // separator.
    QCOMPARE(dir, QStringLiteral("/music/fold/"));
}

// Button2 cancels: the "stale" folder, mode 42 and the history all stay as set before the chooser
// opened.
void TestFolderDialogs::getFolderCancelChangesNothing()
{
    TChooseFolderForm form;
    QStringList history{QStringLiteral("/a/")};
    QString dir = QStringLiteral("stale");
    qint32 extrtype = 42;
    const bool accepted = ChooseFolder(form, dir, extrtype, history, [&] {
        form.CommonFolderCombo->setEditText(QStringLiteral("/new/"));
        form.Button2->click();
    });
    QVERIFY(!accepted);
    QCOMPARE(dir, QStringLiteral("stale"));
    QCOMPARE(extrtype, 42);
    QCOMPARE(history, QStringList{QStringLiteral("/a/")});
}

// The browser hook is replaced by one that answers synchronously, so the field's new text can be
// checked before OK.
void TestFolderDialogs::changeButtonTakesBrowsedFolder()
{
    TChooseFolderForm form;
    QStringList typedAtBrowse;
    form.ChooseDir = [&](const QString &typed, const std::function<void(const QString &)> &chosen) {
        typedAtBrowse << typed;
        chosen(QStringLiteral("/browsed/folder/"));
    };
    QStringList history;
    QString dir;
    qint32 extrtype = -1;
    ChooseFolder(form, dir, extrtype, history, [&] {
        form.CommonFolderCombo->setEditText(QStringLiteral("/home/typed"));
        form.Button10->click();
        // The browser is opened at what the field holds.
        QCOMPARE(typedAtBrowse, QStringList{QStringLiteral("/home/typed")});
        // The browsed folder replaces the typed text in the field and is what OK then answers.
        QCOMPARE(form.CommonFolderCombo->currentText(), QStringLiteral("/browsed/folder/"));
        form.Button1->click();
    });
    QCOMPARE(dir, QStringLiteral("/browsed/folder/"));

    // A browser closed without OK leaves the typed folder alone.
    form.ChooseDir = [](const QString &, const std::function<void(const QString &)> &) {};
    ChooseFolder(form, dir, extrtype, history, [&] {
        form.CommonFolderCombo->setEditText(QStringLiteral("/typed/"));
        form.Button10->click();
        form.Button1->click();
    });
    QCOMPARE(dir, QStringLiteral("/typed/"));
}

// A Cyrillic folder name checks that non-ASCII paths survive the round trip.
void TestFolderDialogs::dirBrowserReturnsFolderWithSeparator()
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("Музыка"));
    QDir().mkpath(folder);
    TChooseDirForm form;
    QString res;
    const bool accepted = ChooseDir(form, res, QString(), [&] {
        // The drive combo starts with the file system root.
        QCOMPARE(form.DriveComboBox1->itemText(0), QDir::rootPath());
        form.SetCurrentFolder(folder);
        QCOMPARE(form.Label1->toolTip(), folder);
        // SpeedButton1 is the browser's OK; the answer carries a separator that the chosen folder
        // lacked.
        form.SpeedButton1->click();
    });
    QVERIFY(accepted);
    QCOMPARE(res, folder + QLatin1Char('/'));
}

// The typed path is relative to the test's temporary folder unless it is blank or starts with '/';
// "~" in the expected column stands for the home folder.
void TestFolderDialogs::dirBrowserOpensAtTypedFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opensAt");
    QTest::newRow("a folder") << QStringLiteral("Музыка/Утро") << QStringLiteral("Музыка/Утро");
    // "Вечер" does not exist, so the browser falls back to its nearest existing parent.
    QTest::newRow("a folder not there: its parent")
        << QStringLiteral("Музыка/Вечер/") << QStringLiteral("Музыка");
    QTest::newRow("blank: home") << QString() << QStringLiteral("~");
    // None of the path exists, so the fallback climbs all the way to "/".
    QTest::newRow("nothing of it there: the root")
        << QStringLiteral("/nesvara-no-such-folder/x") << QStringLiteral("/");
}

// The browser opens where the user was: at the typed folder, or as near to it as exists,
// and OK at once takes that folder. Each opening starts again from what is typed.
void TestFolderDialogs::dirBrowserOpensAtTypedFolder()
{
    // The "Музыка/Утро" folder is made for every row, so only rows naming absent folders fall
    // back.
    QFETCH(QString, typed);
    QFETCH(QString, opensAt);
    QTemporaryDir tmp;
    QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("Музыка/Утро")));
    // Resolves "~" to the home folder, keeps absolute paths, and puts relative ones under the
    // temporary folder, cleaned of trailing separators.
    const auto absolute = [&](const QString &path) {
        if (path == QLatin1String("~"))
            return QDir::homePath();
        return path.startsWith(QLatin1Char('/')) ? path : QDir::cleanPath(tmp.filePath(path));
    };
    const QString expected = absolute(opensAt);
    TChooseDirForm form;
    QString res;
    bool accepted = false;
    // Opens the same form twice. The first opening moves to the root before OK, so the second
    // proves that each opening starts again from the typed text, not from where the last one
    // ended.
    for (int opening = 0; opening < 2; ++opening) {
        // A blank text is passed as it is; resolving it would turn it into the temporary folder's
        // path.
        accepted = ChooseDir(form, res, typed.isEmpty() ? typed : absolute(typed), [&] {
            QCOMPARE(form.CurrentFolder(), expected);
            QCOMPARE(form.Label1->toolTip(), expected);
            QVERIFY(expected.startsWith(form.DriveComboBox1->currentText()));
            // The tree is opened down to it and shows it, once its folders have loaded.
            QTreeView *tree = form.DirectoryListBox1;
            // At the root there is nothing to scroll to. Otherwise QTRY_VERIFY retries, because
            // the tree loads its folders asynchronously and the current index becomes visible only
            // after that.
            if (tree->currentIndex() != tree->rootIndex())
                QTRY_VERIFY(
                    tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
            if (opening == 0)
                form.SetCurrentFolder(QDir::rootPath());
            form.SpeedButton1->click();
        });
        QVERIFY(accepted);
    }
    // The root path already ends with '/', so nothing is appended; any other folder gets one, for
    // example ".../Музыка/" for ".../Музыка".
    QCOMPARE(res, expected == QDir::rootPath() ? expected : expected + QLatin1Char('/'));
}

// Every call gives the same browser, which the later tree tests also depend on.
void TestFolderDialogs::dirBrowserIsOneInstance()
{
    TChooseDirForm *first = ChooseDirForm();
    QVERIFY(first);
    QCOMPARE(ChooseDirForm(), first);
}

void TestFolderDialogs::checkUpdateWithoutUsableFolder_data()
{
    QTest::addColumn<bool>("withHistory");
    QTest::newRow("empty history") << false;
    QTest::newRow("last folder removed, older one exists") << true;
}

// In both rows the last folder cannot be used: the history is empty, or its newest entry "removed"
// was never made, while the older tmp entry exists. The window must then not show, warn once, and
// leave the collection, its flag and the file untouched.
void TestFolderDialogs::checkUpdateWithoutUsableFolder()
{
    QFETCH(bool, withHistory);
    QTemporaryDir tmp;
    const QString removed = tmp.filePath(QStringLiteral("removed")) + QLatin1Char('/');
    MusicCollection music(withHistory ? QStringList{tmp.path() + QLatin1Char('/'), removed}
                                      : QStringList());
    const QString file = tmp.filePath(QStringLiteral("musiclists.bin"));
    TAutoMusicListsUpdateForm form;
    QStringList messages;
    form.ShowMessage = [&](QWidget *, const QString &text) { messages.append(text); };

    bool shown = true;
    const bool result = CheckUpdate(
        form, music.lists, file, [] {}, &shown);

    QVERIFY(!result);
    QVERIFY(!shown);
    QCOMPARE(messages, QStringList{QStringLiteral("Не найден последний каталог!")});
    QCOMPARE(Names(music.lists), QStringList{QStringLiteral("Старый")});
    QVERIFY(!music.lists.FChanged);
    QVERIFY(!QFileInfo::exists(file));
}

// Only "Sub1", "Sub1/Deep" and "Sub2" hold MP3 files; the loose file in the root and "Empty" yield
// no playlist. "Deep" becomes a playlist of its own, holding just c.mp3.
void TestFolderDialogs::checkUpdateRebuildsAndSaves()
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("Музыка")) + QLatin1Char('/');
    for (const char *file :
         {"loose.mp3", "Sub1/b.mp3", "Sub1/Deep/c.mp3", "Sub2/d.mp3", "Empty/readme.txt"})
        TouchFile(root + QString::fromUtf8(file));
    const QStringList history{tmp.path() + QLatin1Char('/'), root};
    MusicCollection music(history);
    const QString file = tmp.filePath(QStringLiteral("musiclists.bin"));
    TAutoMusicListsUpdateForm form;
    QStringList messages;
    form.ShowMessage = [&](QWidget *, const QString &text) { messages.append(text); };
    QStringList questions;
    // Records each question and answers yes at once, standing in for the user.
    form.ConfirmLoss = [&](QWidget *, const QString &question,
                           const std::function<void(bool)> &answered) {
        questions.append(question);
        answered(true);
    };

    const bool result = CheckUpdate(form, music.lists, file, [&] {
        // The label's zero-width spaces (U+200B) are removed before the comparison, so only the
        // visible path is compared.
        QCOMPARE(form.Label3->text().remove(QChar(0x200B)), root);
        form.Button1->click();
    });

    QVERIFY(result);
    QVERIFY(messages.isEmpty());
    // "Старый" is not among the new names, so 1 of the 1 playlists would go.
    QCOMPARE(questions,
             QStringList{QStringLiteral("Будет удалено плейлистов: 1 из 1. Продолжить?")});
    // Reloaded from disk, which checks the saved file itself and not only the collection in
    // memory.
    TMp3FilesList saved;
    saved.LoadFromFile(file);
    const QStringList expected{QStringLiteral("Deep"), QStringLiteral("Sub1"),
                               QStringLiteral("Sub2")};
    QCOMPARE(Names(saved), expected);
    QCOMPARE(saved.at(0).mp3files, QStringList{root + QStringLiteral("Sub1/Deep/c.mp3")});
    QCOMPARE(saved.FLastBigFolder, root);
    // Read type 0 replaces the old 2 after the rebuild, and the history is kept exactly as it was.
    QCOMPARE(saved.FLastBigFolderReadType, 0);
    QCOMPARE(saved.FLastBigFoldersList, history);
    QCOMPARE(Names(music.lists), expected);
    QCOMPARE(music.lists.FLastBigFolder, root);
    QCOMPARE(music.lists.FLastBigFolderReadType, 0);
    QCOMPARE(music.lists.FLastBigFoldersList, history);
}

void TestFolderDialogs::checkUpdateCancelChangesNothing_data()
{
    // Key 0 means clicking Button2 instead of pressing a key.
    QTest::addColumn<int>("key");
    QTest::newRow("Отмена") << 0;
    // The update erases the playlists, so Enter is no yes to it.
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

// Every row must close the window without rebuilding, keeping the old playlist and read type 2 and
// writing no file.
void TestFolderDialogs::checkUpdateCancelChangesNothing()
{
    QFETCH(int, key);
    QTemporaryDir tmp;
    TouchFile(tmp.filePath(QStringLiteral("Sub/a.mp3")));
    MusicCollection music({tmp.path() + QLatin1Char('/')});
    const QString file = tmp.filePath(QStringLiteral("musiclists.bin"));
    TAutoMusicListsUpdateForm form;

    bool leftOpen = true;
    const bool result = CheckUpdate(
        form, music.lists, file,
        [&] {
            if (key == 0)
                form.Button2->click();
            else
                QTest::keyClick(form.focusWidget() ? form.focusWidget() : &form, Qt::Key(key));
        },
        &leftOpen);

    QVERIFY(!leftOpen);
    QVERIFY(!result);
    QCOMPARE(Names(music.lists), QStringList{QStringLiteral("Старый")});
    QCOMPARE(music.lists.FLastBigFolderReadType, 2);
    QVERIFY(!QFileInfo::exists(file));
}

// Checks the chooser, the shared browser and the update window.
void TestFolderDialogs::everyControlIsNamed()
{
    TChooseFolderForm chooser;
    VERIFY_EVERY_CONTROL_NAMED(&chooser);
    VERIFY_EVERY_CONTROL_NAMED(ChooseDirForm());
    TAutoMusicListsUpdateForm update;
    VERIFY_EVERY_CONTROL_NAMED(&update);
}

// "Обзор…" opens the real folder tree: it belongs to the chooser while it shows, so the
// window manager keeps it above the chooser; afterwards it belongs to no window again.
void TestFolderDialogs::folderTreeOpensAboveTheChooser()
{
    // A shown main window gives the chooser a transient parent, which is checked first.
    QWidget mainWindow;
    mainWindow.show();
    TChooseFolderForm chooser(&mainWindow);
    QStringList history;
    QString dir;
    qint32 extrtype = -1;
    const QWidget *treeParent = nullptr;
    const QWindow *treeAbove = nullptr;
    Qt::WindowModality treeModality = Qt::NonModal;
    // The tree's parent, transient parent and modality are recorded inside the steps and compared
    // after they finish, so that a failed comparison cannot leave the tree or the chooser open.
    ChooseFolder(chooser, dir, extrtype, history, [&] {
        QCOMPARE(chooser.windowHandle()->transientParent(), mainWindow.windowHandle());
        chooser.Button10->click();
        TChooseDirForm *tree = ChooseDirForm();
        QVERIFY(tree->isVisible());
        treeParent = tree->parentWidget();
        treeAbove = tree->windowHandle() ? tree->windowHandle()->transientParent() : nullptr;
        // The modality counts only if the tree is the application's modal window; otherwise
        // NonModal is recorded and the check below fails.
        treeModality = QGuiApplication::modalWindow() == tree->windowHandle()
                           ? tree->windowModality()
                           : Qt::NonModal;
        tree->reject();
        chooser.reject();
    });
    QCOMPARE(treeParent, &chooser);
    QCOMPARE(treeAbove, chooser.windowHandle());
    QCOMPARE(treeModality, Qt::WindowModal);
    // Once closed, the shared browser belongs to no window again.
    QCOMPARE(ChooseDirForm()->parentWidget(), nullptr);
}

// A last folder without subfolders of MP3 files would leave no music at all.
void TestFolderDialogs::checkUpdateThatFindsNothingChangesNothing()
{
    // The only MP3 file lies directly in the last folder and "Empty" holds none, so there are no
    // subfolders to build from. The result is one warning and no change.
    QTemporaryDir tmp;
    TouchFile(tmp.filePath(QStringLiteral("loose.mp3")));
    TouchFile(tmp.filePath(QStringLiteral("Empty/readme.txt")));
    MusicCollection music({tmp.path() + QLatin1Char('/')});
    const QString file = tmp.filePath(QStringLiteral("musiclists.bin"));
    TAutoMusicListsUpdateForm form;
    QStringList messages;
    form.ShowMessage = [&](QWidget *, const QString &text) { messages.append(text); };

    const bool result = CheckUpdate(form, music.lists, file, [&] { form.Button1->click(); });

    QVERIFY(!result);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(QStringLiteral("нет подкаталогов с MP3-файлами")));
    QCOMPARE(Names(music.lists), QStringList{QStringLiteral("Старый")});
    QVERIFY(!QFileInfo::exists(file));
}

void TestFolderDialogs::checkUpdateAsksBeforeDroppingPlaylists_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes rebuilds") << true;
    QTest::newRow("no keeps the old playlists") << false;
}

// "Старый" and "Новый" each hold one MP3 file, and two more playlists are added, making 3. A
// rebuild gives "Новый" and "Старый", so 2 of 3 would go.
void TestFolderDialogs::checkUpdateAsksBeforeDroppingPlaylists()
{
    QFETCH(bool, answer);
    QTemporaryDir tmp;
    TouchFile(tmp.filePath(QStringLiteral("Старый/a.mp3")));
    TouchFile(tmp.filePath(QStringLiteral("Новый/b.mp3")));
    MusicCollection music({tmp.path() + QLatin1Char('/')});
    music.lists.AddList(QStringLiteral("Ушедший 1"));
    music.lists.AddList(QStringLiteral("Ушедший 2"));
    const QString file = tmp.filePath(QStringLiteral("musiclists.bin"));
    TAutoMusicListsUpdateForm form;
    QStringList questions;
    form.ConfirmLoss = [&](QWidget *, const QString &question,
                           const std::function<void(bool)> &answered) {
        questions.append(question);
        answered(answer);
    };

    const bool result = CheckUpdate(form, music.lists, file, [&] { form.Button1->click(); });

    // "Старый" comes back from its subfolder; the two others would go.
    QCOMPARE(questions,
             QStringList{QStringLiteral("Будет удалено плейлистов: 2 из 3. Продолжить?")});
    // Yes rebuilds and saves, leaving 2 playlists; no writes nothing and keeps all 3.
    QCOMPARE(result, answer);
    QCOMPARE(QFileInfo::exists(file), answer);
    QCOMPARE(music.lists.flistscount, answer ? 2 : 3);
}

// The rebuilt collection replaces the caller's only once it is on disk.
void TestFolderDialogs::checkUpdateFailedSaveKeepsCollection()
{
    // The ConfirmLoss hook says yes, so the run goes on to the save, which fails.
    QTemporaryDir tmp;
    TouchFile(tmp.filePath(QStringLiteral("Sub/a.mp3")));
    MusicCollection music({tmp.path() + QLatin1Char('/')});
    // A file where the folder should be: the folder cannot be made, so the save fails.
    TouchFile(tmp.filePath(QStringLiteral("missing")));
    const QString file = tmp.filePath(QStringLiteral("missing/musiclists.bin"));
    TAutoMusicListsUpdateForm form;
    QStringList messages;
    form.ShowMessage = [&](QWidget *, const QString &text) { messages.append(text); };
    form.ConfirmLoss = [](QWidget *, const QString &, const std::function<void(bool)> &answered) {
        answered(true);
    };

    const bool result = CheckUpdate(form, music.lists, file, [&] { form.Button1->click(); });

    QVERIFY(!result);
    QCOMPARE(messages.size(), 1);
    // The one message names the file that could not be saved.
    QVERIFY(messages.first().contains(QStringLiteral("musiclists.bin")));
    QCOMPARE(Names(music.lists), QStringList{QStringLiteral("Старый")});
    // The last folder and read type stay "/old/" and 2; none of the rebuild reached the caller.
    QCOMPARE(music.lists.FLastBigFolder, QStringLiteral("/old/"));
    QCOMPARE(music.lists.FLastBigFolderReadType, 2);
}

void TestFolderDialogs::checkUpdateAnswersThroughTheRealQuestion_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("Да rebuilds") << "yes";
    QTest::newRow("Нет keeps the old playlists") << "no";
    QTest::newRow("the window goes while asking") << "delete";
}

// The question before playlists go opens after OK and answers later; a window deleted while
// it is open takes the question with it and changes nothing.
void TestFolderDialogs::checkUpdateAnswersThroughTheRealQuestion()
{
    // Uses a real QMessageBox, found as the form's child, instead of a hook.
    QFETCH(QString, then);
    QTemporaryDir tmp;
    TouchFile(tmp.filePath(QStringLiteral("Новый/b.mp3")));
    MusicCollection music({tmp.path() + QLatin1Char('/')});
    const QString file = tmp.filePath(QStringLiteral("musiclists.bin"));
    QWidget mainWindow;
    mainWindow.show();
    // Held by unique_ptr, so the "delete" row can destroy the form while the question is still
    // open.
    auto form = std::make_unique<TAutoMusicListsUpdateForm>(&mainWindow);
    int updates = 0;
    form->CheckUpdate(music.lists, file, [&updates] { ++updates; });
    QVERIFY(form->isVisible());
    form->Button1->click();
    const QPointer<QMessageBox> question = form->findChild<QMessageBox *>();
    QVERIFY(question && question->isVisible());
    QCOMPARE(question->text(), QStringLiteral("Будет удалено плейлистов: 1 из 1. Продолжить?"));
    // No is the default button, so Enter alone does not drop playlists.
    QCOMPARE(question->defaultButton(), question->button(QMessageBox::No));
    // Nothing is rebuilt before the question is answered.
    QCOMPARE(updates, 0);
    if (then == QLatin1String("delete")) {
        // Destroying the form destroys the question too, which the QPointer then shows as null.
        // Deferred deletions are then run, so any work they trigger happens before the checks
        // below.
        form.reset();
        QVERIFY(!question);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
        question->button(then == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No)
            ->click();
    }
    const bool rebuilt = then == QLatin1String("yes");
    QCOMPARE(updates, rebuilt ? 1 : 0);
    QCOMPARE(QFileInfo::exists(file), rebuilt);
    QCOMPARE(Names(music.lists), rebuilt ? QStringList{QStringLiteral("Новый")}
                                         : QStringList{QStringLiteral("Старый")});
}

// The folder tree is the program's one browser: a chooser deleted while the tree is open
// above it gives the tree back, closed, and is never answered.
void TestFolderDialogs::chooserDeletedWhileTheTreeIsOpen()
{
    // The main window makes the chooser a real child window, as in the application.
    QWidget mainWindow;
    mainWindow.show();
    auto chooser = std::make_unique<TChooseFolderForm>(&mainWindow);
    int answers = 0;
    chooser->OpenFolder(nullptr, {},
                        [&answers](const QString &, qint32, const QStringList &) { ++answers; });
    chooser->CommonFolderCombo->setEditText(QDir::homePath());
    chooser->Button10->click();
    TChooseDirForm *tree = ChooseDirForm();
    QVERIFY(tree->isVisible());
    // While open, the tree belongs to the chooser that opened it.
    QCOMPARE(tree->parentWidget(), chooser.get());
    // Deleting the chooser must hand back the same tree, unparented and hidden.
    chooser.reset();
    QCOMPARE(ChooseDirForm(), tree);
    QCOMPARE(tree->parentWidget(), nullptr);
    QVERIFY(!tree->isVisible());
    // Runs the pending deferred deletions before checking that the deleted chooser never answered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(answers, 0);
    // It opens again for the next chooser.
    TChooseFolderForm next(&mainWindow);
    next.OpenFolder(nullptr, {}, [](const QString &, qint32, const QStringList &) {});
    next.Button10->click();
    QVERIFY(tree->isVisible());
    tree->reject();
    next.reject();
}

QTEST_MAIN(TestFolderDialogs)
#include "tst_folderdialogs.moc"
