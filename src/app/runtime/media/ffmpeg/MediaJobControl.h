#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace vorlane::media {

// The part of a job's control that the process helpers read: the job's cancel
// flag (unset means the job cannot be cancelled).
struct MediaJobCancel {
    explicit MediaJobCancel(const std::shared_ptr<std::atomic_bool>& flag)
        : cancelFlag(flag)
    {
    }
    bool isCancelled() const { return cancelFlag && cancelFlag->load(std::memory_order_acquire); }

    const std::shared_ptr<std::atomic_bool>& cancelFlag;
};

// What a thread-pool media job hands to its worker steps: the cancel flag and
// the progress callback of the job, and the last report, so that a report
// equal to the previous one is dropped. A job starts at stage 0, percent -2,
// so its first report always goes out; percent -1 means indeterminate.
template <typename Stage>
struct MediaJobControl : MediaJobCancel {
    using ProgressCallback = std::function<void(Stage stage, int percent)>;

    MediaJobControl(const std::shared_ptr<std::atomic_bool>& flag, const ProgressCallback& progress)
        : MediaJobCancel(flag)
        , onProgress(progress)
    {
    }

    void reportStage(Stage stage, int percent)
    {
        if (static_cast<int>(stage) == lastStage && percent == lastPercent)
            return;
        lastStage = static_cast<int>(stage);
        lastPercent = percent;
        if (onProgress)
            onProgress(stage, percent);
    }

    const ProgressCallback& onProgress;
    int lastStage = 0;
    int lastPercent = -2;
};

} // namespace vorlane::media
