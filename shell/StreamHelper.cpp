/*
 * Reads and writes a little-endian binary format on m_device: 4-byte signed integers, one-byte
 * booleans, 8-byte doubles by bit pattern, strings as a UTF-16 unit count followed by UTF-16LE
 * units, and string lists as a count followed by the strings. All transfers go through readBytes
 * and writeBytes, which turn a short transfer into StreamError, so a cut-off file fails with one
 * text. Counts read from the file are checked against remainingBytes before memory is allocated.
 */
#include "shell/StreamHelper.h"

#include "shell/Errors.h"

#include <QCoreApplication>
#include <QtEndian>
#include <bit>
#include <cstring>

namespace {

QString truncatedText()
{
    return QCoreApplication::translate("StreamHelper",
                                       "Файл повреждён: данные кончаются раньше времени.");
}

} // namespace

void TMyStreamHelper::writeBytes(const char *data, qint64 size)
{
    if (m_device.write(data, size) != size)
        throw StreamError(
            QCoreApplication::translate("StreamHelper", "Не удалось записать данные: %1")
                .arg(m_device.errorString()));
}

void TMyStreamHelper::readBytes(char *data, qint64 size)
{
    if (m_device.read(data, size) != size)
        throw StreamError(truncatedText());
}

qint64 TMyStreamHelper::remainingBytes() const
{
    // A sequential device reports only what is buffered, so the length checks compare against
    // that.
    if (m_device.isSequential())
        return m_device.bytesAvailable();
    return m_device.size() - m_device.pos();
}

void TMyStreamHelper::hfWriteInteger(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    writeBytes(bytes, sizeof bytes);
}

void TMyStreamHelper::hfWriteBoolean(bool value)
{
    const char byte = value ? 1 : 0;
    writeBytes(&byte, 1);
}

void TMyStreamHelper::hfWriteDouble(double value)
{
    char bytes[8];
    // bit_cast keeps the exact bits, so -0.0 and NaN payloads come back as written.
    qToLittleEndian(std::bit_cast<quint64>(value), bytes);
    writeBytes(bytes, sizeof bytes);
}

void TMyStreamHelper::hfWriteString(const QString &value)
{
    // The count is in UTF-16 units, so "ab" is written as 02 00 00 00 61 00 62 00, and a character
    // outside the BMP counts as two units.
    hfWriteInteger(static_cast<qint32>(value.size()));
    if (value.isEmpty())
        return;
    QByteArray units(value.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(value.utf16(), value.size(), units.data());
    writeBytes(units.constData(), units.size());
}

void TMyStreamHelper::hfWriteStrings(const QStringList &values)
{
    hfWriteInteger(static_cast<qint32>(values.size()));
    for (const QString &value : values)
        hfWriteString(value);
}

qint32 TMyStreamHelper::hfReadInteger()
{
    char bytes[4];
    readBytes(bytes, sizeof bytes);
    return qFromLittleEndian<qint32>(bytes);
}

bool TMyStreamHelper::hfReadBoolean()
{
    char byte = 0;
    readBytes(&byte, 1);
    return byte != 0;
}

double TMyStreamHelper::hfReadDouble()
{
    char bytes[8];
    readBytes(bytes, sizeof bytes);
    return std::bit_cast<double>(qFromLittleEndian<quint64>(bytes));
}

QString TMyStreamHelper::hfReadString()
{
    const qint32 units = hfReadInteger();
    // A zero or negative count reads as an empty string without an error.
    if (units <= 0)
        return QString();
    // qint64 keeps units * 2 from overflowing near 2^31; e.g. a count of 1,000,000 with 10 bytes
    // left needs 2,000,000 bytes and throws before any allocation.
    if (qint64(units) * 2 > remainingBytes())
        throw StreamError(truncatedText());
    QByteArray bytes(qsizetype(units) * 2, Qt::Uninitialized);
    readBytes(bytes.data(), bytes.size());
    QString result(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData(), units, result.data());
    return result;
}

void TMyStreamHelper::hfReadStrings(QStringList &values)
{
    const qint32 count = hfReadInteger();
    // Cleared before any check, so after a throw the caller's list is empty or holds the strings
    // read before the failure.
    values.clear();
    if (count <= 0)
        return;
    // Every string takes at least its four-byte length.
    if (qint64(count) * 4 > remainingBytes())
        throw StreamError(truncatedText());
    // The reserve is bounded by the four-bytes-per-string check above.
    values.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        values.append(hfReadString());
}
