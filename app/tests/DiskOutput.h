#pragma once

// What SDL's disk driver recorded of the device: 32-bit float stereo frames at 44.1 kHz.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>

constexpr qsizetype kDiskBytesPerFrame = 2 * sizeof(float);

// The audio fixtures the whole-program tests play.
inline QString StopFixture(const char *name)
{
    return QStringLiteral(NESVARA_STOP_FIXTURES "/") + QLatin1String(name);
}

// The audio layer opened after this writes what the device plays to `output`, at a sound
// card's pace.
inline void UseDiskDevice(const QString &output)
{
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output));
    qputenv("SDL_DISKAUDIODELAY", "93");
}

inline QByteArray RecordedOutput(const QString &output)
{
    QFile recorded(output);
    return recorded.open(QIODevice::ReadOnly) ? recorded.readAll() : QByteArray();
}

// The loudest sample of frames [from, to) of what the device played.
inline float PeakOf(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    const auto *samples = reinterpret_cast<const float *>(bytes.constData());
    to = std::min(to, bytes.size() / kDiskBytesPerFrame);
    float peak = 0.0f;
    for (qsizetype i = 2 * from; i < 2 * to; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// The first frame louder than `threshold`; the frame count when there is none.
inline qsizetype FirstSoundingFrame(const QByteArray &bytes, float threshold)
{
    const auto *samples = reinterpret_cast<const float *>(bytes.constData());
    const qsizetype frames = bytes.size() / kDiskBytesPerFrame;
    for (qsizetype i = 0; i < 2 * frames; ++i)
        if (std::fabs(samples[i]) > threshold)
            return i / 2;
    return frames;
}
