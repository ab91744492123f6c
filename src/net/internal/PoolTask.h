#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace vorlane::net {

// Runs `work` on the global pool and hands its value to `done` on `context`'s
// thread; nothing runs once `context` is gone. The work shares nothing with
// `context` but what it captured. Returns the future, for a caller that waits; only
// until `done` ran: taking the value resets the future to one that never finishes.
template <typename Work, typename Done>
QFuture<std::invoke_result_t<Work>> runOnPool(QObject* context, Work work, Done done)
{
    using Value = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Value>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        done(watcher->future().takeResult());
    });
    QFuture<Value> future = QtConcurrent::run(std::move(work));
    watcher->setFuture(future);
    return future;
}

} // namespace vorlane::net
