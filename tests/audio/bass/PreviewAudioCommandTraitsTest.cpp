/*
 * Checks the traits lookup against a table written out by hand, in which the position in the array
 * is the command kind. Kinds 0 to 32 are compared field by field, and numbers far outside that
 * range must give a record with no trait set.
 */
#include "audio/bass/PreviewAudioCommandTraits.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using vorlane::preview_audio::commandTraits;
using vorlane::preview_audio::CommandTraits;

namespace {

TEST(PreviewAudioCommandTraits, EveryKindHasTheTraitsOfItsRow)
{
    // barrier, stamps transaction, asset generation, loads assets
    const CommandTraits none {};
    // The four flags are positional, in the order named above, so a swapped pair would still
    // compile and change the meaning of whole rows.
    const CommandTraits transaction { false, true, false, false };
    const CommandTraits assetLoad { false, false, true, true };
    const CommandTraits assetBound { false, false, true, false };
    const CommandTraits barrierAsset { true, false, true, false };
    const CommandTraits barrierStamped { true, true, false, false };
    const CommandTraits barrierOnly { true, false, false, false };
    const CommandTraits expected[] = {
        none, // 0
        transaction, transaction, none, // 1 device pause, 2 pause transaction, 3 stop all
        assetLoad, assetLoad, assetLoad, // 4, 5 asset loading, 6 chart path
        assetBound, assetBound, barrierAsset, assetBound, assetBound, assetBound, barrierAsset, // 7 to 13
        barrierStamped, barrierStamped, barrierStamped, barrierStamped, // 14 to 17
        barrierStamped, barrierStamped, barrierStamped, barrierStamped, // 18 to 21
        barrierOnly, barrierOnly, barrierOnly, barrierOnly, barrierOnly, // 22 to 26
        barrierOnly, barrierOnly, barrierOnly, barrierOnly, // 27 to 30
        assetLoad, // 31 audition
        none, // 32
    };
    // Fields are checked one by one so that a failure names the trait as well as the kind.
    for (int kind = 0; kind < int(std::size(expected)); ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const CommandTraits traits = commandTraits(kind);
        EXPECT_EQ(traits.barrierGuarded, expected[kind].barrierGuarded);
        EXPECT_EQ(traits.stampsPlaybackTransaction, expected[kind].stampsPlaybackTransaction);
        EXPECT_EQ(traits.assetGenerationGuarded, expected[kind].assetGenerationGuarded);
        EXPECT_EQ(traits.loadsAssets, expected[kind].loadsAssets);
    }
    // Negative numbers and both int limits must be answered like an unknown kind, so the lookup
    // can't use the kind as an index without a range check.
    for (const int kind : { -1, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
        EXPECT_EQ(commandTraits(kind), none) << kind;
}

} // namespace
