#pragma once

#include <memory>

namespace vorlane::app::entry {

// Ends a windowless export in order when the process is asked to stop: by
// SIGTERM, SIGINT or SIGHUP, or, for a worker, by the end of the lifeline pipe
// whose other end the editor holds (the editor ended, however it ended). The
// export is told to cancel (video_export::requestExportTermination) and removes
// what it staged as it cancels. When it has not returned within the grace
// period, or a second signal comes, the process's temporary export folders are
// removed and the process exits at once with exitCode().
class ExportTerminationWatch {
public:
    static constexpr int kDefaultGraceMs = 8000;

    // `lifelineFd`: the read end of the editor's pipe, -1 for none; the watch closes it.
    explicit ExportTerminationWatch(int lifelineFd = -1, int graceMs = kDefaultGraceMs);
    // The signals get their default actions back.
    ~ExportTerminationWatch();
    ExportTerminationWatch(const ExportTerminationWatch&) = delete;
    ExportTerminationWatch& operator=(const ExportTerminationWatch&) = delete;

    bool triggered() const;
    // 128 + the signal; a lost editor counts as SIGTERM, the signal the worker
    // would have had from it.
    int exitCode() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The lifeline descriptor the editor passed in VORLANE_EXPORT_LIFELINE_FD, taken
// out of the environment so no child sees it; -1 when there is none or the
// number names no pipe.
int takeWorkerLifelineFd();

} // namespace vorlane::app::entry
