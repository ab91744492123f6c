/*
 * Keeps the last published theme colours in one file-local array and builds the full palette from
 * them on request. Publishing replaces the whole array; palettes are returned by value, so one
 * already handed out keeps its old colours until its holder asks again.
 */
#include "timeline/TimelinePalette.h"

namespace vorlane::timeline {

namespace {

// Written on the GUI thread; read by the item while the GUI thread waits in
// the scene graph's synchronisation, so no lock.
TimelineThemeColors g_themePalette {};

} // namespace

TimelineThemeColors timelineThemePalette()
{
    return g_themePalette;
}

void publishTimelineThemePalette(const TimelineThemeColors& colors)
{
    g_themePalette = colors;
}

TimelinePalette timelinePaletteFrom(const TimelineThemeColors& theme)
{
    TimelinePalette palette;
    // Theme slots 0 to 13 keep their order here, so the fixed colours below have to start at 14.
    for (int i = 0; i < kTimelineThemeColorCount; ++i)
        palette[i] = theme[i];
    const auto hex = [](const char* name) { return QColor(QLatin1StringView(name)); };
    palette[14] = hex("#FFC90E");
    palette[15] = hex("#F29A83");
    palette[16] = hex("#FFC90E");
    // The colour of slot 15 (#F29A83 is 242, 154, 131) with alpha 230 in place of full opacity.
    palette[17] = QColor(242, 154, 131, 230);
    palette[18] = QColor(255, 146, 43, 230);
    palette[19] = hex("#202122");
    palette[20] = hex("#333536");
    palette[21] = hex("#2A2B2C");
    palette[22] = hex("#333536");
    palette[23] = hex("#3994BC");
    palette[24] = hex("#4F8FEC");
    palette[25] = hex("#FFD640");
    palette[26] = hex("#FF922B");
    palette[27] = hex("#F7FBFF");
    palette[28] = QColor(44, 214, 255, 255);
    palette[29] = QColor(44, 214, 255, 180);
    palette[30] = hex("#4F8FEC");
    palette[31] = hex("#4F8FEC");
    palette[32] = QColor(232, 124, 72, 255);
    palette[33] = QColor(208, 106, 182, 255);
    palette[34] = QColor(102, 180, 236, 255);
    palette[35] = QColor(178, 202, 84, 255);
    palette[36] = QColor(226, 206, 104, 255);
    return palette;
}

TimelinePalette timelinePalette()
{
    return timelinePaletteFrom(g_themePalette);
}

} // namespace vorlane::timeline
