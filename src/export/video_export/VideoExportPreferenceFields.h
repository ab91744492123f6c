#pragma once

#include "export/video_export/ExportRatePlan.h"
#include "export/video_export/VideoExportTask.h"

#include <QJsonObject>
#include <QString>

// The export page's remembered choices: the keys of the "video_export"
// preferences object as they map onto a task, and the small option helpers of
// the page. Storage and the object's version belong to the preferences layer.
namespace vorlane::video_export {

// Inserts every export key from the task and removes the legacy keys "preset",
// "size_preset", "add_intro" and "intro_style"; other keys stay.
void writeVideoExportPreferences(QJsonObject* object, const VideoExportTask& task);

// Reads the stored keys over the task (a missing or mistyped key keeps the
// task's value, except a PV brightness that is not a number, which reads as
// 0), snapping sizes and rates to the page's choices. The intro is always
// switched on with its PV preview off from second 0.
void readVideoExportPreferences(const QJsonObject& object, VideoExportTask* task);

// The rate settings of the object, or of its older "preset"/"size_preset" form.
ExportRateSettings readRateControlPreferences(const QJsonObject& object, const ExportRateSettings& current);

// Copies the user-adjustable export settings; chart, paths, range, output path
// and overlay switches stay as the target had them.
void copyExportPreferenceFields(const VideoExportTask& source, VideoExportTask* target);

// The nearest of 30, 60 and 120; a tie goes to the higher one.
int snapExportFrameRate(int fps);

// True up to 0.01 s.
bool startsAtBeginning(double startSeconds);

// Full-width colons become ":" and surrounding blanks go.
QString normalizeExportTimeText(const QString& text);

// "M", "M:SS" or "M:SS:mmm" (milliseconds as a count: 1:02:5 is 62.005 s).
// False, with the output untouched, for anything else or a value out of range.
bool parseExportTimeText(const QString& text, double* seconds);

} // namespace vorlane::video_export
