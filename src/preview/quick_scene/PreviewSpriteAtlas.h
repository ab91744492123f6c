#pragma once

#include <QList>

namespace vorlane::preview::scene {

struct SpritePrimitive;
class PreviewQuickSpriteBatchRootNode;

inline constexpr int kAtlasWidth = 2048;
inline constexpr int kAtlasBorder = 8;

// Packs the distinct cacheable images of a large, switch-heavy list into the
// root's atlas when one of them is missing from it; leaves the atlas as it is
// otherwise or when the images do not fit.
void updateSpriteAtlas(PreviewQuickSpriteBatchRootNode* root, const QList<SpritePrimitive>& sprites);

// A run of at least 1024 repetitions of a period of 1..32 sprites from `start`.
struct SpriteRepetition {
    int period = 0;
    int repetitions = 0; // 0: none
};
SpriteRepetition findSpriteRepetition(const QList<SpritePrimitive>& sprites, int start);

// Collapsing a repetition needs Max and Min blending with separate alpha
// factors, which Qt 6.4's pipeline state lacks: the sequence is then drawn
// sprite by sprite, so this reports failure.
bool buildRepeatRun(const QList<SpritePrimitive>& sprites, int start, const SpriteRepetition& repetition);

} // namespace vorlane::preview::scene
