#pragma once

namespace vorlane {

// The clock second for consumers of the playback clock. GUI thread only.
class AudioClockSource {
public:
    virtual ~AudioClockSource();

    // 0 once the binding is revoked, else the snapshot's position.
    virtual double currentClockSecond() const = 0;
};

} // namespace vorlane
