/*
 * Maps a command kind to one of six fixed trait rows through a switch, or to a row with no trait
 * set; the result depends on the kind alone, so the worker can look it up again at any time.
 */
#include "audio/bass/PreviewAudioCommandTraits.h"

namespace vorlane::preview_audio {

CommandTraits commandTraits(int kind) noexcept
{
    //                        barrier  stamps   assets   loads
    constexpr CommandTraits transaction { false, true, false, false };
    constexpr CommandTraits assetLoad { false, false, true, true };
    constexpr CommandTraits assetBound { false, false, true, false };
    constexpr CommandTraits barrierAsset { true, false, true, false };
    constexpr CommandTraits barrierStamped { true, true, false, false };
    constexpr CommandTraits barrierOnly { true, false, false, false };
    switch (kind) {
    case 1: // device pause
    case 2: // pause transaction
        return transaction;
    case 4:
    case 5: // asset loading
    case 6: // chart path
    case 31: // audition
        return assetLoad;
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
        return assetBound;
    // Both guards apply to these two kinds, so either a newer asset generation or a later device
    // pause can drop them while they wait in the queue.
    case 9:
    case 13:
        return barrierAsset;
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return barrierStamped;
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
        return barrierOnly;
    default: // 3 (stop all) and every kind outside the table
        return {};
    }
}

} // namespace vorlane::preview_audio
