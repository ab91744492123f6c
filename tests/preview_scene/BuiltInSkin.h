#pragma once
// The skin the build places beside the program, loaded as the preview loads it.
#include "app/ui/assets/AssetPaths.h"
#include "preview/runtime/assets/PreviewSceneAssetLoader.h"

namespace vorlane::preview::scene::fixtures {

inline vorlane::preview::runtime::PreviewSceneAssetLoadResult builtInSkin()
{
    vorlane::ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    return vorlane::preview::runtime::PreviewSceneAssetLoader::load(QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD"),
        vorlane::preview::runtime::PreviewOutlineVariant::Line, 1, QString(),
        vorlane::preview::runtime::PreviewOutlineImageMode::Plain);
}

} // namespace vorlane::preview::scene::fixtures
