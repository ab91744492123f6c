/*
 * Converts preview settings between stored state and the values shown to the user, and works out
 * what the stage should display. A change goes through applyPreviewRenderSettingValue, which
 * writes the runtime context or the appearance state and returns an effect describing the
 * follow-up work. The caller then passes the effect's previewKey to pushPreviewRenderValue, which
 * reads the stored value back, so storing must come first. Skin and outline names are resolved to
 * paths here as well, with an empty string meaning that nothing usable was found.
 */
#include "app/runtime/playback/PreviewRenderSettings.h"

#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/SkinCatalogue.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "app/services/PreviewAppearanceState.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/settings/PreviewOptionTokens.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace vorlane::runtime {
namespace {

int percent(double value)
{
    // Rounds because a plain cast truncates: 0.29 * 100.0 is slightly below 29 in binary and would
    // show as 28.
    return static_cast<int>(std::round(value * 100.0));
}

// Stores `next` into `field`; true when it differed.
template <typename T> bool storeChanged(T& field, T next)
{
    const bool changed = field != next;
    field = next;
    return changed;
}

} // namespace

double surfaceCanvasAspectRatio(double stored)
{
    // NaN has to be caught here, since std::clamp would pass it through. A valid 0.5 goes on to
    // the clamp and becomes 1.0.
    if (!std::isfinite(stored) || stored <= 0.0)
        return 1.0;
    return std::clamp(stored, 1.0, 3.0);
}

int nextMuriRenderMode(int mode)
{
    if (mode == 0)
        return 2;
    if (mode == 1)
        return 0;
    return 1;
}

double snapFlowSpeed(double speed)
{
    // Counts quarter steps from 1: 2.3 is 5.2 steps, rounds to 5 and gives 2.25. The clamp comes
    // last, so 0.4 snaps to 0.5 and then rises to 1.0.
    const double snapped = std::round((speed - 1.0) * 4.0) * 0.25 + 1.0;
    return std::clamp(snapped, 1.0, 10.0);
}

QVariantMap previewRenderSettingsMap(const RuntimeContext& context, const PreviewAppearanceState& appearance)
{
    const ValidationOverlayOptions& overlay = context.overlay;
    // Brightness and scale values leave as whole percentages, the unit
    // applyPreviewRenderSettingValue divides by 100 again. The Min, Max and Step entries only
    // describe ranges; applying one of those keys stores nothing. Flow speeds are snapped on the
    // way out too, so a stored value off the grid is still shown on it.
    return {
        { QStringLiteral("brightnessOuter"), percent(context.brightnessOuter) },
        { QStringLiteral("brightnessInner"), percent(context.brightnessInner) },
        { QStringLiteral("layoutSquareScale"), percent(context.layoutSquareScale) },
        { QStringLiteral("fireworkBrightness"), percent(context.fireworkBrightness) },
        { QStringLiteral("layoutSquareScaleMin"), 50 },
        { QStringLiteral("layoutSquareScaleMax"), 100 },
        { QStringLiteral("layoutSquareScaleStep"), 5 },
        { QStringLiteral("scaleMode"), context.backgroundScaleMode },
        { QStringLiteral("fireworkStyle"), context.fireworkStyle },
        { QStringLiteral("smoothBrightness"), context.smoothBrightness },
        { QStringLiteral("showTimestamp"), context.showTimestamp },
        { QStringLiteral("touchPadAuthoringShortcut"), context.touchPadAuthoringShortcut },
        { QStringLiteral("showDebugInfo"), context.showDebugInfo },
        { QStringLiteral("forceLabeledJudgeLineWhenPaused"), context.forceLabeledJudgeLineWhenPaused },
        { QStringLiteral("tapFlowSpeed"), snapFlowSpeed(context.tapFlowSpeed) },
        { QStringLiteral("touchFlowSpeed"), snapFlowSpeed(context.touchFlowSpeed) },
        { QStringLiteral("flowSpeedMin"), 1.0 },
        { QStringLiteral("flowSpeedMax"), 10.0 },
        { QStringLiteral("flowSpeedStep"), 0.25 },
        { QStringLiteral("judgeEffectSlide"), overlay.chartReviewSlideJudgeOverlay },
        { QStringLiteral("judgeEffectTap"), overlay.chartReviewTapJudgeOverlay },
        { QStringLiteral("judgeEffectBreak"), overlay.chartReviewBreakJudgeOverlay },
        { QStringLiteral("judgeEffectTouch"), overlay.chartReviewTouchJudgeOverlay },
        { QStringLiteral("slideEarlierOnTop"), appearance.slideEarlierOnTop },
        { QStringLiteral("centerDisplay"), appearance.centerDisplay },
        { QStringLiteral("tapJudgeTextDistance"), appearance.tapJudgeTextDistance },
    };
}

