/*
 * Checks StartFolderFor against a temporary home that holds one folder, Музыка/Утро, with an empty
 * 01.mp3 in it. initTestCase builds that tree once before the rows run. Each row pairs typed text
 * with the folder StartFolderFor must return when given the temporary directory as home, and
 * startFolder compares the two.
 */
#include "playlists/StartFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestStartFolder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    QString InHome(const QString &relative) const
    {
        // cleanPath puts the expected paths in the same form as the function's results, with no
        // doubled or trailing separators.
        return QDir::cleanPath(m_home.filePath(relative));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Музыка/Утро")));
        QFile file(InHome(QStringLiteral("Музыка/Утро/01.mp3")));
        // Opening for writing creates the empty file that the "a file: its folder" row needs. The
        // QFile closes when it goes out of scope.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // The typed folder when it exists, else the nearest folder above it; home for nothing usable.
    void startFolder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        const QString morning = InHome(QStringLiteral("Музыка/Утро"));
        QTest::newRow("a folder") << morning << morning;
        QTest::newRow("with a trailing separator") << morning + QLatin1Char('/') << morning;
        QTest::newRow("a folder that is not there")
            << morning + QStringLiteral("/Вечер") << morning;
        QTest::newRow("deep below a missing one")
            << morning + QStringLiteral("/нет/и/нет/") << morning;
        QTest::newRow("a file: its folder") << morning + QStringLiteral("/01.mp3") << morning;
        // Blank and all-space input expect the home argument that the test passed in, not the
        // user's real home folder.
        QTest::newRow("blank") << QString() << m_home.path();
        QTest::newRow("only spaces") << QStringLiteral("   ") << m_home.path();
        QTest::newRow("relative: from home")
            << QStringLiteral("Музыка") << InHome(QStringLiteral("Музыка"));
        QTest::newRow("~ is home") << QStringLiteral("~/Музыка/Утро") << morning;
        // No part below the root exists here, so the walk upward ends at QDir::rootPath().
        QTest::newRow("nothing of it exists but the root")
            << QStringLiteral("/nesvara-no-such-folder/a/b") << QDir::rootPath();
    }

    void startFolder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // The home argument is m_home.path(), so the relative and ~ rows resolve inside the
        // temporary folder.
        QCOMPARE(StartFolderFor(typed, m_home.path()), expected);
    }
};

QTEST_GUILESS_MAIN(TestStartFolder)
#include "tst_startfolder.moc"
