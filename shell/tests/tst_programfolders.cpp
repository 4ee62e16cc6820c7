/*
 * Checks how ResolveProgramFolders picks the options, data and library folders from a
 * ProgramLocation whose folders all lie in a fresh temporary tree. Each test creates only the
 * Sounds folders it needs before resolving. When the location is portable, the tests expect every
 * folder beside the executable. When it is installed, they expect options and data under the XDG
 * homes, and the user's data folder to be searched before the installed library. Further tests
 * cover MakeFolderFor and the folders that SetProgramFolders makes visible to later accessors.
 */
#include "shell/Errors.h"
#include "shell/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Mounts `dir` over itself read-only, which binds root too; false where mounting is not
// allowed.
bool makeReadOnly(const QString &dir)
{
    // The bind is made first and then remounted read-only. If the bind fails, the remount is never
    // tried.
    return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), dir, dir}) == 0 &&
           QProcess::execute(QStringLiteral("mount"),
                             {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), dir, dir}) ==
               0;
}

void unmount(const QString &dir)
{
    QProcess::execute(QStringLiteral("umount"), {dir});
}

} // namespace

class TestProgramFolders : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_root; // ends with "/"

    // Creates the folder under the temporary root, with every parent. It ends the whole run if
    // that fails, since every later expectation assumes the tree exists. The returned path has no
    // trailing slash.
    QString mk(const QString &relative)
    {
        const QString path = m_root + relative;
        if (!QDir().mkpath(path))
            qFatal("cannot create %s", qPrintable(path));
        return path;
    }

    // The input folders carry no trailing slash, while the resolved folders the tests expect do,
    // e.g. "usr/bin" is expected back as "usr/bin/".
    ProgramLocation location(bool portableSwitch = false)
    {
        ProgramLocation where;
        where.executableDir = m_root + QStringLiteral("usr/bin");
        where.portableSwitch = portableSwitch;
        where.configHome = m_root + QStringLiteral("home/.config");
        where.dataHome = m_root + QStringLiteral("home/.local/share");
        where.builtForDataDir = m_root + QStringLiteral("opt/share/nesvara");
        return where;
    }

