/*
 * Checks ReadRegularFile(path, maxBytes) on a shared temporary folder. initTestCase fills it with
 * a ten-byte file, an empty file, a FIFO and symbolic links to those and to /dev/zero. The table
 * maps each path and bound to the expected Status and byte count. It also fixes that errorText is
 * empty exactly when the read succeeded and otherwise names the file.
 */
#include "shell/RegularFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using Status = TRegularFileRead::Status;
// Lets the nested enum be a QTest data column.
Q_DECLARE_METATYPE(Status)

class TestRegularFileReader : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole class, filled once in initTestCase and kept for every row.
    QTemporaryDir m_dir;

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    void Write(const QString &name, const QByteArray &bytes)
    {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        Write(QStringLiteral("ten"), QByteArray(10, 'x'));
        Write(QStringLiteral("empty"), {});
        // With no writer attached, opening this FIFO for reading would block, so the reader has to
        // refuse it before opening.
        QVERIFY(::mkfifo(QFile::encodeName(Path(QStringLiteral("fifo"))).constData(), 0600) == 0);
        QVERIFY(QFile::link(Path(QStringLiteral("fifo")), Path(QStringLiteral("link-to-fifo"))));
        QVERIFY(QFile::link(Path(QStringLiteral("ten")), Path(QStringLiteral("link-to-ten"))));
        // /dev/zero never ends, so reading it without a bound would never return.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), Path(QStringLiteral("link-to-zero"))));
    }

    // A FIFO or a device must be refused before anything blocks or reads without end; a
    // file one byte over the bound is refused, one at the bound is read.
    void readsOnlyBoundedRegularFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<Status>("status");
        QTest::addColumn<qint64>("size");
        QTest::newRow("regular") << QStringLiteral("ten") << qint64(100) << Status::Read
                                 << qint64(10);
        QTest::newRow("exactly at the bound")
            << QStringLiteral("ten") << qint64(10) << Status::Read << qint64(10);
        // A bound of 9 against 10 bytes gives TooLarge, with no bytes returned.
        QTest::newRow("one byte over")
            << QStringLiteral("ten") << qint64(9) << Status::TooLarge << qint64(0);
        QTest::newRow("empty") << QStringLiteral("empty") << qint64(10) << Status::Read
                               << qint64(0);
        QTest::newRow("link to a regular file")
            << QStringLiteral("link-to-ten") << qint64(100) << Status::Read << qint64(10);
        QTest::newRow("missing") << QStringLiteral("nothing") << qint64(100) << Status::Missing
                                 << qint64(0);
        // An empty name selects the temporary folder itself.
        QTest::newRow("folder") << QString() << qint64(100) << Status::NotRegular << qint64(0);
        QTest::newRow("fifo") << QStringLiteral("fifo") << qint64(100) << Status::NotRegular
                              << qint64(0);
        QTest::newRow("link to a fifo")
            << QStringLiteral("link-to-fifo") << qint64(100) << Status::NotRegular << qint64(0);
        QTest::newRow("link to /dev/zero")
            << QStringLiteral("link-to-zero") << qint64(100) << Status::NotRegular << qint64(0);
    }

    void readsOnlyBoundedRegularFiles()
    {
        QFETCH(QString, name);
        QFETCH(qint64, maxBytes);
        QFETCH(Status, status);
        QFETCH(qint64, size);
        const QString path = name.isEmpty() ? m_dir.path() : Path(name);
        const TRegularFileRead read = ReadRegularFile(path, maxBytes);
        QCOMPARE(read.status, status);
        QCOMPARE(read.bytes.size(), size);
        // The error text is empty on success and present on every other status.
        QCOMPARE(read.errorText.isEmpty(), status == Status::Read);
        if (!read.ok())
            QVERIFY2(read.errorText.contains(QFileInfo(path).fileName()),
                     qPrintable(read.errorText));
    }

    void unreadableFileSaysSo()
    {
        // Root can read files regardless of their permission bits.
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        Write(QStringLiteral("locked"), "x");
        // With only the owner-write bit left, the file exists and is regular but cannot be opened
        // for reading, so Failed is expected rather than Missing.
        QVERIFY(QFile::setPermissions(Path(QStringLiteral("locked")), QFileDevice::WriteOwner));
        const TRegularFileRead read = ReadRegularFile(Path(QStringLiteral("locked")), 10);
        QCOMPARE(read.status, Status::Failed);
        QVERIFY2(read.errorText.contains(QStringLiteral("нет прав на чтение")),
                 qPrintable(read.errorText));
    }
};

QTEST_GUILESS_MAIN(TestRegularFileReader)
#include "tst_regularfilereader.moc"
