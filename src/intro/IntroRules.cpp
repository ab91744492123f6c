/*
 * Bridges QML to the banner functions: most methods forward their arguments, and the object keeps
 * no state of its own. The methods with logic here choose between an override and the template,
 * guard the conversion to text, pick a built-in face, or flatten the atlas cells into maps that
 * QML can read by key.
 */
#include "intro/IntroRules.h"

#include "intro/BannerCardRules.h"
#include "intro/BannerTemplate.h"
#include "preview/runtime/hud/BuiltInFonts.h"

namespace vorlane::video_export {

IntroRules::IntroRules(QObject* parent)
    : QObject(parent)
{
}

QVariantMap IntroRules::cardTemplate(const QVariant& externalTemplate, bool fitToContent) const
{
    // A variant that holds no map converts to an empty one, so an unset value arrives as an empty
    // template.
    return effectiveBannerTemplate(externalTemplate.toMap(), fitToContent);
}

QVariant IntroRules::trackValue(const QVariant& overrides, const QVariantMap& bannerTemplate, const QString& name) const
{
    const QVariantMap map = overrides.toMap();
    const auto found = map.constFind(name);
    // Presence decides, not content: an override with an empty string is returned and hides the
    // template's text. A key whose variant is invalid counts as absent and falls through to the
    // template.
    if (found != map.constEnd() && found->isValid())
        return *found;
    return templateValue(bannerTemplate, { QStringLiteral("track"), name });
}

QString IntroRules::oneLine(const QVariant& value) const
{
    // Missing, null and unconvertible values end here as empty text. Numbers can convert, so 13
    // goes on as "13".
    if (!value.isValid() || value.isNull() || !value.canConvert<QString>())
        return {};
    return bannerFieldText(value.toString());
}

double IntroRules::number(const QVariantMap& bannerTemplate, const QStringList& path, double fallback) const
{
    return templateNumber(bannerTemplate, path, fallback);
}

QString IntroRules::text(const QVariantMap& bannerTemplate, const QStringList& path, const QString& fallback) const
{
    return templateText(bannerTemplate, path, fallback);
}

QColor IntroRules::color(const QVariantMap& bannerTemplate, const QStringList& path, const QString& fallback) const
{
    // The fallback is parsed before the lookup; a string that names no colour yields an invalid
    // QColor as the fallback.
    return templateColor(bannerTemplate, path, QColor::fromString(fallback));
}

QRectF IntroRules::rect(const QVariantMap& bannerTemplate, const QString& name) const
{
    return templateRect(bannerTemplate, name);
}

QRectF IntroRules::rectOr(const QVariantMap& bannerTemplate, const QString& name, const QRectF& fallback) const
{
    return templateRect(bannerTemplate, name, fallback);
}

namespace {

using namespace Qt::StringLiterals;

// Every key but the exact, case-sensitive "display" gets the bold face, unknown keys included.
// Family and weight both go through this choice, so asking for them with the same key gives values
// of one face.
preview::BuiltInFace cardFace(const QString& key)
{
    return key == u"display"_s ? preview::BuiltInFace::DisplayHeavy : preview::BuiltInFace::DisplayBold;
}

} // namespace

QString IntroRules::builtInFontFamily(const QString& key) const
{
    return preview::builtInFont(cardFace(key)).family;
}

int IntroRules::builtInFontWeight(const QString& key) const
{
    return preview::builtInFont(cardFace(key)).weight;
}

QUrl IntroRules::fontUrl(const QVariantMap& bannerTemplate, const QString& key) const
{
    // The existence check follows the template lookup, so that an empty result can send the caller
    // to the built-in face. The asset URLs below are passed on without this check.
    return existingFileUrl(bannerFontUrl(bannerTemplate, key));
}

QUrl IntroRules::assetUrl(const QVariantMap& bannerTemplate, const QString& fileName) const
{
    return bannerAssetUrl(bannerTemplate, fileName);
}

QUrl IntroRules::difficultyAssetUrl(
    const QVariantMap& bannerTemplate, const QString& mapName, const QString& difficulty) const
{
    return bannerDifficultyAssetUrl(bannerTemplate, mapName, difficulty);
}

QUrl IntroRules::atlasUrl(const QVariantMap& bannerTemplate, const QString& difficulty) const
{
    return bannerAtlasUrl(bannerTemplate, difficulty);
}

QColor IntroRules::levelStroke(const QVariantMap& bannerTemplate, const QString& difficulty) const
{
    return bannerLevelStroke(bannerTemplate, difficulty);
}

QColor IntroRules::levelShadow(const QVariantMap& bannerTemplate, const QString& difficulty) const
{
    return bannerLevelShadow(bannerTemplate, difficulty);
}

QString IntroRules::levelMode(const QString& trackMode, const QString& templateMode, const QString& level) const
{
    // All three arguments are strings, so a swap of the track's and the template's mode would
    // still compile; keep the order.
    return bannerLevelMode(trackMode, templateMode, level);
}

QVariantList IntroRules::levelRow(const QString& level, const QRectF& pill) const
{
    QVariantList row;
    for (const BannerLevelCell& cell : bannerLevelRow(level, pill)) {
        // Target and source rectangles are spread over separate keys, and the QML side depends on
        // these exact names. The maps keep the order of the cells, and no cells give an empty
        // list.
        row.append(QVariantMap {
            { QStringLiteral("cell"), cell.cell },
            { QStringLiteral("x"), cell.target.x() },
            { QStringLiteral("y"), cell.target.y() },
            { QStringLiteral("width"), cell.target.width() },
            { QStringLiteral("height"), cell.target.height() },
            { QStringLiteral("sourceX"), cell.source.x() },
            { QStringLiteral("sourceY"), cell.source.y() },
            { QStringLiteral("sourceWidth"), cell.source.width() },
            { QStringLiteral("sourceHeight"), cell.source.height() },
        });
    }
    return row;
}

double IntroRules::stageOpacity(const QString& stage, int frame, int revealStartFrame) const
{
    return bannerStageOpacity(stage, frame, revealStartFrame);
}

int IntroRules::stageEnd(const QString& stage) const
{
    return bannerStageEnd(stage);
}

double IntroRules::popScale(
    int frame, int revealStartFrame, double start, double peak, int growFrames, int settleFrames) const
{
    // The loose numbers fill the parameter struct by position, so their order must match its
    // fields; swapping start and peak would compile and change the animation.
    return bannerPopScale(frame, revealStartFrame, { start, peak, growFrames, settleFrames });
}

double IntroRules::marqueeOffset(int frame, int beginFrame, double pixelsPerFrame, double period) const
{
    return bannerMarqueeOffset(frame, beginFrame, pixelsPerFrame, period);
}

double IntroRules::snappedEdge(double edge, double origin, double scale, double devicePixelRatio) const
{
    return bannerSnappedEdge(edge, origin, scale, devicePixelRatio);
}

} // namespace vorlane::video_export
