#pragma once

#include "audio/bass/BassDeviceLease.h"
#include "export/video_export/audio/VideoExportAudioBackend.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <memory>
#include <vector>

namespace vorlane::video_export {

// One source of the mix: its decode stream and the file bytes it decodes from.
// Destroyed stream first, bytes second.
struct ExportMixSource {
    ExportMixSource() = default;
    ~ExportMixSource();
    ExportMixSource(const ExportMixSource&) = delete;
    ExportMixSource& operator=(const ExportMixSource&) = delete;

    std::uint32_t stream = 0;
    QByteArray bytes;
};

// The offline mix on the program's audio engine: a decoding float mixer at
// 48000 Hz that the render pulls in blocks of 4096 frames on its own thread.
// Holds a lease on the no-sound decoding device from its first render on.
class BassExportAudioBackend final : public VideoExportAudioBackend {
public:
    BassExportAudioBackend() = default;
    ~BassExportAudioBackend() override;

    QString name() const override;
    bool isAvailable(QString* detail) override;
    bool render(const ExportAudioRenderPlan& plan, const QString& outputPath, QString* error) override;

private:
    struct RenderState;

    bool initializeBass(QString* error);
    bool addMixSource(RenderState& state, const QString& path, const QString& tag, double start, double offset,
        double length, double volume, double fadeIn, double fadeOut);
    double normalizationFactor(RenderState& state, std::uint32_t stream, const QString& path, double planVolume);
    bool writeWave(RenderState& state, double renderSeconds, const QString& outputPath);

    audio_decode::BassDeviceLease m_lease;
};

// For tests only: makes isAvailable answer false, as when the engine's libraries are missing.
void setExportAudioEngineMissingForTesting(bool missing);

} // namespace vorlane::video_export
