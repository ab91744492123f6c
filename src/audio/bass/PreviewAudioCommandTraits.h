#pragma once

namespace vorlane::preview_audio {

// What the preview audio's command handling needs to know of one command kind.
struct CommandTraits {
    // Superseded by a device pause barrier issued after it.
    bool barrierGuarded = false;
    // Runs with the playback transaction id that was current when it was posted.
    bool stampsPlaybackTransaction = false;
    // Carries the asset generation it was issued at; stale ones complete unexecuted.
    bool assetGenerationGuarded = false;
    // Loads sound assets.
    bool loadsAssets = false;

    friend bool operator==(const CommandTraits&, const CommandTraits&) = default;
};

// The traits of a command kind (1 device pause ... 31 audition); a kind outside
// the table has none. Allocates nothing and takes no lock: the audio worker
// calls it for every command.
CommandTraits commandTraits(int kind) noexcept;

} // namespace vorlane::preview_audio
