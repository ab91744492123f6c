#pragma once

#include <QString>
#include <QtGlobal>

namespace vorlane::preview {

// The stage media host's status as the app runtime hands it to the preview runtime.
struct PreviewStageMediaStatus {
    int mediaType = 0; // 0 none, 1 image, 2 video
    bool separateSurfaceActive = false;
    bool hasResolvedMedia = false;
    bool hasVideoMedia = false;
    QString mediaTypeText; // "none", "image", "video"
    bool videoPlaybackActive = false;
    double currentSecond = 0.0;
    double clockDelta = 0.0; // video position minus chart second
    qint64 videoFrameAgeMs = -1; // -1: unknown
    bool stalled = false;
    qint64 videoFramesTotal = 0;
    double videoFrameRate = 0.0;
    double frameIntervalAvgMs = 0.0;
    double frameIntervalMaxMs = 0.0;
    qint64 stallsTotal = 0;
    QString decoderLabel;
};

} // namespace vorlane::preview
