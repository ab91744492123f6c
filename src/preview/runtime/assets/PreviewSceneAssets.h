#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

namespace vorlane::preview::scene {
struct PreviewStandardFireworkEffect;
}

namespace vorlane::preview::runtime {

// The judge-line outline to show; any other value counts as Line.
enum class PreviewOutlineVariant : int {
    Point = 0,
    Line = 1,
    Area = 2,
    AreaLabeled = 3,
};

// How a user-chosen outline image is used.
enum class PreviewOutlineImageMode : int {
    Plain = 0, // replaces the built-in outline
    LabeledComposite = 1, // the base of the judge-area ring with the area labels
};

// What a new asset repository holds before its first skin load.
enum class PreviewInitialAssets : int {
    Loaded = 0, // the outline and the effect images, read on the constructing thread
    FirstSkinLoad = 1, // nothing: the first skin load brings everything, the outline included
};

// An image with the rectangle of its pixels whose alpha is not 0 (empty when none).
struct PreviewBoundedImage {
    QImage image;
    QRectF alphaBounds;
};

// The note pictures of a skin folder and the note guides of the asset directory.
// A missing picture is a null image; frame lists hold the frames that loaded.
struct PreviewNoteTextureSet {
    QImage tap;
    QImage tapEach;
    QImage tapBreak;
    QImage tapEx;
    QImage hold;
    QImage holdOn;
    QImage holdOff;
    QImage holdEach;
    QImage holdEachOn;
    QImage holdBreak;
    QImage holdBreakOn;
    QImage holdEx;
    QImage star;
    QImage starEach;
    QImage starBreak;
    QImage starBreakDouble;
    QImage starDouble;
    QImage starEachDouble;
    QImage starEx;
    QImage starExDouble;
    QImage slide;
    QImage slideEach;
    QImage slideBreak;
    QList<QImage> wifiFrames;
    QList<QImage> wifiEachFrames;
    QList<QImage> wifiBreakFrames;
    QImage guideNormal;
    QImage guideBreak;
    QImage guideEach;
    QImage guideMine;
    QImage guideEachLine1;
    QImage guideEachLine2;
    QImage guideEachLine3;
    QImage guideEachLine4;
    QImage guideHoldEnd;
    QImage guideHoldEachEnd;
    QImage guideHoldBreakEnd;
    QImage guideHoldMineEnd;
    QImage guideSlide;
    QImage touch;
    QImage touchEach;
    QImage touchBreak;
    QImage touchBorder2;
    QImage touchBorder2Each;
    QImage touchBorder2Break;
    QImage touchBorder3;
    QImage touchBorder3Each;
    QImage touchBorder3Break;
    QImage touchPoint;
    QImage touchPointEach;
    QImage touchPointBreak;
    QImage touchHold0;
    QImage touchHold1;
    QImage touchHold2;
    QImage touchHold3;
    QImage touchHoldBorder;
    QImage touchHold0Break;
    QImage touchHold1Break;
    QImage touchHold2Break;
    QImage touchHold3Break;
    QImage touchHoldBorderBreak;
    QImage tapMine;
    QImage holdMine;
    QImage starMine;
    QImage starMineDouble;
    QImage slideMine;
    QList<QImage> wifiMineFrames;
    QImage touchMine;
    QImage touchBorder2Mine;
    QImage touchBorder3Mine;
    QImage touchPointMine;
    QImage touchHold0Mine;
    QImage touchHold1Mine;
    QImage touchHold2Mine;
    QImage touchHold3Mine;
    QImage touchHoldBorderMine;
};

// The judge words, fast/late marks and the 36 slide-judge pictures of a skin.
// Slide groups hold straight left, straight right, curve left, curve right,
// wifi up and wifi down, in this order.
struct PreviewJudgeTextTextureSet {
    PreviewBoundedImage judgeNormal;
    PreviewBoundedImage judgeBreak;
    PreviewBoundedImage judgeGood;
    PreviewBoundedImage judgeGreat;
    PreviewBoundedImage judgePerfect;
    PreviewBoundedImage judgeCPerfect;
    PreviewBoundedImage judgeMiss;
    PreviewBoundedImage fast;
    PreviewBoundedImage late;
    QImage slideJust[6];
    QImage slideJustFastGood[6];
    QImage slideJustFastGreat[6];
    QImage slideJustLateGood[6];
    QImage slideJustLateGreat[6];
    QImage slideMiss[6];
};

// The standard firework's images and its emitters (shared by every copy).
struct PreviewStandardFireworkAssets {
    QImage star;
    QImage rays;
    QImage ringMask;
    QImage ringColor;
    std::shared_ptr<const scene::PreviewStandardFireworkEffect> effect;
};

// Hit effects and fireworks from the program's embedded resources.
struct PreviewEffectTextureSet {
    PreviewBoundedImage tap;
    PreviewBoundedImage tapBreak;
    PreviewBoundedImage tapBreakDx;
    QImage holdSustainCircle;
    QImage holdSustainCircleDx;
    QImage touchCircle;
    QImage touchPart01;
    QImage touchPart02;
    QImage touchPart02Dx;
    PreviewBoundedImage modernColorBall;
    PreviewStandardFireworkAssets standardFirework;
};

// Everything one skin load produced.
struct PreviewSceneAssetLoadResult {
    quint64 generation = 0;
    QString skinDirectory;
    QImage outlineImage;
    double outlineInnerRatio = 0.9074074074;
    PreviewNoteTextureSet noteTextures;
    PreviewJudgeTextTextureSet judgeTextTextures;
    PreviewEffectTextureSet effectTextures;
};

} // namespace vorlane::preview::runtime
