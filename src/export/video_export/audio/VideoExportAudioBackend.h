#pragma once

#include "export/video_export/audio/ExportAudioRenderPlan.h"

#include <QString>

#include <memory>

namespace vorlane::video_export {

// Renders an audio plan offline into a 48000 Hz stereo 16-bit WAV file.
class VideoExportAudioBackend {
public:
    virtual ~VideoExportAudioBackend() = default;
    // The backend's name in logs.
    virtual QString name() const = 0;
    // Whether it can render here; a reason in `detail` when given.
    virtual bool isAvailable(QString* detail) = 0;
    // Writes the WAV file for the plan; false with the reason in `error`. A failed
    // render may leave a partial file at the path.
    virtual bool render(const ExportAudioRenderPlan& plan, const QString& outputPath, QString* error) = 0;
};

// The offline mixer when it is available; else null with the reason in `error`.
std::unique_ptr<VideoExportAudioBackend> createExportAudioBackend(QString* error);

} // namespace vorlane::video_export
