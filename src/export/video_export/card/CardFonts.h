#pragma once

#include <QString>
#include <QVariantMap>

namespace vorlane::video_export {

// Puts "fonts": {"display", "body"} into the card template as file URLs, each
// only for a font file that exists; a template keeps its other keys.
void setCardFontUrls(QVariantMap& cardTemplate, const QString& displayFont, const QString& bodyFont);

} // namespace vorlane::video_export
