#pragma once

#include <QPalette>

// The colours the program takes when the desktop asks for a dark or a light look, for Qt's
// Fusion style (which draws with the palette, as most platform styles do not). Every text
// stands out from its background at 4.5:1 at least.
QPalette DarkPalette();
QPalette LightPalette();
