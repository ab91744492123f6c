#pragma once

#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

// Stored spellings of the settings document's tokens, and the small number
// rules its keys share. Readers trim and lower-case unless noted.
namespace vorlane::runtime {

// "30"/"30fps" 0, "60"/"60fps" 1, "120"/"120fps" 2, "display", "display_max",
// "screen", "unlimited" 3; `fallback` for any other text.
int parseFrameRateMode(const QString& token, int fallback);
// 0 "30", 1 "60", 2 "120", 3 "display_max"; any other mode "60".
QLatin1StringView frameRateModeToken(int mode);

// "ostrani_dx_style" 1, "erase_by_area" 2, anything else 0.
int parseMuriRenderMode(const QString& token);
QLatin1StringView muriRenderModeToken(int mode);

// Exactly "modern" (letter case and blanks count) is 1, anything else 0.
int parseFireworkStyle(const QString& token);
QLatin1StringView fireworkStyleToken(int style);

// Background scale mode of a token; an empty token keeps `current`, unknown text gives 0.
int parseBackgroundScaleMode(const QString& token, int current);
QLatin1StringView backgroundScaleModeToken(int mode);

// "starry", "new" or "alt" give 1, anything else 0.
int parseJudgeEffectStyle(const QString& token);
QLatin1StringView judgeEffectStyleToken(int style);

QLatin1StringView tapJudgeTextDistanceToken(int distance);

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
// A number that holds a whole value in the int range, else `fallback`.
int wholeNumber(const QJsonValue& value, int fallback);

} // namespace vorlane::runtime
