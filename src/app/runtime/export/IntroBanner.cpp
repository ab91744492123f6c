/*
 * Turns the intro card's settings and files into plain values for display: a style map, the banner
 * template as a map, and image URLs. The functions are independent and keep no state, and a
 * missing file or blank path gives an empty value, not an error.
 */
#include "app/runtime/export/IntroBanner.h"

#include "app/runtime/export/IntroTrackInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace vorlane::runtime {

QVariantMap introBannerStyle(const IntroTrackInfo& info, bool stageHasVideo)
{
    QUrl backdrop;
    const QString custom = info.backgroundCustomPath.trimmed();
    // The mode must be exactly "custom" and the path an existing file; otherwise the key stays in
    // the map with an empty URL.
    if (info.backgroundMode == QLatin1String("custom") && !custom.isEmpty() && QFileInfo(custom).isFile())
        backdrop = QUrl::fromLocalFile(custom);
    return {
        { QStringLiteral("backdropImage"), backdrop },
        { QStringLiteral("backdropBlurEnabled"), info.backgroundBlur },
        { QStringLiteral("cardShadowEnabled"), info.cardShadow },
        { QStringLiteral("pvPreviewMode"), info.pvPreview },
        { QStringLiteral("pvPreviewHoldFrames"), kIntroPvHoldFrames },
        { QStringLiteral("pvPreviewVideoUnderlay"), info.pvPreview && stageHasVideo },
        { QStringLiteral("pvPreviewBrightness"), info.pvPreviewBrightness },
    };
}

QVariantMap loadBannerTemplate()
{
    QFile file(QStringLiteral(":/intro/templates/darovu_banner.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Invalid JSON gives a null document, which is no object and so also ends as an empty map.
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

QUrl introImageUrl(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.startsWith(QLatin1Char(':'))) {
        QUrl url;
        url.setScheme(QStringLiteral("qrc"));
        // Dropping the colon turns ":/intro/a.png" into "qrc:/intro/a.png".
        url.setPath(trimmed.mid(1));
        return url;
    }
    return QUrl::fromLocalFile(trimmed);
}

} // namespace vorlane::runtime
