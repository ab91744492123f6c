#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// The banner template: the JSON object that gives the card its layout,
// colours, art, fonts and behaviour, and the readers the card draws it through.
namespace vorlane::video_export {

// The template the card uses when none is given; its art maps are empty.
const QVariantMap& defaultBannerTemplate();

// The template a card draws: `external` unless it is empty (then the default),
// and with `fitToContent` a copy scaled so that card and tab fill the item
// ("heightRatio" and "topMargin" from the tab's top, transparent background).
QVariantMap effectiveBannerTemplate(const QVariantMap& external, bool fitToContent);

// The value at a path of nested maps ("card", "nativeHeight"); invalid when missing.
QVariant templateValue(const QVariantMap& bannerTemplate, const QStringList& path);
double templateNumber(const QVariantMap& bannerTemplate, const QStringList& path, double fallback);
QString templateText(const QVariantMap& bannerTemplate, const QStringList& path, const QString& fallback);
// A colour at the path, else the fallback (also for text that names no colour).
QColor templateColor(const QVariantMap& bannerTemplate, const QStringList& path, const QColor& fallback);

// A "layout" rectangle in card-native units; `fallback` when missing.
QRectF templateRect(const QVariantMap& bannerTemplate, const QString& name, const QRectF& fallback = {});

// The URL of the "display" or "body" font: a name holding "://" or starting with
// "qrc:" as it is, any other name below "fontsRoot".
QUrl bannerFontUrl(const QVariantMap& bannerTemplate, const QString& key);

// The URL of one card picture below "assetsRoot"; empty for an empty name.
QUrl bannerAssetUrl(const QVariantMap& bannerTemplate, const QString& fileName);
// The difficulty's entry of an "assets" map ("frame", "tab", "lvPill") as a URL.
QUrl bannerDifficultyAssetUrl(const QVariantMap& bannerTemplate, const QString& mapName, const QString& difficulty);
// The difficulty's level atlas below "lvAtlasRoot"; empty without an entry.
QUrl bannerAtlasUrl(const QVariantMap& bannerTemplate, const QString& difficulty);

// Text-mode level colours: the difficulty's "stroke" (else "lvNumberShadow",
// else #3A1060) and "shadow" (else black).
QColor bannerLevelStroke(const QVariantMap& bannerTemplate, const QString& difficulty);
QColor bannerLevelShadow(const QVariantMap& bannerTemplate, const QString& difficulty);

// A URL a loader can read: a local or resource file that does not exist gives
// an empty URL (so no loader reports a failure); other schemes pass.
QUrl existingFileUrl(const QUrl& url);

} // namespace vorlane::video_export
