#pragma once

#include <QByteArray>

#include <memory>

namespace vorlane::preview::scene {

// The standard firework's emitters. Its contents come with the firework layer;
// until then no document yields one.
struct PreviewStandardFireworkEffect {
};

// The effect of an emitters document; null while the firework layer is not part
// of the program, and for a document without emitters.
std::shared_ptr<const PreviewStandardFireworkEffect> loadStandardFireworkEffect(const QByteArray& json);

} // namespace vorlane::preview::scene
