#pragma once

#include "app/entry/StopSignalPipe.h"

#include <QObject>

class QSocketNotifier;

namespace vorlane::app::entry {

// The editor's end when it is asked to stop: SIGTERM (a logout, a service
// manager), SIGINT (Ctrl+C in the terminal that started it) or SIGHUP (that
// terminal closed). The handler only puts the signal
// into a pipe; `stopRequested` follows on the thread that made the watch. Each
// signal goes back to its default action as it is handled, so a second one
// ends a program that no longer answers. A signal the starter ignores (nohup)
// stays ignored. One watch at a time; the destructor gives the signals their
// earlier actions back.
class StopSignalWatch : public QObject {
    Q_OBJECT
public:
    explicit StopSignalWatch(QObject* parent = nullptr);
    ~StopSignalWatch() override;

signals:
    void stopRequested(int signalNumber);

private:
    void readSignal();

    StopSignalPipe m_signals;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vorlane::app::entry
