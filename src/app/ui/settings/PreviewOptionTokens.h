#pragma once

#include "app/ui/settings/TimingOffsets.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

// Stored spellings of the preview options shared by the preferences document
// and the video export task. Stateless; callable from any thread.
namespace vorlane::runtime {

// Centre display mode 0..7 from its token; unknown text gives 0 ("off").
int parseCenterDisplayMode(const QString& token);
// Token of a centre display mode; "off" outside 0..7.
QLatin1StringView centerDisplayModeToken(int mode);

// Tap judge text distance 0 inner, 1 middle, 2 outer; unknown text gives 0.
int parseTapJudgeTextDistance(const QString& token);
// "inner" for 0 and any value outside 1..2.
QLatin1StringView tapJudgeTextDistanceToken(int distance);

// Trimmed, ignoring case: "ostrani_dx_style" 1, "erase_by_area" 2, anything else 0.
int parseMuriRenderMode(const QString& token);
// "native" for 0 and any value outside 1..2.
QLatin1StringView muriRenderModeToken(int mode);

// Exactly "modern" (letter case and blanks count) is 1, anything else 0.
int parseFireworkStyle(const QString& token);
QLatin1StringView fireworkStyleToken(int style);

// Background scale mode 0 fill, 1 fit, 2 square_fit, 3 inner_circle_fit_outer_fill,
// with their aliases; an empty token keeps `current`, unknown text gives 0.
int parseBackgroundScaleMode(const QString& token, int current);
QLatin1StringView backgroundScaleModeToken(int mode);

// Trimmed, lower-cased: "starry", "new" or "alt" give 1, anything else 0.
int parseJudgeEffectStyle(const QString& token);
QLatin1StringView judgeEffectStyleToken(int style);

// The stored outline token: 0 "point", 2 "judge_area", 3 "judge_area_labeled", else "line".
QString outlineVariantName(int variant);
// Trimmed, lower-cased, exact: the variant of a stored token, with aliases; unknown text gives 1.
int parseOutlineVariant(const QString& name);

// A number that holds a whole value in the int range, else `fallback`.
int wholeNumber(const QJsonValue& value, int fallback);

// Clamps to [0.5, 1.0] and snaps to the 0.05 grid (halves away from zero).
double normalizeLayoutSquareScale(double scale);

// The four "*_offset_seconds" numbers; anything else reads as 0.
TimingOffsets readTimingOffsets(const QJsonObject& object);
// Always all four keys; a non-finite value is written as 0.
QJsonObject timingOffsetsToJson(const TimingOffsets& offsets);
// Replaces infinite and NaN values with 0.
void sanitizeTimingOffsets(TimingOffsets& offsets);

} // namespace vorlane::runtime
