#include "preview/quick_scene/PreviewStandardFireworkEffect.h"

namespace vorlane::preview::scene {

std::shared_ptr<const PreviewStandardFireworkEffect> loadStandardFireworkEffect(const QByteArray&)
{
    return nullptr;
}

} // namespace vorlane::preview::scene
