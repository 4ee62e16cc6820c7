#pragma once

#include <QFont>

// Tahoma where the system has it, else the system's sans-serif, at a character height of
// `pixels`.
QFont ProgramFont(int pixels);

// `desktop` (the desktop's font, of its size) in Tahoma where the system has it.
QFont ProgramFont(const QFont &desktop);
