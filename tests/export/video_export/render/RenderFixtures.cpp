/*
 * Helpers shared by the render tests: one turns chart text into a frame state with its textures,
 * two compare pictures pixel by pixel, and one provides an output folder. Both comparisons take a
 * pixel's change as its largest single-channel difference, but only the count includes alpha.
 */
#include "RenderFixtures.h"

#include "app/ui/assets/AssetPaths.h"
#include "core/chart/parser/SimaiParser.h"
#include "preview/runtime/assets/PreviewSceneAssetLoader.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

namespace vorlane::test {

preview::scene::PreviewFrameState chartFrameState(const QString& chartText)
{
    ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    const auto skin = preview::runtime::PreviewSceneAssetLoader::load(
        QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD"), preview::runtime::PreviewOutlineVariant::Line, 1,
        QString(), preview::runtime::PreviewOutlineImageMode::Plain);
    // A value-returning function cannot use ASSERT, so a missing skin or an empty chart fails the
    // test but still returns a state.
    EXPECT_FALSE(skin.noteTextures.tap.isNull()) << "the built-in skin is missing";
    preview::scene::PreviewFrameState state;
    state.noteTextures = skin.noteTextures;
    state.judgeTextTextures = skin.judgeTextTextures;
    state.effectTextures = skin.effectTextures;
    state.notes = SimaiParser::parseForTimeline(chartText).notes;
    EXPECT_FALSE(state.notes.isEmpty());
    state.revision = 1;
    return state;
}

int differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    // No count can be -1, so a size mismatch stays distinct from 0 for equal pictures.
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Blue going from 30 to 90 with the rest equal gives 60: counted at tolerance 59, not
            // at 60.
            const int d = std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
            count += d > tolerance ? 1 : 0;
        }
    }
    return count;
}

QPointF centreOfChange(const QImage& a, const QImage& b, QPointF origin, double minimumRadius, int tolerance)
{
    double sx = 0;
    double sy = 0;
    int n = 0;
    // The size of a bounds both loops, so b must be at least as large.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max(
                { std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
            if (d > tolerance && std::hypot(x - origin.x(), y - origin.y()) >= minimumRadius) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    // Changes at (2, 4) and (4, 8) give (3, 6); a real mean is never negative.
    return n == 0 ? QPointF(-1, -1) : QPointF(sx / n, sy / n);
}

QString renderPictureFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/render_pictures");
    QDir().mkpath(folder);
    return folder;
}

} // namespace vorlane::test
