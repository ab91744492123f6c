#pragma once

#include "net/BatchTransferTiming.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

namespace vorlane::test {

// Short waits for the batch workers while a test lives; the program's values after.
struct ShortBatchTiming {
    ShortBatchTiming()
    {
        net::batchTransferTiming() = {};
        net::batchTransferTiming().downloadPollMs = 1;
        net::batchTransferTiming().uploadPollMs = 1;
        net::batchTransferTiming().downloadLimitMs = 10000;
        net::batchTransferTiming().uploadReplyLimitMs = 10000;
    }
    ~ShortBatchTiming() { net::batchTransferTiming() = {}; }
};

// What a worker emitted, in order, recorded on the worker's own thread.
class EmittedLog {
public:
    void add(const QString& line)
    {
        const QMutexLocker lock(&m_mutex);
        m_lines << line;
    }
    void clear()
    {
        const QMutexLocker lock(&m_mutex);
        m_lines.clear();
    }
    QStringList lines() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    // The lines that start with `prefix`, without it.
    QStringList with(const QString& prefix) const
    {
        QStringList found;
        for (const QString& line : lines()) {
            if (line.startsWith(prefix))
                found << line.mid(prefix.size());
        }
        return found;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// Runs `worker.run()` on a thread of its own while this thread serves the
// local servers, until the worker finished or `timeoutMs` passed; `whileRunning`
// is called on every turn here (to cancel at the right moment). The worker
// comes back to this thread at its end.
template<class Worker>
bool runOnThread(Worker& worker, const std::function<void()>& whileRunning = {}, int timeoutMs = 30000)
{
    QThread thread;
    std::atomic<bool> done { false };
    QThread* home = QThread::currentThread();
    worker.moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, &worker, &Worker::run, Qt::DirectConnection);
    QObject::connect(
        &worker, &Worker::finished, &worker,
        [&] {
            worker.moveToThread(home);
            done = true;
        },
        Qt::DirectConnection);
    thread.start();
    const QDeadlineTimer deadline(timeoutMs);
    while (!done && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (whileRunning)
            whileRunning();
    }
    thread.quit();
    if (!thread.wait(10000))
        return false;
    return done;
}

} // namespace vorlane::test
