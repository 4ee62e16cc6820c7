#pragma once

#include <QColor>

// The contrast of two colours as the web's accessibility guidelines measure it: from 1 (the
// same luminance) to 21 (black on white). Text needs 4.5 to be read with ease.
double ContrastRatio(const QColor &first, const QColor &second);

// `tone` made lighter or darker, its hue kept, as little as it takes to reach `ratio` against
// `background`; a tone that reaches it already comes back as it was.
QColor ReadableOn(const QColor &tone, const QColor &background, double ratio = 4.5);
