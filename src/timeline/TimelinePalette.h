#pragma once

#include <QColor>

#include <array>

namespace vorlane::timeline {

inline constexpr int kTimelineThemeColorCount = 14;
inline constexpr int kTimelinePaletteSize = 37;

// The theme's timeline colours in the theme bridge's property order: window,
// header, sidebar, base, border, axis, grid major, grid subdivision, grid
// minor, lane even, lane odd, label, text secondary, wave stroke.
using TimelineThemeColors = std::array<QColor, kTimelineThemeColorCount>;

// The fourteen theme colours followed by the timeline's fixed colours.
using TimelinePalette = std::array<QColor, kTimelinePaletteSize>;

enum TimelinePaletteIndex : int {
    PaletteWindow = 0,
    PaletteHeader,
    PaletteSidebar,
    PaletteBase,
    PaletteBorder,
    PaletteAxis,
    PaletteGridMajor,
    PaletteGridSubdivision,
    PaletteGridMinor,
    PaletteLaneEven,
    PaletteLaneOdd,
    PaletteLabel,
    PaletteTextSecondary,
    PaletteWaveStroke,
    PalettePlayhead = 14,
    PaletteCursorLine = 15,
    PaletteCursorMarker = 17,
};

// Published by the theme bridge; read while the scene graph synchronises.
TimelineThemeColors timelineThemePalette();
void publishTimelineThemePalette(const TimelineThemeColors& colors);

TimelinePalette timelinePalette();
// The same over given theme colours.
TimelinePalette timelinePaletteFrom(const TimelineThemeColors& theme);

} // namespace vorlane::timeline
