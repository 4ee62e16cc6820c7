/*
 * Tests the binary stream helper's byte layout and how it handles errors. Each writer is run
 * against an in-memory QBuffer, and the test compares the exact bytes it produces. Those bytes are
 * then read back field by field, with their bit patterns compared. Truncated input, negative
 * lengths and impossible lengths are each fed to a reader, which must either read an empty value
 * or throw StreamError. A read-only device must make a write throw. The huge-length case runs in a
 * forked child whose address space is capped, so that an early allocation shows up as a failure
 * instead of going unnoticed.
 */
#include "shell/Errors.h"
#include "shell/StreamHelper.h"

#include <QBuffer>
#include <QTest>
#include <cmath>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using Writer = std::function<void(TMyStreamHelper &)>;
// Lets a QTest data column hold a Writer lambda, which QFETCH then takes back out in
// encodesExactBytes.
Q_DECLARE_METATYPE(Writer)

namespace {

// Runs one writer against a fresh helper on a write-only buffer and returns everything it wrote,
// so each data row sees only its own bytes.
QByteArray encode(const Writer &write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TMyStreamHelper stream(buffer);
    write(stream);
    return buffer.data();
}

} // namespace

class TestStreamHelper : public QObject
{
    Q_OBJECT

private slots:
    // A string that declares 2^31 - 1 units in a 12-byte file is refused before anything is
    // allocated: in a child limited to 1 GB of address space, an attempt at the 4 GB buffer
    // fails with an allocation error instead of the stream error.
    void hugeDeclaredLengthAllocatesNothing()
    {
#ifdef NESVARA_SANITIZED
        QSKIP("AddressSanitizer reserves terabytes of address space; the plain build runs this");
#endif
        // The limit is set in a forked child, so the parent keeps its own address space and reads
        // the child's outcome from its exit status.
        const pid_t child = ::fork();
        // The child ends through _exit, so the copy of the test harness it inherited runs no exit
        // handlers and flushes no duplicated output.
        if (child == 0) {
            rlimit limit{};
            ::getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = rlim_t(1) << 30; // the test process itself needs well under 1 GB
            ::setrlimit(RLIMIT_AS, &limit);
            // The first four bytes are a little-endian length of 0x7FFFFFFF units, followed by
            // only eight bytes of payload. The explicit size keeps the array at exactly 12 bytes.
            QByteArray bytes("\xFF\xFF\xFF\x7F"
                             "abcdefgh",
                             12);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            try {
                TMyStreamHelper(buffer).hfReadString();
            } catch (const StreamError &) {
                ::_exit(0);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(3);
        }
        // Exit 0 means StreamError, 2 means some other exception (such as a failed allocation),
        // and 3 means nothing was thrown. A child killed by a signal is not WIFEXITED.
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status), "the child died: the length was not checked before allocating");
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void encodesExactBytes_data()
    {
        QTest::addColumn<Writer>("write");
        QTest::addColumn<QByteArray>("expected");

        // A length or count is a little-endian 32-bit word, and string text is little-endian
        // UTF-16 units. For "abc" that is 03000000, then 6100 6200 6300. A null string writes only
        // a zero length.
        QTest::newRow("empty string") << Writer([](auto &s) { s.hfWriteString(QString()); })
                                      << QByteArray::fromHex("00000000");
        QTest::newRow("empty list")
            << Writer([](auto &s) { s.hfWriteStrings({}); }) << QByteArray::fromHex("00000000");
        QTest::newRow("abc") << Writer([](auto &s) { s.hfWriteString(QStringLiteral("abc")); })
                             << QByteArray::fromHex("03000000610062006300");
        QTest::newRow("cyrillic Ya")
            << Writer([](auto &s) { s.hfWriteString(QStringLiteral("Я")); })
            << QByteArray::fromHex("010000002f04");
        // A list writes its count (2), then each string as length plus units: 01000000 6100 for
        // "a", then 00000000 for the empty one.
        QTest::newRow("list of a and empty") << Writer([](auto &s) {
            s.hfWriteStrings({QStringLiteral("a"), QString()});
        }) << QByteArray::fromHex("0200000001000000610000000000");
        // Integers are four-byte little-endian two's complement, so -2 becomes fe ff ff ff.
        QTest::newRow("integer -2")
            << Writer([](auto &s) { s.hfWriteInteger(-2); }) << QByteArray::fromHex("feffffff");
        QTest::newRow("true") << Writer([](auto &s) { s.hfWriteBoolean(true); })
                              << QByteArray::fromHex("01");
        QTest::newRow("false") << Writer([](auto &s) { s.hfWriteBoolean(false); })
                               << QByteArray::fromHex("00");
        // Doubles are the eight IEEE 754 bytes, least significant first: 1.0 is
        // 0x3FF0000000000000, written as 00…00 f0 3f.
        QTest::newRow("double 1.0") << Writer([](auto &s) { s.hfWriteDouble(1.0); })
                                    << QByteArray::fromHex("000000000000f03f");
        // A character outside the Basic Multilingual Plane is two UTF-16 units, so the length word
        // is 2, not 1, and not its four UTF-8 bytes.
        QTest::newRow("surrogate pair counts two units")
            << Writer([](auto &s) { s.hfWriteString(QString::fromUtf8("\xF0\x9F\x99\x82")); })
            << QByteArray::fromHex("020000003dd842de");
    }

