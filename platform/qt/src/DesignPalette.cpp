/*
 * Builds the palette the widgets are drawn with, from a fixed light-grey face and greys plus
 * colours resolved from the system colour table. The Active and Inactive groups get the same
 * colours. Disabled gets grey text on the face colour. The roles set in the last loop are the same
 * in all three groups.
 */
#include "platform/qt/DesignPalette.h"

#include "platform/SystemColours.h"

namespace tess::qt {

namespace {

// The resolved colour's red, green and blue, with no alpha given, so the result is opaque.
QColor system(Colour reference) {
    const Colour c = SystemColours::resolve(reference);
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

}  // namespace

QPalette designPalette() {
    const QColor face(0xEF, 0xEF, 0xEF);
    const QColor windowText = system(syscolour::WindowText);
    const QColor text = windowText;
    // Follows the system text colour at alpha 128 of 255, about half see-through.
    QColor placeholder = text;
    placeholder.setAlpha(128);
    const QColor disabledText(0xBE, 0xBE, 0xBE);

    // Any role not set below keeps what a default QPalette holds.
    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, windowText);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, system(syscolour::ButtonText));
        palette.setColor(group, QPalette::Base, system(syscolour::Window));
        palette.setColor(group, QPalette::Dark, QColor(0x9F, 0x9F, 0x9F));
        palette.setColor(group, QPalette::Shadow, QColor(0x76, 0x76, 0x76));
        palette.setColor(group, QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    // A disabled text field shows the grey face, not the system window colour.
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Dark, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Shadow, QColor(0xB1, 0xB1, 0xB1));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x91, 0x91, 0x91));

    // None of these roles is set in the loops above, so the order of the loops changes nothing.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::Light, system(syscolour::ButtonHighlight));
        palette.setColor(group, QPalette::Midlight, QColor(0xCA, 0xCA, 0xCA));
        palette.setColor(group, QPalette::Mid, QColor(0xB8, 0xB8, 0xB8));
        // BrightText shares the highlight-text colour.
        palette.setColor(group, QPalette::BrightText, system(syscolour::HighlightText));
        palette.setColor(group, QPalette::HighlightedText, system(syscolour::HighlightText));
        palette.setColor(group, QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
        palette.setColor(group, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xDC));
        palette.setColor(group, QPalette::ToolTipText, system(syscolour::InfoText));
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
        palette.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xFF));
        palette.setColor(group, QPalette::LinkVisited, QColor(0xFF, 0x00, 0xFF));
    }
    return palette;
}

}  // namespace tess::qt
