/*
 * Tests the MP3 file dialogs against real QFileDialog widgets, using a temporary music folder that
 * initTestCase fills once for all tests. Each test opens a dialog through DialogHooks or
 * NewMp3FileDialog and reaches into its child widgets by object name ("treeView", "fileNameEdit",
 * "buttonBox"). Each test then checks what reaches the callback it passed in, or what the detail
 * view shows. DetailRows reads the view, and OpenFileDialog finds the window-modal dialog under a
 * parent. The second dialog in manyFilesInOneDialogInOrder depends on the folder chosen by the
 * first, so those steps must run in that order.
 */
#include "DialogTestSupport.h"

#include "playlists/ui/DialogHooks.h"
#include "playlists/ui/Mp3FileDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

namespace {

// The texts of the detail view's rows under the folder shown, by column.
QList<QStringList> DetailRows(QFileDialog &dialog)
{
    // With no child named "treeView" the result is empty, so the callers' size checks fail instead
    // of dereferencing null.
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QList<QStringList> rows;
    if (!details)
        return rows;
    const QAbstractItemModel *model = details->model();
    const QModelIndex root = details->rootIndex();
    // Only rows under the view's root index are read, which means entries of the folder shown and
    // not the whole model. Columns 0 to 3 hold name, size, type and date.
    for (int row = 0; row < model->rowCount(root); ++row) {
        QStringList texts;
        for (int column = 0; column < 4; ++column)
            texts << model->index(row, column, root).data().toString();
        rows << texts;
    }
    // Sorting makes the order independent of how the model loads and sorts. Latin names sort
    // before Cyrillic ones by UTF-16 code unit, so "a.mp3", "b.MP3", "c.mp3" come before
    // "Вложенная", which lands at index 3.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The file dialog on screen, opened window-modal by the call before.
QFileDialog *OpenFileDialog(QWidget *parent)
{
    // A null parent gives an empty list and so nullptr.
    const QList<QFileDialog *> dialogs =
        parent ? parent->findChildren<QFileDialog *>() : QList<QFileDialog *>();
    // The visibility check skips any earlier dialog that is still a hidden child of the same
    // window.
    for (QFileDialog *dialog : dialogs)
        if (dialog->isVisible() && dialog->windowModality() == Qt::WindowModal)
            return dialog;
    return nullptr;
}

} // namespace

class TestMp3FileDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // With an empty name this gives the "Утро/" folder with its trailing slash, which is why the
    // folder comparison later passes it through cleanPath.
    QString Music(const QString &name) const
    {
        return m_dir.filePath(QStringLiteral("Утро/") + name);
    }

private slots:
    void initTestCase()
    {
        // readme.txt is there to be hidden by the MP3 filter. "b.MP3" checks the upper-case
        // pattern. The nested file makes a folder row appear.
        for (const QString &name :
             {QStringLiteral("c.mp3"), QStringLiteral("a.mp3"), QStringLiteral("b.MP3"),
              QStringLiteral("readme.txt"), QStringLiteral("Вложенная/d.mp3")})
            TouchFile(Music(name));
    }

    // One real dialog gives many files in the order chosen, after the call has returned; the
    // next one opens where the user chose them, and a cancelled one gives nothing.
    void manyFilesInOneDialogInOrder()
    {
        QWidget window;
        window.show();
        QList<QStringList> chosen;
        StandardFilesChooser()(&window, QStringLiteral("Выберите файлы"),
                               [&chosen](const QStringList &files) { chosen << files; });
        QFileDialog *dialog = OpenFileDialog(&window);
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        // The first dialog opens at Mp3DialogFolder(); moving to the music folder then stands in
        // for the user navigating there.
        QCOMPARE(dialog->directory().absolutePath(), Mp3DialogFolder());
        dialog->setDirectory(Music(QString()));
        // The quoted, space-separated form is how QFileDialog takes several names. The typed order
        // c, a, b is the order expected in the callback, not an alphabetical one.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("\"c.mp3\" \"a.mp3\" \"b.MP3\""));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("Открыть"));
        // The chooser call has already returned, yet nothing has arrived: the callback runs only
        // on Open.
        QVERIFY(chosen.isEmpty());
        buttons->button(QDialogButtonBox::Open)->click();
        QCOMPARE(chosen, (QList<QStringList>{{Music(QStringLiteral("c.mp3")),
                                              Music(QStringLiteral("a.mp3")),
                                              Music(QStringLiteral("b.MP3"))}}));

        QStringList one;
        StandardFileChooser()(&window, QStringLiteral("Выберите файл"),
                              [&one](const QString &file) { one << file; });
        // QTRY keeps processing events until the new dialog is visible, instead of looking only
        // once.
        QTRY_VERIFY(OpenFileDialog(&window));
        dialog = OpenFileDialog(&window);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        // The second dialog must start in the folder the files were just taken from.
        QCOMPARE(dialog->directory().absolutePath(), QDir::cleanPath(Music(QString())));
        // A rejected dialog must not call the callback, so `one` stays empty.
        dialog->reject();
        QVERIFY(one.isEmpty());
    }

