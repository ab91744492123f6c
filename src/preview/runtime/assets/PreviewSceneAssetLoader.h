#pragma once

#include "preview/runtime/assets/PreviewSceneAssets.h"

#include <QStringList>

#include <utility>

namespace vorlane::preview::runtime {

// Fills the preview's image records from a skin folder, the asset directory and
// the embedded effect images. Pure functions of their inputs: any thread, several
// at once. A missing or undecodable image is a null image, never an error.
class PreviewSceneAssetLoader {
public:
    static constexpr double outlineInnerRatio = 0.9074074074;

    static PreviewSceneAssetLoadResult load(const QString& skinDirectory, PreviewOutlineVariant variant,
        quint64 generation, const QString& outlineImagePath, PreviewOutlineImageMode mode);
    // The outline image and its inner ratio.
    static std::pair<QImage, double> loadOutlineImage(
        PreviewOutlineVariant variant, const QString& outlineImagePath, PreviewOutlineImageMode mode);
    static void loadNoteTextures(const QString& skinDirectory, PreviewNoteTextureSet* set);
    static void loadJudgeTextTextures(const QString& skinDirectory, PreviewJudgeTextTextureSet* set);
    static void loadEffectTextures(PreviewEffectTextureSet* set);

    // The pieces, for the skin tools and the tests.
    static QImage readImage(const QString& path);
    static QImage loadFirstImage(const QStringList& paths);
    static QImage loadHalfSizeImage(const QString& folder, const QString& name);
    static QRectF alphaBounds(const QImage& image);
    static QImage tintImage(const QImage& image, const QColor& colour);
    static QImage scaleImageRgb(const QImage& image, double factor);
    static QString outlineFileForVariant(PreviewOutlineVariant variant);
    static QImage composeLabeledOutline(const QString& baseImagePath);
    static QImage drawnHexagon();
    static QImage drawnTenPointStar();
    static QImage drawnGradientBall();
    static QColor circleTint();
    static QColor partTint();
};

} // namespace vorlane::preview::runtime