private slots:
    void init()
    {
        // init runs before each test function, so each test gets an empty tree and the previous
        // one is removed when the pointer is replaced.
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_root = m_tmp->path() + QLatin1Char('/');
        // The executable folder exists in every test; all other folders exist only where a test
        // creates them.
        mk(QStringLiteral("usr/bin"));
    }

    void aWritableFolderWithItsOwnSoundsIsPortable()
    {
        mk(QStringLiteral("usr/bin/Sounds"));
        // The shared library has Sounds too, yet the executable's own Sounds is expected to
        // decide.
        mk(QStringLiteral("usr/share/nesvara/Sounds"));
        const ProgramFolders folders = ResolveProgramFolders(location());
        const QString bin = m_root + QStringLiteral("usr/bin/");
        QVERIFY(folders.portable);
        QCOMPARE(folders.optionsDir, bin);
        QCOMPARE(folders.dataDir, bin);
        // Only the executable folder is searched, so the shared library's Sounds is ignored.
        QCOMPARE(folders.libraryDirs, QStringList{bin});
        QCOMPARE(folders.OptionsFile(), bin + QStringLiteral("options.bin"));
        QCOMPARE(folders.MusicListsFile(), bin + QStringLiteral("musiclists.bin"));
        QCOMPARE(folders.BackSoundsListFile(), bin + QStringLiteral("backsoundslists.bin"));
    }

    void theSwitchMakesAnyFolderPortable()
    {
        // Sounds exists only in the shared library, so only the switch can make the executable
        // folder portable.
        mk(QStringLiteral("usr/share/nesvara/Sounds"));
        const ProgramFolders folders = ResolveProgramFolders(location(true));
        QVERIFY(folders.portable);
        QCOMPARE(folders.dataDir, m_root + QStringLiteral("usr/bin/"));
    }

    void installedKeepsTheUsersFilesInTheXdgFolders_data()
    {
        QTest::addColumn<QString>("libraryAt");
        QTest::addColumn<QString>("expectedLibrary");
        QTest::newRow("beside the executable")
            << QStringLiteral("usr/share/nesvara") << QStringLiteral("usr/share/nesvara/");
        // This path matches builtForDataDir in location().
        QTest::newRow("where the build was meant to go")
            << QStringLiteral("opt/share/nesvara") << QStringLiteral("opt/share/nesvara/");
        // Nothing anywhere: the place beside the executable, where the missing recordings
        // are then reported.
        QTest::newRow("nowhere") << QString() << QStringLiteral("usr/share/nesvara/");
    }

    void installedKeepsTheUsersFilesInTheXdgFolders()
    {
        QFETCH(QString, libraryAt);
        QFETCH(QString, expectedLibrary);
        // The "nowhere" row creates no Sounds at all.
        if (!libraryAt.isEmpty())
            mk(libraryAt + QStringLiteral("/Sounds"));
        const ProgramFolders folders = ResolveProgramFolders(location());
        QVERIFY(!folders.portable);
        QCOMPARE(folders.optionsDir, m_root + QStringLiteral("home/.config/nesvara/"));
        QCOMPARE(folders.dataDir, m_root + QStringLiteral("home/.local/share/nesvara/"));
        // The user's data folder comes first, then the library that was found.
        QCOMPARE(folders.libraryDirs,
                 (QStringList{m_root + QStringLiteral("home/.local/share/nesvara/"),
                              m_root + expectedLibrary}));
        QCOMPARE(folders.InstalledLibraryDir(), m_root + expectedLibrary);
    }

    // A read-only stick: its own library is read, the user's files go to the XDG folders.
    void aReadOnlyFolderWithSoundsIsNotPortable()
    {
        const QString bin = m_root + QStringLiteral("usr/bin");
        mk(QStringLiteral("usr/bin/Sounds"));
        if (!makeReadOnly(bin))
            QSKIP("a read-only bind mount is not allowed here");
        // Both results are taken while the read-only mount is in place. They are checked only
        // after unmounting, because a failing QVERIFY returns at once and would leave the bind
        // mounted.
        const bool portable = IsPortableFolder(bin);
        const ProgramFolders folders = ResolveProgramFolders(location());
        unmount(bin);
        QVERIFY(!portable);
        QVERIFY(!folders.portable);
        QCOMPARE(folders.dataDir, m_root + QStringLiteral("home/.local/share/nesvara/"));
        // The read-only folder's Sounds still serves as the installed library.
        QCOMPARE(folders.InstalledLibraryDir(), bin + QLatin1Char('/'));
    }

    void makeFolderForCreatesTheMissingFolders()
    {
        const QString file = m_root + QStringLiteral("home/.config/nesvara/options.bin");
        MakeFolderFor(file);
        QVERIFY(QFileInfo(m_root + QStringLiteral("home/.config/nesvara")).isDir());
        // Calling it on a folder that already exists must not throw.
        MakeFolderFor(file); // already there
    }

    void makeFolderForNamesTheFolderItCannotCreate()
    {
        // A plain file named "home" makes "home/.config" impossible to create.
        QFile blocker(m_root + QStringLiteral("home"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            MakeFolderFor(m_root + QStringLiteral("home/.config/nesvara/options.bin"));
            QFAIL("no error");
        } catch (const FileError &error) {
            // The message names the full folder path under the temporary root, not the file.
            QVERIFY2(error.text().startsWith(
                         QStringLiteral("Не удалось создать папку \"%1home/.config/nesvara\"")
                             .arg(m_root)),
                     qPrintable(error.text()));
        }
    }

    void theRunsFoldersAreTheOnesStartUpSet()
    {
        // PortableFolders(m_root) gives optionsDir == m_root. dataDir is changed so that the two
        // accessors can be told apart.
        ProgramFolders folders = PortableFolders(m_root);
        folders.dataDir = m_root + QStringLiteral("data/");
        SetProgramFolders(folders);
        QCOMPARE(ProgramDataFolder(), m_root + QStringLiteral("data/"));
        QCOMPARE(TheProgramFolders().optionsDir, m_root);
    }
};

QTEST_GUILESS_MAIN(TestProgramFolders)
#include "tst_programfolders.moc"
