/*
 * Picks the program's font: Tahoma when the font database lists that family, otherwise the
 * system's general font hinted as sans-serif, either at a pixel size or keeping everything else of
 * a given font.
 */
#include "shell/ui/ProgramFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

bool HasTahoma()
{
    // Looked up once per process, so a family installed later is not seen.
    static const bool hasTahoma = QFontDatabase::families().contains(QStringLiteral("Tahoma"));
    return hasTahoma;
}

} // namespace

QFont ProgramFont(int pixels)
{
    const bool hasTahoma = HasTahoma();
    QFont font = hasTahoma ? QFont(QStringLiteral("Tahoma"))
                           : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (!hasTahoma)
        font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

QFont ProgramFont(const QFont &desktop)
{
    QFont font = desktop;
    if (HasTahoma())
        font.setFamily(QStringLiteral("Tahoma"));
    return font;
}
