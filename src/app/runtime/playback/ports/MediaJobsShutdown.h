#pragma once

namespace vorlane::runtime {

// How the session's shutdown reaches the media jobs host behind its
// MediaToolsEngine slot: every running media job is stopped, and waited for,
// before the session stops its timers and the preview. Safe to call again.
class MediaJobsShutdown {
public:
    virtual ~MediaJobsShutdown() = default;
    virtual void stopAllJobs() = 0;
};

} // namespace vorlane::runtime
