#pragma once

#include <QString>

#include <array>

namespace vorlane::ui {

// The nine output sizes of a cover, in the order the size chooser lists them.
struct CoverSizePreset {
    int width;
    int height;
    const char* label; // UTF-8, with the multiplication sign
};

inline constexpr std::array<CoverSizePreset, 9> kCoverSizePresets { {
    { 720, 720, "720\u00d7720 (1:1)" },
    { 960, 720, "960\u00d7720 (4:3)" },
    { 1280, 720, "1280\u00d7720 (16:9)" },
    { 1080, 1080, "1080\u00d71080 (1:1)" },
    { 1440, 1080, "1440\u00d71080 (4:3)" },
    { 1920, 1080, "1920\u00d71080 (16:9)" },
    { 1440, 1440, "1440\u00d71440 (1:1)" },
    { 1920, 1440, "1920\u00d71440 (4:3)" },
    { 2560, 1440, "2560\u00d71440 (16:9)" },
} };

// The first preset of exactly that size, or -1.
inline int coverSizePresetIndex(int width, int height)
{
    for (int i = 0; i < int(kCoverSizePresets.size()); ++i) {
        if (kCoverSizePresets[i].width == width && kCoverSizePresets[i].height == height)
            return i;
    }
    return -1;
}

} // namespace vorlane::ui
