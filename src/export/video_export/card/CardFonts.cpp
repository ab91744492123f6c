/*
 * Turns two font paths into file URLs and merges them into the "fonts" map nested in a card
 * template.
 */
#include "export/video_export/card/CardFonts.h"

#include <QFileInfo>
#include <QUrl>

namespace vorlane::video_export {

namespace {

QString fontUrl(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
}

} // namespace

void setCardFontUrls(QVariantMap& cardTemplate, const QString& displayFont, const QString& bodyFont)
{
    // The nested map comes out as a copy, so the changes reach the template only through the
    // insert at the end.
    QVariantMap fonts = cardTemplate.value(QStringLiteral("fonts")).toMap();
    if (const QString display = fontUrl(displayFont); !display.isEmpty())
        fonts.insert(QStringLiteral("display"), display);
    if (const QString body = fontUrl(bodyFont); !body.isEmpty())
        fonts.insert(QStringLiteral("body"), body);
    cardTemplate.insert(QStringLiteral("fonts"), fonts);
}

} // namespace vorlane::video_export
