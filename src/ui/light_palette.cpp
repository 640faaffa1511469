/*
 * Builds a palette from a constant table, one row for each colour role, by writing each row into
 * the active, disabled and inactive groups. The palette is returned by value, so a caller such as
 * fixColours can replace a role in its own copy and leave the table as it is.
 */
#include "light_palette.h"

#include <QColor>
#include <QtGlobal>

namespace octavue {
namespace {

struct RoleColours {
    QPalette::ColorRole role;
    // Rows are filled by position and unpacked in this same order: two of these swapped would
    // still compile, and would exchange the groups' colours.
    QRgb active, disabled, inactive;
};

constexpr RoleColours Colours[] = {
    {QPalette::WindowText, 0xff000000, 0xffbebebe, 0xff000000},
    {QPalette::Button, 0xffefefef, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff, 0xffffffff},
    {QPalette::Midlight, 0xffcacaca, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xffbebebe, 0xff9f9f9f},
    {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xffbebebe, 0xff000000},
    {QPalette::BrightText, 0xffffffff, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xffbebebe, 0xff000000},
    {QPalette::Base, 0xffffffff, 0xffefefef, 0xffffffff},
    {QPalette::Window, 0xffefefef, 0xffefefef, 0xffefefef},
    {QPalette::Shadow, 0xff767676, 0xffb1b1b1, 0xff767676},
    {QPalette::Highlight, 0xff308cc6, 0xff919191, 0xff308cc6},
    {QPalette::HighlightedText, 0xffffffff, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff, 0xff0000ff},
    {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7, 0xfff7f7f7},
    {QPalette::NoRole, 0xff000000, 0xff000000, 0xff000000},
    {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000, 0xff000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000, 0x80000000},
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    {QPalette::Accent, 0xff308cc6, 0xff919191, 0xff308cc6},
#endif
};

} // namespace

QPalette lightPalette() {
    QPalette palette;
    // Each colour set, resolve bit and all, so that it passes down to every control inside.
    for (const auto& [role, active, disabled, inactive] : Colours) {
        // fromRgba keeps the alpha byte, which QColor's own constructor from a QRgb ignores:
        // PlaceholderText's 0x80000000 stays black at alpha 128 of 255 rather than turning opaque.
        palette.setColor(QPalette::Active, role, QColor::fromRgba(active));
        palette.setColor(QPalette::Disabled, role, QColor::fromRgba(disabled));
        palette.setColor(QPalette::Inactive, role, QColor::fromRgba(inactive));
    }
    return palette;
}

} // namespace octavue