RenderSettingEffect applyPreviewRenderSettingValue(
    RuntimeContext& context, PreviewAppearanceState& appearance, const QString& key, const QVariant& value)
{
    RenderSettingEffect effect;
    // By default the canvas receives the changed key; branches whose setting has no canvas setter
    // clear it.
    effect.previewKey = key;
    // Captures the effect by reference, so flags set in a branch before the call are part of the
    // returned copy.
    auto finish = [&effect] {
        effect.stored = true;
        return effect;
    };
    // Returns a fresh effect instead of the one being built, so previewKey is empty too and
    // nothing is pushed to the canvas.
    auto stop = [] { return RenderSettingEffect {}; };

    if (key == QLatin1String("brightnessOuter")) {
        // The input is a percentage: 150 is stored as 1.0, and text that is not a number converts
        // to 0.
        context.brightnessOuter = std::clamp(value.toInt() / 100.0, 0.0, 1.0);
        effect.applyStageLayout = true;
        return finish();
    }
    if (key == QLatin1String("brightnessInner")) {
        context.brightnessInner = std::clamp(value.toInt() / 100.0, 0.0, 1.0);
        return finish();
    }
    if (key == QLatin1String("layoutSquareScale")) {
        context.layoutSquareScale = normalizeLayoutSquareScale(value.toInt() / 100.0);
        effect.applyStageLayout = true;
        return finish();
    }
    if (key == QLatin1String("scaleMode")) {
        // An unchanged mode stops here, which spares the caller a stage layout and a save. The
        // brightness branches above have no such check and report stored even for an equal value.
        if (!storeChanged(context.backgroundScaleMode, value.toInt()))
            return stop();
        effect.applyStageLayout = true;
        return finish();
    }
    if (key == QLatin1String("fireworkStyle")) {
        // Anything other than 1 selects style 0.
        context.fireworkStyle = value.toInt() == 1 ? 1 : 0;
        return finish();
    }
    if (key == QLatin1String("fireworkBrightness")) {
        // Limits the stored factor to 0.5..1.2, so 30 percent becomes 0.5 and 150 percent becomes
        // 1.2.
        context.fireworkBrightness = std::clamp(value.toDouble() / 100.0, 0.5, 1.2);
        return finish();
    }
    if (key == QLatin1String("smoothBrightness")) {
        context.smoothBrightness = value.toBool();
        return finish();
    }
    if (key == QLatin1String("showTimestamp")) {
        context.showTimestamp = value.toBool();
        return finish();
    }
    if (key == QLatin1String("touchPadAuthoringShortcut")) {
        context.touchPadAuthoringShortcut = value.toBool();
        // pushPreviewRenderValue has no case for this key; the outline refresh carries the change
        // instead.
        effect.previewKey.clear();
        effect.refreshOutline = true;
        return finish();
    }
    if (key == QLatin1String("showDebugInfo")) {
        context.showDebugInfo = value.toBool();
        return finish();
    }
    if (key == QLatin1String("forceLabeledJudgeLineWhenPaused")) {
        context.forceLabeledJudgeLineWhenPaused = value.toBool();
        // This flag feeds stageMediaVisible, which decides both the outline and the media
        // visibility, so both must be refreshed.
        effect.previewKey.clear();
        effect.refreshOutline = true;
        effect.applyStageLayout = true;
        return finish();
    }
    if (key == QLatin1String("tapFlowSpeed")) {
        context.tapFlowSpeed = snapFlowSpeed(value.toDouble());
        return finish();
    }
    if (key == QLatin1String("touchFlowSpeed")) {
        context.touchFlowSpeed = snapFlowSpeed(value.toDouble());
        return finish();
    }
    // A pointer to member lets the four judge flags share one compare-and-store path below. It
    // stays null for other keys, which fall through to the appearance settings.
    bool ValidationOverlayOptions::*overlayFlag = nullptr;
    if (key == QLatin1String("judgeEffectSlide"))
        overlayFlag = &ValidationOverlayOptions::chartReviewSlideJudgeOverlay;
    else if (key == QLatin1String("judgeEffectTap"))
        overlayFlag = &ValidationOverlayOptions::chartReviewTapJudgeOverlay;
    else if (key == QLatin1String("judgeEffectBreak"))
        overlayFlag = &ValidationOverlayOptions::chartReviewBreakJudgeOverlay;
    else if (key == QLatin1String("judgeEffectTouch"))
        overlayFlag = &ValidationOverlayOptions::chartReviewTouchJudgeOverlay;
    if (overlayFlag != nullptr) {
        if (!storeChanged(context.overlay.*overlayFlag, value.toBool()))
            return stop();
        // These flags reach their users through the analysis options, not through a canvas setter.
        effect.previewKey.clear();
        effect.applyAnalysisOptions = true;
        return finish();
    }
    if (key == QLatin1String("slideEarlierOnTop")) {
        if (!storeChanged(appearance.slideEarlierOnTop, value.toBool()))
            return stop();
        return finish();
    }
    if (key == QLatin1String("centerDisplay")) {
        // The cast makes both arguments of storeChanged the same type, which its single template
        // parameter needs.
        if (!storeChanged(appearance.centerDisplay, static_cast<qint32>(value.toInt())))
            return stop();
        return finish();
    }
    if (key == QLatin1String("tapJudgeTextDistance")) {
        if (!storeChanged(appearance.tapJudgeTextDistance, static_cast<qint32>(value.toInt())))
            return stop();
        return finish();
    }
    return stop();
}

