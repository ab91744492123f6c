#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace vorlane::runtime {

struct IntroTrackInfo;

// Card frames during which a PV-mode card hides the chart.
inline constexpr int kIntroPvHoldFrames = 510;

// The card's look: "backdropImage", "backdropBlurEnabled", "cardShadowEnabled",
// "pvPreviewMode", "pvPreviewHoldFrames", "pvPreviewVideoUnderlay", "pvPreviewBrightness".
QVariantMap introBannerStyle(const IntroTrackInfo& info, bool stageHasVideo);

// The root object of the banner template resource; empty when unreadable or not an object.
QVariantMap loadBannerTemplate();

// ":..." becomes a qrc URL, other paths local file URLs; empty stays empty.
QUrl introImageUrl(const QString& path);

} // namespace vorlane::runtime
