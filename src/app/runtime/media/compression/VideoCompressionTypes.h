#pragma once

#include <QString>
#include <QtGlobal>

namespace vorlane::media {

// An accepted background video has 1 to 19,999,999 bytes (the "20 MB" of the
// messages); encodes aim at 19,500,000.
inline constexpr qint64 kVideoSizeLimitBytes = 20000000;
inline constexpr qint64 kVideoBudgetCapBytes = 19500000;

struct BitrateBudget {
    qint64 targetBytes = 0;
    qint32 kbps = 0; // 0 when no duration is known
};

// How long the duration probe may run before it is killed.
inline constexpr int kDurationProbeTimeoutMs = 30000;

struct VideoCompressionRequest {
    QString ffmpegProgram; // absolute path of the ffmpeg to run
    QString videoPath;
    int probeTimeoutMs = kDurationProbeTimeoutMs;
};

enum class VideoCompressionStage {
    Backup = 0, // 0..99 while copying, 100 when the backup is in place
    Probe = 1, // -1 while the duration is probed
    Encode = 2, // pass 1 0..49, pass 2 50..99
    Replace = 3, // 99 when the swap begins, 100 when it succeeded
};

enum class VideoCompressionStatus {
    Compressed = 0,
    Cancelled = 1,
    Failed = 2,
    CompressedButReplaceFailed = 3, // the video is unchanged, the result lies beside it
};

} // namespace vorlane::media
