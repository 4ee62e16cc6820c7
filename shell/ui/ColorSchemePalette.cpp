/*
 * Builds the two palettes the program installs for Fusion. DarkPalette starts from a palette
 * derived entirely from the window colour, then sets every role used for text, fields, buttons,
 * tooltips, bevels, selection and links. It also gives disabled text and selection their own
 * greys. LightPalette takes Fusion's standard palette and darkens only the selection colour.
 */
#include "shell/ui/ColorSchemePalette.h"

#include <QStyle>
#include <QStyleFactory>
#include <memory>

QPalette DarkPalette()
{
    const QColor text(0xe8, 0xe8, 0xe8);
    const QColor window(0x2d, 0x2d, 0x30);
    const QColor disabledText(0x80, 0x80, 0x80);
    // The QPalette(window) constructor first derives every role from the window colour, and the
    // lines below override them one by one.
    QPalette palette(window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    // Fields and check boxes lighter than the window: Fusion outlines them in a darker shade
    // of the window, which a darker field would swallow.
    palette.setColor(QPalette::Base, QColor(0x38, 0x38, 0x3c));
    palette.setColor(QPalette::AlternateBase, QColor(0x40, 0x40, 0x45));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0xa8, 0xa8, 0xa8));
    palette.setColor(QPalette::Button, QColor(0x45, 0x45, 0x4a));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(0xff, 0x80, 0x80));
    palette.setColor(QPalette::ToolTipBase, QColor(0x45, 0x45, 0x4a));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x60));
    palette.setColor(QPalette::Midlight, QColor(0x4e, 0x4e, 0x53));
    palette.setColor(QPalette::Mid, QColor(0x32, 0x32, 0x35));
    palette.setColor(QPalette::Dark, QColor(0x1a, 0x1a, 0x1c));
    palette.setColor(QPalette::Shadow, QColor(0x00, 0x00, 0x00));
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x65, 0xb5));
    palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Link, QColor(0x8a, 0xb8, 0xff));
    palette.setColor(QPalette::LinkVisited, QColor(0xc0, 0xa8, 0xf0));
    // Disabled text in windows, fields and buttons shares one grey, so disabled controls look
    // alike whichever role they draw with.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x4a, 0x4a, 0x4e));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return palette;
}

QPalette LightPalette()
{
    // This style is created only to read its standard palette, and the unique_ptr deletes it when
    // the function returns.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = fusion->standardPalette();
    // Fusion's own blue leaves white text on it at 3.7:1.
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x1f, 0x63, 0xa8));
    // Only the Active and Inactive groups change, so disabled selections keep Fusion's own colour.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x1f, 0x63, 0xa8));
    return palette;
}
