#include "app/ui/assets/AssetPaths.h"
#include "preview/runtime/assets/PreviewSceneAssetLoader.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace vorlane::preview::runtime;

namespace {

// One load of a built-in skin with its outline, judge texts and effects, as the
// editor runs it off the GUI thread.
void BM_LoadBuiltInSkin(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "vorlane_preview_assets_bench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
    vorlane::ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    const QString skin = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
    for (auto _ : state) {
        const PreviewSceneAssetLoadResult result = PreviewSceneAssetLoader::load(
            skin, PreviewOutlineVariant::Line, 1, QString(), PreviewOutlineImageMode::Plain);
        if (result.noteTextures.tap.isNull())
            state.SkipWithError("no skin");
    }
}
BENCHMARK(BM_LoadBuiltInSkin)->Unit(benchmark::kMillisecond);

} // namespace
