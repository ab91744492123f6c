/*
 * Supplies the banner card's settings as a nested variant map and reads typed values out of it.
 * effectiveBannerTemplate picks the caller's map or the built-in one, and the template functions
 * look up a path of keys, handing back a fallback when the value is missing or unusable. The URL
 * and colour functions build on these lookups. An empty URL means that no such asset is named, or,
 * from existingFileUrl, that the file was not found.
 */
#include "intro/BannerTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace vorlane::video_export {

namespace {

using namespace Qt::StringLiterals;

// The card without art: the file's layout with a lower tab and a larger card,
// a softer shadow and no level atlases.
constexpr char kDefaultTemplate[] = R"json({
  "canvas": { "width": 1080, "height": 1080, "fps": 30, "durationFrames": 1 },
  "card": { "nativeWidth": 420, "nativeHeight": 636, "heightRatio": 0.86, "topMargin": 0.05,
            "shadowColor": "#99000000", "shadowBlur": 0.6, "shadowOffsetY": 14 },
  "assetsRoot": "qrc:/intro/assets/trackstart",
  "lvAtlasRoot": "qrc:/intro/assets/lv_atlas",
  "fontsRoot": "qrc:/intro/assets/fonts",
  "transparentBackground": true,
  "lvRenderMode": "atlas",
  "stillTextMode": "shrink",
  "cardShadow": { "color": "#99000000", "blur": 0.6, "offsetY": 14 },
  "marquee": { "startHoldFrames": 18, "scrollPxPerFrame": 1.0, "loopGapPx": 48 },
  "lvRendered": {
    "fill": "#FFFFFF",
    "stroke": { "EASY": "#69A6FF", "BASIC": "#78C85A", "ADVANCED": "#DCC548", "EXPERT": "#E35C50",
                "MASTER": "#7A4FD1", "ReMASTER": "#D548B6", "UTAGE": "#E29A46" },
    "shadow": { "EASY": "#16345E", "BASIC": "#1E3D16", "ADVANCED": "#4A3D0A", "EXPERT": "#4A1410",
                "MASTER": "#2A1556", "ReMASTER": "#4A1040", "UTAGE": "#3F1A00" }
  },
  "fonts": { "display": "ResourceHanRoundedCN-Heavy.ttf", "body": "ResourceHanRoundedCN-Bold.ttf" },
  "assets": { "frame": {}, "tab": {}, "lvPill": {}, "plateDeluxe": "", "plateStandard": "" },
  "layout": {
    "mbaseTab": { "x": 0, "y": -36, "w": 420, "h": 96 },
    "plateDeluxe": { "x": 13, "y": -31, "w": 200, "h": 64 },
    "plateStandard": { "x": 207, "y": -31, "w": 200, "h": 64 },
    "jacketSlot": { "x": 50, "y": 43, "w": 320, "h": 320 },
    "lvPill": { "x": 223, "y": 307, "w": 180, "h": 112 },
    "lvLabel": { "x": 272, "y": 354, "w": 48, "h": 60 },
    "lvNumber": { "x": 315, "y": 358, "w": 70, "h": 55 },
    "lvPlus": { "x": 380, "y": 343, "w": 28, "h": 36 },
    "lvTextArea": { "x": 274, "y": 358, "w": 124, "h": 58 },
    "titleArea": { "x": 17, "y": 432, "w": 386, "h": 33 },
    "artistArea": { "x": 17, "y": 480, "w": 386, "h": 20 },
    "uiAchievement": { "x": 26, "y": 518, "w": 161, "h": 30 },
    "uiRank": { "x": 185, "y": 518, "w": 85, "h": 30 },
    "imgApFcMedal": { "x": 262, "y": 511, "w": 80, "h": 80 },
    "imgSyncMedal": { "x": 329, "y": 511, "w": 80, "h": 80 },
    "designerLabel": { "x": 28, "y": 572, "w": 121, "h": 25 },
    "designerName": { "x": 28, "y": 599, "w": 243, "h": 16 },
    "bpmText": { "x": 302, "y": 599, "w": 100, "h": 17 }
  },
  "colors": { "titleOnDark": "#FFFFFF", "artistOnDark": "#E8E4F5", "designerOnWhite": "#365B84",
              "bpmOnWhite": "#4F4F4F", "labelOnWhite": "#244A78", "lvNumber": "#FFFFFF",
              "lvNumberShadow": "#3A1060", "placeholderFill": "#DDD9D2", "placeholderEdge": "#DDD9D2" },
  "background": { "useJacketAsBackdrop": true, "dimColor": "#0A0414", "dimOpacity": 0.55, "blurAmount": 0.9 },
  "font": { "family": "Yu Gothic UI" },
  "track": { "title": "(title)", "artist": "(artist)", "designer": "(designer)", "level": "?",
             "difficulty": "MASTER", "bpm": "0", "mode": "DX" }
})json";

