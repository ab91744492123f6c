#pragma once

#include "app/runtime/media/compression/VideoCompressionEncoding.h"
#include "app/runtime/media/compression/VideoCompressionTypes.h"
#include "task/LocalizedText.h"

#include <atomic>
#include <functional>
#include <memory>

namespace vorlane::media {

struct VideoCompressionResult {
    VideoCompressionStatus status = VideoCompressionStatus::Failed;
    VideoCompressionStage stage = VideoCompressionStage::Backup; // the last stage reported
    LocalizedText message; // why it failed, or what happened after CompressedButReplaceFailed
    QString backupPath; // where the video as it was is kept (see mediaBackupPathForRewrite)
};

// Re-encodes the background video below 20,000,000 bytes (first video stream
// only, no audio, no metadata, at most 1280 pixels wide) and swaps it in, with
// the video as it was kept as its backup (backupPath). All work happens in a staging
// folder ".vorlane_video_compress_XXXXXX" beside the video, removed at the end
// unless a file that could not be put back is kept there. Pool thread.
VideoCompressionResult compressVideoToTargetSize(const VideoCompressionRequest& request,
    const std::shared_ptr<std::atomic_bool>& cancelFlag, const VideoCompressionControl::ProgressCallback& progress);

// Closes a run that did not reach the swap: Cancelled when the job was
// cancelled and no message was set, else Failed with a forced Error log line.
VideoCompressionResult failVideoCompression(
    VideoCompressionResult& result, const VideoCompressionControl& control, const VideoCompressionRequest& request);

} // namespace vorlane::media
