#pragma once

#include "app/runtime/media/ffmpeg/MediaJobControl.h"
#include "task/LocalizedText.h"

#include <QString>
#include <QVector>

namespace vorlane::media {

enum class VideoAudioAlignmentStage {
    Probe = 0, // -1
    DecodeAudio = 1, // -1, once per file
    Match = 2, // 0..100
    Encode = 3, // 0..99
    Finalize = 4, // 0..100
};

enum class VideoAudioAlignmentStatus {
    Aligned = 0,
    AlreadyAligned = 1, // below 0.02 s; nothing written
    Cancelled = 2,
    Failed = 3,
};

struct VideoAudioAlignmentResult {
    VideoAudioAlignmentStatus status = VideoAudioAlignmentStatus::Failed;
    VideoAudioAlignmentStage stage = VideoAudioAlignmentStage::Probe;
    // Positive: the track's sound comes that much later in the video (its start is cut).
    double offsetSeconds = 0.0;
    LocalizedText message;
    QString backupPath; // where the video as it was is kept once the encode is done
};

struct AlignmentRequest {
    QString ffmpegProgram;
    QString videoPath;
    QString trackPath;
};

struct MediaStreamProbe {
    double durationSeconds = 0.0;
    qint64 videoBitrate = 0; // bits per second; 0 when the stream line has none
    qint64 audioBitrate = 0;
    bool hasAudio = false;
};

// One value per 20 ms (240 samples of the mono 12000 Hz signal): how much the
// loudness rose against the previous window; 0 or more.
using AudioEnvelope = QVector<double>;

using VideoAlignmentControl = MediaJobControl<VideoAudioAlignmentStage>;

} // namespace vorlane::media
