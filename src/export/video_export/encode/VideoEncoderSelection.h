#pragma once

#include "export/video_export/ExportRatePlan.h"
#include "export/video_export/encode/EncoderArguments.h"
#include "export/video_export/encode/ExportEnvironmentOverrides.h"

#include <QString>
#include <QStringList>

#include <optional>

// Which ffmpeg encoder takes the export's frames: a forced one, else the first
// hardware H.264 or HEVC encoder that a test encode proves (the remembered one
// first), else a software encoder. Runs on the export's thread and blocks on
// ffmpeg.
namespace vorlane::video_export {

// ffmpeg's "-encoders" table; false with the summary "encoder_query_start_failed
// error=…", "encoder_query_timeout" or "encoder_query_failed output=…".
bool queryEncoderList(const QString& ffmpegPath, QString* list, QString* summary);

// Whether a line of the table names exactly this encoder.
bool isEncoderListed(const QString& listText, const QString& name);

// The candidate with its render node filled for VAAPI.
std::optional<EncoderSelection> prepareEncoderCandidate(
    const ExportRatePlan& plan, const QString& name, RateControl control);

// The summary "encoder_probe selected=… runtime=…" and the result.
EncoderSelection finishEncoderSelection(const EncoderSelection& candidate, const QString& label, int width, int height,
    const QStringList& attempts, QString* summary);

// VORLANE_EXPORT_VAAPI_DEVICE when set (empty when it names no file), else the
// first render node under /dev/dri.
QString findVaapiRenderNode();

// The chosen encoder, or an empty codec; `summary` always gets one line.
EncoderSelection selectVideoEncoder(const QString& ffmpegPath, const ExportRatePlan& plan, int width, int height,
    int fps, const ExportEnvironmentOverrides& overrides, QString* summary);

} // namespace vorlane::video_export