    // The window that opened the dialog is deleted while it is open: the dialog goes with
    // it and nothing is chosen.
    void dialogGoesWithItsWindow()
    {
        auto window = std::make_unique<QWidget>();
        window->show();
        int answers = 0;
        StandardFileChooser()(window.get(), QStringLiteral("Выберите файл"),
                              [&answers](const QString &) { ++answers; });
        // The QPointer turns null once the dialog object is destroyed, which lets the test see
        // that it went with its parent.
        const QPointer<QFileDialog> dialog = OpenFileDialog(window.get());
        QVERIFY(dialog);
        window.reset();
        QVERIFY(!dialog);
        // This flushes deleteLater requests, so an answer queued during teardown would be counted
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(answers, 0);
    }

    // MP3 files first, every file on request; the columns speak Russian, are wide enough for
    // their texts, and the dialog fits the screen.
    void russianColumnsThatFit()
    {
        // With a null parent the dialog is owned by the test and deleted at the end.
        QFileDialog *dialog = NewMp3FileDialog(nullptr, QStringLiteral("Выберите файл"), false);
        dialog->setDirectory(Music(QString()));
        dialog->show();
        QCOMPARE(dialog->nameFilters(), (QStringList{QStringLiteral("Файлы MP3 (*.mp3 *.MP3)"),
                                                     QStringLiteral("Все файлы (*)")}));
        // QFileDialog fills its model asynchronously, hence the polling. Four rows are a, b and c
        // plus the subfolder; readme.txt is filtered out.
        QTRY_COMPARE(DetailRows(*dialog).size(), 4);
        const QList<QStringList> rows = DetailRows(*dialog);
        QCOMPARE(rows.at(0).mid(0, 3), (QStringList{QStringLiteral("a.mp3"), QStringLiteral("0 Б"),
                                                    QStringLiteral("Звук MP3")}));
        QCOMPARE(rows.at(3).at(0), QStringLiteral("Вложенная"));
        QCOMPARE(rows.at(3).at(2), QStringLiteral("Папка"));
        // The date column must match the file's own modification time in day.month.year
        // hour:minute form.
        QCOMPARE(rows.at(0).at(3), QFileInfo(Music(QStringLiteral("a.mp3")))
                                       .lastModified()
                                       .toString(QStringLiteral("dd.MM.yyyy HH:mm")));

        auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        const QFontMetrics metrics = details->fontMetrics();
        // Column 0 (name) is left out. The strict "<" requires every size, type and date text to
        // fit without being cut.
        for (const QStringList &row : rows)
            for (int column = 1; column < 4; ++column)
                QVERIFY2(metrics.horizontalAdvance(row.at(column)) <
                             details->header()->sectionSize(column),
                         qPrintable(row.at(column)));
        QCOMPARE(details->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("Изменён"));

        // Selecting "Все файлы" adds readme.txt, giving 5 rows. After sorting it sits at index 3,
        // between "c.mp3" and "Вложенная".
        dialog->selectNameFilter(dialog->nameFilters().at(1));
        QTRY_COMPARE(DetailRows(*dialog).size(), 5);
        QCOMPARE(DetailRows(*dialog).at(3).mid(0, 3),
                 (QStringList{QStringLiteral("readme.txt"), QStringLiteral("0 Б"),
                              QStringLiteral("Файл TXT")}));
        // availableGeometry leaves out reserved areas such as panels, so the frame must fit in
        // what is actually usable.
        const QRect room = dialog->screen()->availableGeometry();
        QVERIFY(dialog->frameGeometry().width() <= room.width());
        QVERIFY(dialog->frameGeometry().height() <= room.height());
        delete dialog;
    }
};

// QTEST_MAIN builds the QApplication and runs the private slots in declaration order.
QTEST_MAIN(TestMp3FileDialog)
#include "tst_mp3filedialog.moc"
