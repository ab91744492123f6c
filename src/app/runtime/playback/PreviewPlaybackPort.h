#pragma once

#include "app/runtime/playback/PlaybackBinding.h"

namespace vorlane {

// The preview surface's subset of the transport; each operation is the
// PlaybackControl operation of the same name. GUI thread only.
class PreviewPlaybackPort {
public:
    virtual ~PreviewPlaybackPort();

    virtual PlaybackStateSnapshot transportSnapshot() const = 0;
    virtual bool isCurrentBinding(const PlaybackBindingToken& token) const = 0;
    virtual void togglePlayback() = 0;
    virtual void stop() = 0;
    virtual void seek(double second) = 0;
    virtual void beginScrub() = 0;
    virtual void updateScrub(double second) = 0;
    virtual void endScrub(double second) = 0;
    virtual void setRate(double rate) = 0;
    virtual void adjustRate(int direction) = 0;
};

} // namespace vorlane
