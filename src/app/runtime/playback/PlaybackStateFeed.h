#pragma once

#include "app/runtime/playback/PlaybackBinding.h"

namespace vorlane {

// Read side of the transport. GUI thread only.
class PlaybackStateFeed {
public:
    virtual ~PlaybackStateFeed();

    virtual PlaybackStateSnapshot transportSnapshot() const = 0;
    // True while the binding is valid and all three fields equal the current ones.
    virtual bool isCurrentBinding(const PlaybackBindingToken& token) const = 0;
};

} // namespace vorlane
