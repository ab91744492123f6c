#pragma once

#include "app/ui/settings/PreviewOptionTokens.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace vorlane {
class PreviewAppearanceState;
}

namespace vorlane::runtime {

class PreviewCanvasPort;
struct RuntimeContext;

// What applying one render setting asks of the session afterwards.
struct RenderSettingEffect {
    bool stored = false; // the call reached its end: persist and notify
    bool applyStageLayout = false; // stage media layout and visibility
    bool refreshOutline = false; // outline options and touch-pad state
    bool applyAnalysisOptions = false;
    QString previewKey; // the setting to push to the preview runtime; empty for none
};

// The canvas aspect ratio the preview surface reports: 1..3, and 1.0 for a
// value that is not finite or not positive.
double surfaceCanvasAspectRatio(double stored);

// The muri render mode that follows `mode` when cycling: 0 -> 2, 1 -> 0, any other -> 1.
int nextMuriRenderMode(int mode);

// Flow speeds live on a 0.25 grid from 1 to 10.
double snapFlowSpeed(double speed);

// The 26-entry map the settings pages show.
QVariantMap previewRenderSettingsMap(const RuntimeContext& context, const PreviewAppearanceState& appearance);

// Stores one setting by its exact key, clamped; an unknown key or an unchanged
// value of the keys that say so leaves `stored` false.
RenderSettingEffect applyPreviewRenderSettingValue(
    RuntimeContext& context, PreviewAppearanceState& appearance, const QString& key, const QVariant& value);

// Hands the stored value of the setting `key` (an effect's `previewKey`) to the
// canvas; a key the canvas has no setter for changes nothing.
void pushPreviewRenderValue(PreviewCanvasPort& canvas, const RuntimeContext& context,
    const PreviewAppearanceState& appearance, const QString& key);

// "dx", "skin_dx" and "skindx" after trimming and lower-casing.
bool isDxSkinName(const QString& name);
// The skin name as stored: normalised, "skinSD" when empty.
QString storedSkinName(const QString& skin);

// The custom outline image of a stored name: a bare name of an existing PNG
// under the asset folder "background/outlines"; empty otherwise.
QString customOutlineImagePath(const QString& storedName);

// The skin directory in force for a skin name: the named skin, else "skinSD",
// else "skinDX", else the first listed skin; empty without any valid skin.
QString resolvePreviewSkinDirectory(const QString& skin);

// While paused the hold key flips the presentation; playback and the export preview always show media.
bool stageMediaVisible(const RuntimeContext& context);

struct OutlineOptions {
    int variant = 1;
    QString imagePath;
    bool imageMode = false;

    friend bool operator==(const OutlineOptions&, const OutlineOptions&) = default;
};

// Hidden stage media shows the labelled judge area (variant 3, with the custom
// image when it resolves); visible media shows the configured variant.
OutlineOptions currentOutlineOptions(const RuntimeContext& context, const PreviewAppearanceState& appearance);

} // namespace vorlane::runtime