const QString kDefaultFontsRoot = u"qrc:/intro/assets/fonts"_s;

// An empty name gives an empty URL and not the root itself, so callers can tell that nothing is
// named. Exactly one slash is put in when the root does not end in one.
QUrl urlBelow(const QString& root, const QString& name)
{
    if (name.isEmpty())
        return {};
    return QUrl(root.endsWith(u'/') ? root + name : root + u'/' + name);
}

} // namespace

// Parsed once, on the first call; the reference stays valid for later calls. A syntax error in the
// JSON text would not be reported here but would leave the map empty.
const QVariantMap& defaultBannerTemplate()
{
    static const QVariantMap map = QJsonDocument::fromJson(QByteArray(kDefaultTemplate)).object().toVariantMap();
    return map;
}

QVariantMap effectiveBannerTemplate(const QVariantMap& external, bool fitToContent)
{
    // The external template replaces the built-in one as a whole and nothing is merged, so keys it
    // lacks fall to the fallbacks of the readers below.
    QVariantMap result = external.isEmpty() ? defaultBannerTemplate() : external;
    if (!fitToContent)
        return result;
    // QVariantMap copies its nested maps by value: the caller's template stays as it was.
    const double nativeHeight = templateNumber(result, { u"card"_s, u"nativeHeight"_s }, 636.0);
    // A tab with a negative y sticks out above the card and adds to the content height. The
    // built-in layout has y = -36, so the content is 636 + 36 = 672 high, heightRatio is 636 /
    // 672, about 0.946, and topMargin is 36 / 672, about 0.054.
    const double contentTop = std::min(0.0, templateNumber(result, { u"layout"_s, u"mbaseTab"_s, u"y"_s }, 0.0));
    const double contentHeight = nativeHeight - contentTop;
    QVariantMap card = result.value(u"card"_s).toMap();
    if (contentHeight > 0.0) {
        card.insert(u"heightRatio"_s, nativeHeight / contentHeight);
        card.insert(u"topMargin"_s, -contentTop / contentHeight);
    }
    // toMap returned a copy, so the changed card has to be put back.
    result.insert(u"card"_s, card);
    result.insert(u"transparentBackground"_s, true);
    return result;
}

// Each key needs a map to look in. A missing key gives an invalid value, which ends the walk at
// the next key or is returned if it was the last; an empty path returns the whole template.
QVariant templateValue(const QVariantMap& bannerTemplate, const QStringList& path)
{
    QVariant value = QVariant::fromValue(bannerTemplate);
    for (const QString& key : path) {
        if (value.typeId() != QMetaType::QVariantMap)
            return {};
        value = value.toMap().value(key);
    }
    return value;
}

double templateNumber(const QVariantMap& bannerTemplate, const QStringList& path, double fallback)
{
    const QVariant value = templateValue(bannerTemplate, path);
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Infinite and NaN values are refused as well, so they cannot spread into layout arithmetic.
    // Text that reads as a number is accepted.
    return ok && std::isfinite(number) ? number : fallback;
}

QString templateText(const QVariantMap& bannerTemplate, const QStringList& path, const QString& fallback)
{
    const QVariant value = templateValue(bannerTemplate, path);
    // The fallback stands in for a missing or unconvertible value only: an empty string in the
    // template is returned as it is.
    return value.isValid() && value.canConvert<QString>() ? value.toString() : fallback;
}

QColor templateColor(const QVariantMap& bannerTemplate, const QStringList& path, const QColor& fallback)
{
    // An eight-digit colour carries its alpha first, so "#99000000" is black with alpha 0x99.
    // Missing text is empty and gives an invalid colour, which leads to the fallback.
    const QColor color = QColor::fromString(templateText(bannerTemplate, path, QString()));
    return color.isValid() ? color : fallback;
}

