#pragma once

#include "app/MeditationSession.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the status line says: the part of the meditation that plays now and for how long
// ("Подготовка · 3:10 из 7:00", "Медитация · осталось 12:34"), "Пауза", or how the last
// meditation ended. Empty before the first one.
QString StatusText(const MeditationStatus &status);

// The status with the practice chosen before it: "Утро — Медитация · осталось 12:34", or
// "Практика «Утро»" before anything played. Only the status when the practice is empty.
QString StatusWithPractice(const QString &practice, const QString &status);

// How far the music before the meditation has come, 0 to 1, while it plays: the bar shows it
// until the meditation's own progress takes over. Nothing in any other part.
std::optional<double> MusicBeforeProgress(const MeditationStatus &status);

// The name of the part ("Медитация", "Подготовка"), "Пауза", "Остановка…", or how the last
// meditation ended, without its time.
QString PartText(const MeditationStatus &status);
// The time of the part that plays: "осталось 12:34", "прошло 3:10" or "3:10 из 7:00"; empty
// where the part has no time to show. Frozen while paused, as the status is.
QString TimeInPartText(const MeditationStatus &status);

// "2:13", "1:05:00": whole seconds, hours once there is one.
QString ClockText(quint64 ms);

// Every character a status text may hold, and the widest texts, for the line's size.
QString StatusTextCharacters();
QStringList WidestStatusTexts();
