#pragma once

#include <QString>
#include <QVariantMap>

namespace vorlane::video_export {

// Puts the chosen fonts into the card template's "fonts" map as file URLs:
// "display" and "body" each only for a font file that exists; an entry whose
// path is empty or names no file keeps the template's value, and the template
// keeps its other keys.
void setCardFontUrls(QVariantMap& cardTemplate, const QString& displayFont, const QString& bodyFont);

} // namespace vorlane::video_export
