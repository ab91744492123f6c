#pragma once

#include <QString>

namespace vorlane::app::entry {

// A private X server (Xvfb) for one windowless run on a machine without a
// display. Xvfb takes a display number that no other server holds (it picks it
// itself and reports it through -displayfd), runs in a session of its own so
// that a terminal's Ctrl+C reaches only this process, which then ends in order,
// and ends with this process however that ends: by the destructor, or by the
// parent-death signal when the process is killed or crashes. Start it on the
// main thread before the application object exists; the destructor must run
// after the application object is gone.
class PrivateXDisplay {
public:
    enum class Failure {
        None,
        NotInstalled, // no "Xvfb" on the search path
        NotStarted, // fork or exec failed; failureDetail() tells why
        Ended, // the server ended before it took a display; failureDetail() tells how
        NoAnswer, // no display within the start's time
    };

    PrivateXDisplay() = default;
    // Ends the server: SIGTERM, and SIGKILL when it has not gone within a few seconds.
    ~PrivateXDisplay();
    PrivateXDisplay(const PrivateXDisplay&) = delete;
    PrivateXDisplay& operator=(const PrivateXDisplay&) = delete;

    // Starts Xvfb and waits up to `timeoutMs` for its display; on success
    // DISPLAY names it and QT_QPA_PLATFORM is "xcb" for this process and its
    // children. False, with failure() set, otherwise.
    bool start(int timeoutMs = 30000);

    bool isRunning() const { return m_pid > 0 && !m_display.isEmpty(); }
    Failure failure() const { return m_failure; }
    // What went wrong, as key=value pairs for a detail line: "xvfb=<program> exit_code=1".
    QString failureDetail() const;

private:
    void stop();

    qint64 m_pid = 0;
    QString m_display; // ":<n>"
    QString m_program; // empty when not found
    Failure m_failure = Failure::None;
    int m_systemError = 0;
    int m_exitStatus = 0; // the raw wait status of a server that ended early
    int m_timeoutMs = 0;
};

} // namespace vorlane::app::entry
