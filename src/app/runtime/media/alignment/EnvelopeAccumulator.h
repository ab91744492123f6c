#pragma once

#include "app/runtime/media/alignment/VideoAlignmentTypes.h"

#include <functional>

namespace vorlane::media {

// Turns streamed little-endian float samples (mono, 12000 Hz) into an onset
// envelope as they arrive; the samples themselves are never stored. A sample
// split across two reads is carried over, so any split gives the same result.
struct EnvelopeAccumulator {
    static constexpr int kWindow = 240;

    // Reserves room for the expected length.
    explicit EnvelopeAccumulator(double expectedSeconds);

    // Adds whole samples of `bytes` (keeping an unfinished one for the next
    // call); `cancelled` is asked every 4096 samples. False when it said yes.
    bool addBytes(const char* bytes, qsizetype size, const std::function<bool()>& cancelled = {});
    void addSample(float sample);
    // Closes a partly filled last window over the samples it has.
    void closeWindow();

    AudioEnvelope values;
    char carry[4] = { 0, 0, 0, 0 };
    int carryCount = 0;
    int windowCount = 0;
    qint64 totalSamples = 0;
    double windowSumSquares = 0.0;
    double previousRms = 0.0;
};

} // namespace vorlane::media
