#pragma once

#include "app/ui/settings/TimingOffsets.h"

#include <QJsonObject>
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

// Clamps to [0.5, 1.0] and snaps to the 0.05 grid (halves away from zero).
double normalizeLayoutSquareScale(double scale);

// The four "*_offset_seconds" numbers; anything else reads as 0.
TimingOffsets readTimingOffsets(const QJsonObject& object);
// Always all four keys; a non-finite value is written as 0.
QJsonObject timingOffsetsToJson(const TimingOffsets& offsets);
// Replaces infinite and NaN values with 0.
void sanitizeTimingOffsets(TimingOffsets& offsets);

} // namespace vorlane::runtime
