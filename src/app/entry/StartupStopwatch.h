#pragma once

#include <QElapsedTimer>
#include <QString>

namespace vorlane::app::entry {

// Start-up stage marks: each mark logs its elapsed time since start() and the
// delta to the previous mark (written only while startupTiming is on).
class StartupStopwatch {
public:
    void start();
    void mark(const QString& name);
    qint64 elapsed() const { return timer_.isValid() ? timer_.elapsed() : 0; }

private:
    QElapsedTimer timer_;
    qint64 lastMarkMs_ = 0;
};

} // namespace vorlane::app::entry
