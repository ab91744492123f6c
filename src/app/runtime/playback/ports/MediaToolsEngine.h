#pragma once

#include <QVariantMap>

namespace vorlane {

// Media tool operations offered to the UI; each runs as a background job with
// its own confirmations and notices.
class MediaToolsEngine {
public:
    virtual ~MediaToolsEngine() = default;

    virtual void balanceAudioVolume() = 0;
    virtual void convertTrackTo44100Hz() = 0;
    virtual void compressBackgroundVideo() = 0;
    virtual void alignBackgroundVideoToTrack() = 0;
    virtual QVariantMap prependContext(bool isTrack) = 0;
    virtual QVariantMap detectPrependTiming(bool isTrack) = 0;
    virtual void restorePrependBackup(bool isTrack) = 0;
    virtual void applyPrepend(bool isTrack, double beats, double bpm) = 0;
};

} // namespace vorlane