    void encodesExactBytes()
    {
        QFETCH(Writer, write);
        QFETCH(QByteArray, expected);
        // The comparison is done in hex so a failure prints readable bytes.
        QCOMPARE(encode(write).toHex(), expected.toHex());
    }

    void roundTripsEveryFieldExactly()
    {
        // 0.1 + 0.2 is not exactly 0.3. Its last bits are lost by any encoding that rounds.
        const double tricky = 0.1 + 0.2;
        const QStringList list{QStringLiteral("Ливень"), QString(), QStringLiteral("/a/b.mp3")};
        const QByteArray bytes = encode([&](TMyStreamHelper &s) {
            s.hfWriteInteger(std::numeric_limits<qint32>::min());
            s.hfWriteBoolean(true);
            s.hfWriteDouble(tricky);
            s.hfWriteDouble(-0.0);
            s.hfWriteString(QStringLiteral("Медитация"));
            s.hfWriteStrings(list);
            s.hfWriteInteger(std::numeric_limits<qint32>::max());
        });

        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        TMyStreamHelper stream(buffer);
        QCOMPARE(stream.hfReadInteger(), std::numeric_limits<qint32>::min());
        QCOMPARE(stream.hfReadBoolean(), true);
        const double readTricky = stream.hfReadDouble();
        // QCOMPARE on doubles tolerates small differences, so the raw bits are compared to prove
        // an exact round trip.
        QCOMPARE(std::bit_cast<quint64>(readTricky), std::bit_cast<quint64>(tricky));
        QVERIFY(std::signbit(stream.hfReadDouble()));
        QCOMPARE(stream.hfReadString(), QStringLiteral("Медитация"));
        QStringList readList;
        stream.hfReadStrings(readList);
        QCOMPARE(readList, list);
        QCOMPARE(stream.hfReadInteger(), std::numeric_limits<qint32>::max());
        // The reads consumed every written byte, so the writer emitted nothing extra and the
        // readers skipped nothing.
        QVERIFY(buffer.atEnd());
    }

    void negativeLengthsReadAsEmpty()
    {
        QBuffer buffer;
        // These are a string length of -1, a list count of -2, then the integer 42. If the reads
        // did not stay aligned, 42 would not come out last.
        buffer.setData(QByteArray::fromHex("ffffffff"
                                           "feffffff"
                                           "2a000000"));
        buffer.open(QIODevice::ReadOnly);
        TMyStreamHelper stream(buffer);
        QCOMPARE(stream.hfReadString(), QString());
        // A negative length consumes only its own four bytes, with no payload.
        QCOMPARE(buffer.pos(), 4);
        QStringList list{QStringLiteral("old")};
        stream.hfReadStrings(list);
        QVERIFY(list.isEmpty());
        // Reading 42 here proves that the negative list count also consumed just four bytes.
        QCOMPARE(stream.hfReadInteger(), 42);
    }

    void readStringsReplacesOldContent()
    {
        QBuffer buffer;
        // fromHex skips the space. The data is count 1, then length 1, then the unit for "a".
        buffer.setData(QByteArray::fromHex("010000000100000061 00"));
        buffer.open(QIODevice::ReadOnly);
        QStringList list{QStringLiteral("x"), QStringLiteral("y")};
        TMyStreamHelper(buffer).hfReadStrings(list);
        QCOMPARE(list, QStringList{QStringLiteral("a")});
    }

    void readingPastTheEndThrows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("field"); // 0 integer, 1 boolean, 2 double, 3 string, 4 list

        QTest::newRow("integer of 3 bytes") << QByteArray::fromHex("010203") << 0;
        QTest::newRow("no boolean") << QByteArray() << 1;
        QTest::newRow("double of 7 bytes") << QByteArray::fromHex("00000000000000") << 2;
        QTest::newRow("string shorter than its length")
            << QByteArray::fromHex("0300000061006200") << 3;
        // 0x7FFFFFFF units with no payload behind them must throw, and it must do so without
        // allocating for the declared size.
        QTest::newRow("string length beyond any file") << QByteArray::fromHex("ffffff7f") << 3;
        QTest::newRow("list count beyond the data") << QByteArray::fromHex("0500000000000000") << 4;
        QTest::newRow("list count of two billion") << QByteArray::fromHex("ffffff7f") << 4;
    }

    void readingPastTheEndThrows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, field);
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        TMyStreamHelper stream(buffer);
        QStringList list;
        const auto read = [&] {
            switch (field) {
            case 0:
                stream.hfReadInteger();
                break;
            case 1:
                stream.hfReadBoolean();
                break;
            case 2:
                stream.hfReadDouble();
                break;
            case 3:
                stream.hfReadString();
                break;
            default:
                stream.hfReadStrings(list);
                break;
            }
        };
        QVERIFY_THROWS_EXCEPTION(StreamError, read());
    }

    void writeThatTheDeviceRefusesThrows()
    {
        QBuffer buffer;
        // The buffer is opened read-only, so any write the helper attempts fails.
        buffer.open(QIODevice::ReadOnly);
        TMyStreamHelper stream(buffer);
        QVERIFY_THROWS_EXCEPTION(StreamError, stream.hfWriteInteger(1));
    }
};

QTEST_GUILESS_MAIN(TestStreamHelper)
#include "tst_streamhelper.moc"