void pushPreviewRenderValue(PreviewCanvasPort& canvas, const RuntimeContext& context,
    const PreviewAppearanceState& appearance, const QString& key)
{
    // The value comes from the stored state and not from the caller's input, so the canvas gets it
    // after clamping or snapping.
    if (key == QLatin1String("brightnessOuter"))
        canvas.setBrightnessOuter(context.brightnessOuter);
    else if (key == QLatin1String("brightnessInner"))
        canvas.setBrightnessInner(context.brightnessInner);
    else if (key == QLatin1String("layoutSquareScale"))
        canvas.setLayoutSquareScale(context.layoutSquareScale);
    else if (key == QLatin1String("scaleMode"))
        canvas.setScaleMode(context.backgroundScaleMode);
    else if (key == QLatin1String("fireworkStyle"))
        canvas.setFireworkStyle(context.fireworkStyle);
    else if (key == QLatin1String("fireworkBrightness"))
        canvas.setFireworkBrightness(context.fireworkBrightness);
    else if (key == QLatin1String("smoothBrightness"))
        canvas.setSmoothBrightness(context.smoothBrightness);
    else if (key == QLatin1String("showTimestamp"))
        canvas.setShowTimestamp(context.showTimestamp);
    else if (key == QLatin1String("showDebugInfo"))
        canvas.setShowDebugInfo(context.showDebugInfo);
    else if (key == QLatin1String("tapFlowSpeed"))
        canvas.setTapFlowSpeed(context.tapFlowSpeed);
    else if (key == QLatin1String("touchFlowSpeed"))
        canvas.setTouchFlowSpeed(context.touchFlowSpeed);
    else if (key == QLatin1String("slideEarlierOnTop"))
        canvas.setSlideEarlierOnTop(appearance.slideEarlierOnTop);
    else if (key == QLatin1String("centerDisplay"))
        canvas.setCenterDisplayMode(appearance.centerDisplay);
    else if (key == QLatin1String("tapJudgeTextDistance"))
        canvas.setTapJudgeTextDistance(appearance.tapJudgeTextDistance);
}

bool isDxSkinName(const QString& name)
{
    const QString token = name.trimmed().toLower();
    return token == QLatin1String("dx") || token == QLatin1String("skin_dx") || token == QLatin1String("skindx");
}

QString storedSkinName(const QString& skin)
{
    const QString name = normalizeSkinName(skin);
    // Uses the same fallback as resolvePreviewSkinDirectory, so an empty name is stored as the
    // skin that is tried first.
    return name.isEmpty() ? defaultSkinName() : name;
}

QString customOutlineImagePath(const QString& storedName)
{
    const QString name = storedName.trimmed();
    // fileName() drops any folder part, so "a/b.png" yields "b.png", differs from the name and is
    // refused. This keeps the name from pointing into another folder.
    if (name.isEmpty() || QFileInfo(name).fileName() != name)
        return {};
    const QString path = ui::assetFilePath(QStringLiteral("background/outlines/") + name);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // Refuses a folder whose name ends in .png, while "RING.PNG" passes because the suffix check
    // ignores case.
    if (!info.isFile() || info.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
        return {};
    return QDir::cleanPath(path);
}

QString resolvePreviewSkinDirectory(const QString& skin)
{
    const QString root = ui::assetFilePath(QStringLiteral("skin"));
    if (root.isEmpty())
        return {};
    const QDir rootDir(root);
    QString name = normalizeSkinName(skin);
    if (name.isEmpty())
        name = defaultSkinName();
    // The first valid candidate wins. When the requested skin is already the default, it is merely
    // checked twice.
    for (const QString& candidate : { name, defaultSkinName(), dxSkinName() }) {
        const QString path = rootDir.filePath(candidate);
        if (isValidSkinDirectory(path))
            return QDir::cleanPath(path);
    }
    const QStringList names = listSkinNames();
    if (names.isEmpty())
        return {};
    return QDir::cleanPath(rootDir.filePath(names.constFirst()));
}

bool stageMediaVisible(const RuntimeContext& context)
{
    // While paused, media shows when the two flags are equal. With the force flag off, pressing
    // the hold key hides the media; with it on, the media is hidden until the key is pressed.
    return context.previewHoldKeyDown == context.forceLabeledJudgeLineWhenPaused || context.clock.playing
        || context.exportPreviewActive;
}

OutlineOptions currentOutlineOptions(const RuntimeContext& context, const PreviewAppearanceState& appearance)
{
    OutlineOptions options;
    // Resolved before the branch, so the path is filled in for visible media as well, while
    // imageMode stays false there.
    options.imagePath = customOutlineImagePath(context.customOutlineFileName);
    if (stageMediaVisible(context)) {
        options.variant = appearance.outlineVariant;
        return options;
    }
    options.variant = 3;
    // Without a usable image, variant 3 is shown on its own.
    options.imageMode = !options.imagePath.isEmpty();
    return options;
}

} // namespace vorlane::runtime
