// Saves that meet a failing write, a full disk or a killed predecessor: the old file stays
// byte for byte, the error names the file and the reason, nothing is left beside it.
#include "FullDisk.h"

#include "shell/AtomicSave.h"
#include "shell/Errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // "<missing>" stands for a file that cannot be opened. It differs from every expected content,
    // including empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // On failure QTest records the error and leaves the helper.
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

// Passes writes on to the file, except write number `failAt` (from 1), which takes only
// `acceptBytes` of its bytes (0: fails with an error).
class FailingDevice : public QIODevice
{
public:
    FailingDevice(QIODevice &file, int failAt, qint64 acceptBytes)
        : m_file(file), m_failAt(failAt), m_accept(acceptBytes)
    {
        // Unbuffered, so each write the saver makes reaches writeData as one call, and write
        // numbers match the saver's writes.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // Every call is counted, including the failing one. Writes after failAt pass through
        // again.
        if (++m_writes != m_failAt)
            return m_file.write(data, size);
        if (m_accept == 0) {
            setErrorString(QStringLiteral("устройство отказало"));
            return -1;
        }
        // With acceptBytes 1, the saver sees a short write of one byte rather than an error.
        return m_file.write(data, std::min(size, m_accept));
    }

private:
    QIODevice &m_file;
    int m_writes = 0;
    int m_failAt;
    qint64 m_accept;
};

} // namespace

class TestAtomicSave : public QObject
{
    Q_OBJECT

    QStringList othersThan(const QString &folder, const QString &name)
    {
        // Hidden files are listed too, so a temporary file the saver left behind cannot escape the
        // check. "filler" belongs to the full-disk test, not to the saver.
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(name);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

private slots:
    void saveReplacesTheFileAndLeavesNothingBeside()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("lists.bin"));
        writeBytes(path, "old");
        // A leftover of a killed save is no obstacle.
        writeBytes(SaveTemporaryName(path), "half a save");
        // Three whole chunks plus 5 bytes, so the save takes four writes and the last one is
        // partial.
        const QByteArray content = pattern(3 * kSaveChunkBytes + 5, 'a');
        SaveFileAtomically(path, content);
        QCOMPARE(bytesOf(path), content);
        QCOMPARE(othersThan(tmp.path(), QStringLiteral("lists.bin")), QStringList());
        // An empty content also replaces the file; it leaves an empty file, not none.
        SaveFileAtomically(path, QByteArray());
        QCOMPARE(bytesOf(path), QByteArray());
    }

    void failedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<qint64>("acceptBytes");
        // The content takes four writes; each in turn fails, or takes only part of its bytes.
        for (int write = 1; write <= 4; ++write) {
            // Four writes in two modes make eight rows.
            QTest::addRow("write %d fails", write) << write << qint64(0);
            QTest::addRow("write %d takes one byte", write) << write << qint64(1);
        }
    }

    void failedWriteKeepsTheOldFile()
    {
        QFETCH(int, failAt);
        QFETCH(qint64, acceptBytes);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("options.bin"));
        const QByteArray old = pattern(1000, 'x');
        writeBytes(path, old);
        // Three chunks plus 100 bytes gives the four writes the rows count on.
        const QByteArray content = pattern(3 * kSaveChunkBytes + 100, 'n');
        try {
            // The factory wraps the file device the saver opened. Everything the saver writes goes
            // through the FailingDevice.
            SaveFileAtomically(path, content, [&](QIODevice &file) {
                return std::make_unique<FailingDevice>(file, failAt, acceptBytes);
            });
            QFAIL("the failed write was not reported");
        } catch (const FileError &error) {
            QVERIFY2(error.text().contains(path), qPrintable(error.text()));
            // A short write sets no device error, so in that case only the file's path is required
            // in the message.
            if (acceptBytes == 0)
                QVERIFY2(error.text().contains(QStringLiteral("устройство отказало")),
                         qPrintable(error.text()));
        }
        QCOMPARE(bytesOf(path), old);
        QCOMPARE(othersThan(tmp.path(), QStringLiteral("options.bin")), QStringList());
    }

    // A real file system without room: the kernel's ENOSPC, not a fake.
    void fullDiskKeepsTheOldFile()
    {
        QTemporaryDir tmp;
        // A 256 KiB tmpfs, small enough that fillUp can use all of it.
        SmallTmpfs disk(tmp.path(), 256 * 1024);
        if (!disk.mounted())
            QSKIP("mounting a tmpfs is not allowed here; the file size limit test covers the real "
                  "failure");
        const QString path = disk.path() + QStringLiteral("/musiclists.bin");
        const QByteArray old = pattern(20000, 'o');
        writeBytes(path, old);
        // fillUp fills the disk with the file "filler", which the test removes below to make room
        // again.
        fillUp(disk.path());
        try {
            SaveFileAtomically(path, pattern(100000, 'n'));
            QFAIL("a save on a full disk was reported as done");
        } catch (const FileError &error) {
            QVERIFY2(error.text().contains(path), qPrintable(error.text()));
            QVERIFY2(error.text().contains(QStringLiteral("на диске нет места")),
                     qPrintable(error.text()));
        }
        QCOMPARE(bytesOf(path), old);
        QCOMPARE(othersThan(disk.path(), QStringLiteral("musiclists.bin")), QStringList());
        // With room again, the same save goes through.
        QVERIFY(QFile::remove(disk.path() + QStringLiteral("/filler")));
        SaveFileAtomically(path, pattern(100000, 'n'));
        QCOMPARE(bytesOf(path), pattern(100000, 'n'));
    }

    void fileSizeLimitKeepsTheOldFile()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("options.bin"));
        const QByteArray old = pattern(61, 'o');
        writeBytes(path, old);
        // The save runs under a 30000-byte file size limit, so the 100000-byte content goes over
        // it. The returned text is the save's error message.
        const QString error =
            runWithFileSizeLimit(30000, [&] { SaveFileAtomically(path, pattern(100000, 'n')); });
        QVERIFY2(error.contains(path) && error.contains(QStringLiteral("больше, чем разрешено")),
                 qPrintable(error));
        QCOMPARE(bytesOf(path), old);
        QCOMPARE(othersThan(tmp.path(), QStringLiteral("options.bin")), QStringList());
    }

    void missingFolderIsReported()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("no/such/options.bin"));
        // A folder that does not exist is reported as a FileError, not ignored.
        QVERIFY_THROWS_EXCEPTION(FileError, SaveFileAtomically(path, "x"));
    }

    void startUpRemovesLeftovers()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("options.bin"));
        writeBytes(path, "keep");
        writeBytes(SaveTemporaryName(path), "left by a killed save");
        writeBytes(path + QStringLiteral(".bak"), "the user's copy");
        // Only the save's own temporary file goes. The ".bak" copy and the file itself stay.
        RemoveSaveLeftovers(path);
        QCOMPARE(othersThan(tmp.path(), QStringLiteral("options.bin")),
                 QStringList{QStringLiteral("options.bin.bak")});
        QCOMPARE(bytesOf(path), QByteArray("keep"));
    }
};

QTEST_GUILESS_MAIN(TestAtomicSave)
#include "tst_atomicsave.moc"
