#pragma once

namespace vorlane::runtime {

// The stored whole-chart normalisation options.
struct NormalizeSettings {
    bool startAtNewMeasure = true;
    bool reduceTo384Grid = false;
    bool splitEveryFourMeasures = true;
    int syntax = 0; // 0 segment preserving, 1 compact single line
    int sectionMeasureCount = 4;
    bool set = false; // stored through the document bridge at least once

    friend bool operator==(const NormalizeSettings&, const NormalizeSettings&) = default;
};

} // namespace vorlane::runtime
