#pragma once

#include <QString>

namespace vorlane {

// Clock authority: rate, anchor second and paused second. GUI thread only.
class PlaybackStateAuthority {
public:
    virtual ~PlaybackStateAuthority();

    // Stores the rate, never below 0.25 (NaN gives 0.25).
    virtual void setAuthoritativeRate(double rate) = 0;
    // Ignored while playing or while a paused-seek media request is in flight.
    virtual void anchorClockSecond(double second) = 0;
    virtual void movePausedSecond(const QString& reason, double second) = 0;
};

} // namespace vorlane
