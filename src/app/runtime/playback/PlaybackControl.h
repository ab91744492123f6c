#pragma once

#include "app/runtime/playback/PlaybackStateFeed.h"

namespace vorlane {

// The transport commands. Each advances the binding sequence first and does
// nothing once the binding is revoked, so a token taken before any command no
// longer compares equal. GUI thread only.
class PlaybackControl : public PlaybackStateFeed {
public:
    ~PlaybackControl() override;

    virtual void togglePlayback() = 0;
    // Stops while playing or starting, otherwise toggles (which starts).
    virtual void stopOrPlay() = 0;
    // Enabling needs finite bounds with end > start; a dropped request keeps the previous range.
    virtual void setPlaybackRangeEnabled(bool enabled, double startSecond, double endSecond) = 0;
    // Returns the playhead to where the last playback started (or the range start).
    virtual void stop() = 0;
    virtual void seek(double second) = 0;
    virtual void beginScrub() = 0;
    virtual void updateScrub(double second) = 0;
    virtual void endScrub(double second) = 0;
    // Rates below 0.25 become 0.25.
    virtual void setRate(double rate) = 0;
    // One preset up (+1) or down (-1) from the nearest preset.
    virtual void adjustRate(int direction) = 0;
};

} // namespace vorlane
