// Start-up's one loader for the files the program keeps: what it reads, what it refuses
// without blocking, what it copies aside and what it tells the user.
#include "shell/AtomicSave.h"
#include "shell/Errors.h"
#include "shell/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file of this test's kind is good when it starts with "good".
struct Parsed
{
    int calls = 0;
    QByteArray content;
};

TSettingsFileKind testKind(Parsed &parsed, qint64 maxBytes)
{
    return TSettingsFileKind{
        maxBytes,
        [&parsed](const QByteArray &content) {
            ++parsed.calls;
            if (!content.startsWith("good"))
                throw StreamError(QStringLiteral("Файл повреждён: нет слова good."));
            parsed.content = content;
        },
        QStringLiteral("Взято то, что по умолчанию."), QStringLiteral("при следующем сохранении")};
}

// A content larger than one chunk of a copy, so that the copy takes several.
QByteArray largeContent()
{
    QByteArray bytes(3 * kSaveChunkBytes + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31 + i / 251);
    return bytes;
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path() const { return m_dir->filePath(QStringLiteral("settings.bin")); }

    // What lies at the file's name: "missing", "good", "damaged", "large", "fifo",
    // "link to /dev/zero" or "folder".
    void makeFile(const QString &kind)
    {
        if (kind == QLatin1String("good"))
            writeBytes(path(), "good content");
        else if (kind == QLatin1String("damaged"))
            writeBytes(path(), "bad content");
        else if (kind == QLatin1String("large"))
            writeBytes(path(), largeContent());
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        else if (kind == QLatin1String("link to /dev/zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path()));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path()));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // A FIFO, a device or a folder is refused before anything opens it (no window would
    // ever appear otherwise), and there is nothing of it to copy; a file past the bound is
    // refused unread, named with its size and copied aside whole.
    void startUpReadsOnlyWhatItCanUse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<int>("parseCalls");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("copied");
        const QString insteadText = QStringLiteral("Взято то, что по умолчанию.");
        const QString notRegular = QStringLiteral("не обычный файл");
        QTest::newRow("missing") << QStringLiteral("missing") << false << 0 << QStringList()
                                 << false;
        QTest::newRow("good") << QStringLiteral("good") << true << 1 << QStringList() << false;
        QTest::newRow("damaged") << QStringLiteral("damaged") << false << 1
                                 << QStringList{QStringLiteral("нет слова good"), insteadText}
                                 << true;
        QTest::newRow("longer than the bound")
            << QStringLiteral("large") << false << 0
            << QStringList{QString::number(largeContent().size()), QStringLiteral("1000 байт"),
                           insteadText}
            << true;
        QTest::newRow("fifo") << QStringLiteral("fifo") << false << 0
                              << QStringList{notRegular, insteadText} << false;
        QTest::newRow("link to /dev/zero") << QStringLiteral("link to /dev/zero") << false << 0
                                           << QStringList{notRegular, insteadText} << false;
        QTest::newRow("folder") << QStringLiteral("folder") << false << 0
                                << QStringList{notRegular, insteadText} << false;
    }

    void startUpReadsOnlyWhatItCanUse()
    {
        QFETCH(QString, kind);
        QFETCH(bool, fromFile);
        QFETCH(int, parseCalls);
        QFETCH(QStringList, told);
        QFETCH(bool, copied);
        makeFile(kind);
        const QByteArray before = copied ? fileBytes(path()) : QByteArray();
        writeBytes(SaveTemporaryName(path()), "left by a killed save");

        Parsed parsed;
        const TSettingsFileLoad result = LoadSettingsFileAtStartUp(path(), testKind(parsed, 1000));
        QCOMPARE(result.fromFile, fromFile);
        QCOMPARE(parsed.calls, parseCalls);
        QCOMPARE(result.message.isEmpty(), told.isEmpty());
        // A file that could not be used is a problem of its own kind, with the file and the
        // reason apart from the words; a missing one is no problem at all.
        QCOMPARE(result.ok(), told.isEmpty());
        QCOMPARE(result.problem,
                 told.isEmpty() ? Outcome::Problem::None : Outcome::Problem::FileUnusable);
        QCOMPARE(result.file, told.isEmpty() ? QString() : path());
        QCOMPARE(result.systemError.isEmpty(), told.isEmpty());
        if (!told.isEmpty())
            QVERIFY2(result.message.contains(QDir::toNativeSeparators(path())),
                     qPrintable(result.message));
        for (const QString &part : told)
            QVERIFY2(result.message.contains(part), qPrintable(result.message));
        const QString backup = path() + QStringLiteral(".bak");
        QCOMPARE(result.message.contains(backup), copied);
        QCOMPARE(QFileInfo::exists(backup), copied);
        if (copied)
            QCOMPARE(fileBytes(backup), before);
        QVERIFY(!result.message.contains(QStringLiteral("Не удалось сохранить копию")));
        QVERIFY(!QFileInfo::exists(SaveTemporaryName(path())));
    }

    // A FIFO where the copy would go is passed over, never opened, even when its size (0)
    // is that of the damaged file.
    void aFifoInPlaceOfTheCopyIsPassedOver()
    {
        writeBytes(path(), QByteArray());
        QCOMPARE(::mkfifo(QFile::encodeName(path() + QStringLiteral(".bak")).constData(), 0600), 0);
        Parsed parsed;
        const TSettingsFileLoad result = LoadSettingsFileAtStartUp(path(), testKind(parsed, 1000));
        QVERIFY2(result.message.contains(path() + QStringLiteral(".bak.1")),
                 qPrintable(result.message));
        QCOMPARE(QFileInfo(path() + QStringLiteral(".bak.1")).size(), 0);
    }

    // Read by name outside start-up: the file is named in every error, and the kind of
    // error tells an unreadable file from a damaged one.
    void loadingByNameNamesTheFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("fileError");
        QTest::newRow("missing") << QStringLiteral("missing") << true;
        QTest::newRow("fifo") << QStringLiteral("fifo") << true;
        QTest::newRow("damaged") << QStringLiteral("damaged") << false;
        QTest::newRow("longer than the bound") << QStringLiteral("large") << false;
    }

    void loadingByNameNamesTheFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, fileError);
        makeFile(kind);
        Parsed parsed;
        const TSettingsFileKind format = testKind(parsed, 1000);
        try {
            LoadSettingsFile(path(), format.maxBytes, format.parse);
            QFAIL("the file was taken");
        } catch (const FileError &error) {
            QVERIFY(fileError);
            QVERIFY2(error.text().contains(path()), qPrintable(error.text()));
        } catch (const StreamError &error) {
            QVERIFY(!fileError);
            QVERIFY2(error.text().contains(path()), qPrintable(error.text()));
        }
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
