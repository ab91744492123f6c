// Text measurement of the editor's platform layer: a printable-ASCII run in a
// fixed-pitch font served from the fixed-advance cache, beside the layout path.
#include "editor/platform/Font_and_character_set.h"
#include "editor/platform/Surface_impl.h"

#include "EditorBenchSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Scintilla::Internal;

namespace {

// Measures one fixed 120-byte ASCII run over and over, with a font family that should be served
// from the cache and one that should not. The shared measure() checks how the font was classified
// before it starts timing, so neither benchmark can report the other's path under its name.
const std::string run = [] {
    std::string text;
    while (text.size() < 120)
        text += "(1){8}1,2h[4:1],3b/4,5-1[8:1],";
    text.resize(120);
    return text;
}();

void measure(benchmark::State& state, const QString& family, bool expect_cached)
{
    vorlane::bench::application();
    // One pixel is enough: the painter needs a device, but nothing is to be drawn on it.
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Surface_impl surface;
    surface.InitPainter(1, &painter);
    surface.set_painting_suppressed(true);
    QFont qfont(family);
    qfont.setPixelSize(14);
    const std::shared_ptr<Font> font = make_font_from_qfont(qfont);
    auto& own = *static_cast<Font_and_character_set*>(font.get());
    std::vector<XYPOSITION> positions(run.size());
    // The first measurement makes the font classify itself, so advance_state is read after it. It
    // also keeps that work out of the loop.
    surface.MeasureWidths(font.get(), run, positions.data());
    // Catches a missing font as well, for example when a proportional substitute stands in for the
    // fixed-pitch family.
    if ((own.advance_state == Font_and_character_set::advance_fixed) != expect_cached) {
        state.SkipWithError("the font did not classify as expected");
        return;
    }
    if (expect_cached) {
        // A planted advance proves that the measured loop takes no layout.
        own.fixed_advance = 3.0;
    }
    for (auto _ : state) {
        surface.MeasureWidths(font.get(), run, positions.data());
        benchmark::DoNotOptimize(positions.data());
    }
    // Positions add up along the run, so the last one must be 3.0 * 120 = 360. Such multiples of 3
    // are exact in a double, which makes the plain comparison sound; a real layout would give the
    // font's own width.
    if (expect_cached && positions.back() != 3.0 * 120)
        state.SkipWithError("a measurement left the cache");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(run.size()));
}

void BM_ascii_run_fixed_advance_cache(benchmark::State& state)
{
    measure(state, QStringLiteral("DejaVu Sans Mono"), true);
}

void BM_ascii_run_text_layout(benchmark::State& state)
{
    measure(state, QStringLiteral("DejaVu Sans"), false);
}

} // namespace

BENCHMARK(BM_ascii_run_fixed_advance_cache);
BENCHMARK(BM_ascii_run_text_layout);