// The fallback applies as a whole, when the entry is not a map. Inside a map each missing or
// unusable number becomes 0, so an entry with just x and y gives a rectangle of no size.
QRectF templateRect(const QVariantMap& bannerTemplate, const QString& name, const QRectF& fallback)
{
    const QVariant value = templateValue(bannerTemplate, { u"layout"_s, name });
    if (value.typeId() != QMetaType::QVariantMap)
        return fallback;
    const QVariantMap rect = value.toMap();
    const auto number = [&rect](const char* key) {
        bool ok = false;
        const double v = rect.value(QLatin1String(key)).toDouble(&ok);
        return ok && std::isfinite(v) ? v : 0.0;
    };
    return { number("x"), number("y"), number("w"), number("h") };
}

QUrl bannerFontUrl(const QVariantMap& bannerTemplate, const QString& key)
{
    QString name = templateText(bannerTemplate, { u"fonts"_s, key }, QString());
    if (name.isEmpty())
        name = key == u"display"_s ? u"ResourceHanRoundedCN-Heavy.ttf"_s : u"ResourceHanRoundedCN-Bold.ttf"_s;
    // A complete URL is used without the fonts root. The "qrc:" test is separate because such URLs
    // can have a single slash, as in "qrc:/intro".
    if (name.contains(u"://"_s) || name.startsWith(u"qrc:"_s))
        return QUrl(name);
    QString root = templateText(bannerTemplate, { u"fontsRoot"_s }, QString());
    if (root.isEmpty())
        root = kDefaultFontsRoot;
    return urlBelow(root, name);
}

QUrl bannerAssetUrl(const QVariantMap& bannerTemplate, const QString& fileName)
{
    return urlBelow(templateText(bannerTemplate, { u"assetsRoot"_s }, QString()), fileName);
}

QUrl bannerDifficultyAssetUrl(const QVariantMap& bannerTemplate, const QString& mapName, const QString& difficulty)
{
    return bannerAssetUrl(
        bannerTemplate, templateText(bannerTemplate, { u"assets"_s, mapName, difficulty }, QString()));
}

// Without an entry under lvAtlas there is no atlas, even if lvAtlasRoot is set, as in the built-in
// template. The slash is always added, so the root is written without a trailing one.
QUrl bannerAtlasUrl(const QVariantMap& bannerTemplate, const QString& difficulty)
{
    const QString entry = templateText(bannerTemplate, { u"lvAtlas"_s, difficulty }, QString());
    if (entry.isEmpty())
        return {};
    return QUrl(templateText(bannerTemplate, { u"lvAtlasRoot"_s }, QString()) + u'/' + entry);
}

QColor bannerLevelStroke(const QVariantMap& bannerTemplate, const QString& difficulty)
{
    // Tried in order: the stroke for this difficulty, then the general lvNumberShadow colour, then
    // the fixed one. Difficulty names must match the template's keys exactly, including case.
    const QColor fallback
        = templateColor(bannerTemplate, { u"colors"_s, u"lvNumberShadow"_s }, QColor(0x3A, 0x10, 0x60));
    return templateColor(bannerTemplate, { u"lvRendered"_s, u"stroke"_s, difficulty }, fallback);
}

QColor bannerLevelShadow(const QVariantMap& bannerTemplate, const QString& difficulty)
{
    return templateColor(bannerTemplate, { u"lvRendered"_s, u"shadow"_s, difficulty }, QColor(Qt::black));
}

QUrl existingFileUrl(const QUrl& url)
{
    if (url.isEmpty())
        return {};
    // QFile knows resources by a colon path, so "qrc:/intro/a.png" is looked up as
    // ":/intro/a.png".
    if (url.scheme() == u"qrc"_s)
        return QFile::exists(u':' + url.path()) ? url : QUrl();
    // isFile turns away directories as well as missing paths.
    if (url.isLocalFile())
        return QFileInfo(url.toLocalFile()).isFile() ? url : QUrl();
    // Other schemes come back unchanged and unchecked, so a URL from here is not proof that its
    // target exists.
    return url;
}

} // namespace vorlane::video_export
