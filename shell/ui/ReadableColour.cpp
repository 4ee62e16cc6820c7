/*
 * Measures the contrast of two colours from their relative luminance, and moves a colour's HSL
 * lightness step by step towards white or black until it reaches a wanted contrast against a
 * background.
 */
#include "shell/ui/ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(double channel)
{
    // Turns an sRGB channel in 0..1 into linear light, with a straight segment near black and a
    // 2.4 power above it.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

} // namespace

double ContrastRatio(const QColor &first, const QColor &second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    // The 0.05 on both sides bounds the ratio: white (1.0) on black (0.0) gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableOn(const QColor &tone, const QColor &background, double ratio)
{
    if (ContrastRatio(tone, background) >= ratio)
        return tone;
    // Towards white on a dark background, towards black on a light one: the side with more room.
    const bool lighten =
        ContrastRatio(Qt::white, background) > ContrastRatio(Qt::black, background);
    const QColor hsl = tone.toHsl();
    constexpr int kSteps = 255;
    // Each step moves lightness a 255th of the remaining way to 1 or 0, and the first candidate
    // that passes is returned, so the change is as small as that grid allows.
    for (int step = 1; step <= kSteps; ++step) {
        const double lightness =
            hsl.lightnessF() +
            (lighten ? 1.0 - hsl.lightnessF() : -hsl.lightnessF()) * step / kSteps;
        // Qt gives an achromatic colour a hue of -1, so the hue is clamped to 0 before rebuilding.
        const QColor candidate = QColor::fromHslF(std::max(hsl.hslHueF(), 0.0f),
                                                  hsl.hslSaturationF(), lightness, hsl.alphaF())
                                     .toRgb();
        if (ContrastRatio(candidate, background) >= ratio)
            return candidate;
    }
    // Not even the last step passed, so the extreme of that side is returned.
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}
