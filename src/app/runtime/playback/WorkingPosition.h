#pragma once

namespace vorlane::runtime {

// Where the playhead is put back once the chart of a difficulty is shown
// again: armed by the document session on a difficulty switch, consumed by the
// coordinator when that difficulty's parse is applied.
struct WorkingPosition {
    bool armed = false;
    int difficultyId = 0;
    double second = 0.0;
};

} // namespace vorlane::runtime
