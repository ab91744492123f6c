#pragma once

#include "app/ui/settings/PreviewOptionTokens.h"

#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

// Stored spellings of the settings document's tokens, and the small number
// rules its keys share. Readers trim and lower-case unless noted. The preview
// option tokens it shares with the video export are in PreviewOptionTokens.h.
namespace vorlane::runtime {

// "30"/"30fps" 0, "60"/"60fps" 1, "120"/"120fps" 2, "display", "display_max",
// "screen", "unlimited" 3; `fallback` for any other text.
int parseFrameRateMode(const QString& token, int fallback);
// 0 "30", 1 "60", 2 "120", 3 "display_max"; any other mode "60".
QLatin1StringView frameRateModeToken(int mode);

// "compact_single_line" (or "compact") 1; anything else 0.
int parseNormalizeSyntax(const QString& token);
QLatin1StringView normalizeSyntaxToken(int syntax);

// The stored skin variant: the skin name and whether it is the DX skin.
struct SkinVariant {
    QString name;
    bool dx = false;
};
SkinVariant parseSkinVariant(const QString& stored);
// The name as written: "skinSTD" (any case) and an empty name become "skinSD".
QString skinVariantToken(const QString& skin);

// Nearest integer with halves away from zero.
int roundedInt(double value);

} // namespace vorlane::runtime
