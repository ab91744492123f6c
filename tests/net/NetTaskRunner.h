#pragma once

#include "app/services/net/NetEnginePort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>

#include <memory>
#include <optional>

namespace vorlane::test {

// One task run through an engine port, with every event it reported.
struct TaskRun {
    struct State {
        QList<net::NetTaskEvent> events;
        std::optional<net::NetTaskResult> result;
        int results = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    net::NetTaskCancelFunction cancel;

    TaskRun(net::NetEnginePort& engine, net::NetTaskRequest request, bool withEvents = true)
    {
        auto s = state;
        net::NetTaskEventCallback onEvent;
        if (withEvents)
            onEvent = [s](net::NetTaskEvent event) { s->events.append(std::move(event)); };
        cancel = engine.execute(std::move(request), std::move(onEvent), [s](net::NetTaskResult result) {
            ++s->results;
            s->result = std::move(result);
        });
    }

    // Runs the event loop until the result came or `timeoutMs` passed.
    bool wait(int timeoutMs = 20000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!state->result && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return state->result.has_value();
    }
    QString code() const
    {
        return state->result ? state->result->error.value(QStringLiteral("code")).toString() : QStringLiteral("<none>");
    }
    QJsonObject object() const { return state->result ? state->result->result.toObject() : QJsonObject(); }
};

// Runs the event loop until `done()` holds or `timeoutMs` passed; returns `done()`.
template<typename Predicate>
bool spinUntil(Predicate done, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Runs the event loop for `ms` milliseconds.
inline void spin(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace vorlane::test
