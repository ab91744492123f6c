#pragma once

#include "app/services/net/NetEnginePort.h"

#include <QJsonArray>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace vorlane::test {

// A provider whose tasks the test drives: it records every call, delivers
// events and results when told to, and can be scripted to answer during
// `execute` itself or to answer a cancel with a result of its choosing.
class ScriptedNetEngine : public net::NetEnginePort {
public:
    struct Task {
        net::NetTaskRequest request;
        net::NetTaskEventCallback onEvent;
        net::NetTaskResultCallback onResult;
        int cancelCalls = 0;
        bool finished = false;
    };
    using TaskPtr = std::shared_ptr<Task>;

    QSet<QString> supported { QStringLiteral("net.queries.create"), QStringLiteral("net.probes.create"),
        QStringLiteral("net.queries.results"), QStringLiteral("net.providers.list"),
        QStringLiteral("net.downloads.create"), QStringLiteral("net.previews.prepare"),
        QStringLiteral("net.previews.release"), QStringLiteral("net.uploads.scan"),
        QStringLiteral("net.uploads.create"), QStringLiteral("net.accounts.login"), QStringLiteral("net.accounts.list"),
        QStringLiteral("net.accounts.logout") };
    // Runs inside `execute`, before it returns.
    std::function<void(const TaskPtr&)> onExecute;
    // Runs when a task's cancel function is called for the first time.
    std::function<void(const TaskPtr&)> onCancel;
    // Answers `call`; by default "capability.unavailable".
    std::function<NetCallResult(const QString&, const QString&, const QJsonObject&)> onCall;

    std::vector<TaskPtr> tasks;
    QList<std::tuple<QString, QString, QJsonObject>> calls;
    QList<std::tuple<QString, QString, bool>> rememberedCalls;

    bool supportsOperation(const QString& operation) const override { return supported.contains(operation); }

    net::NetTaskCancelFunction execute(
        net::NetTaskRequest request, net::NetTaskEventCallback onEvent, net::NetTaskResultCallback onResult) override
    {
        auto task = std::make_shared<Task>(Task { std::move(request), std::move(onEvent), std::move(onResult) });
        tasks.push_back(task);
        if (onExecute)
            onExecute(task);
        const std::weak_ptr<Task> weak = task;
        return [this, weak] {
            const TaskPtr t = weak.lock();
            if (!t)
                return;
            ++t->cancelCalls;
            if (t->cancelCalls == 1 && !t->finished && onCancel)
                onCancel(t);
        };
    }

    NetCallResult call(const QString& principal, const QString& operation, const QJsonObject& payload) override
    {
        calls.append({ principal, operation, payload });
        if (onCall)
            return onCall(principal, operation, payload);
        return { QJsonValue::Null,
            QJsonObject { { QStringLiteral("code"), QStringLiteral("capability.unavailable") },
                { QStringLiteral("message"), QStringLiteral("capability.unavailable") },
                { QStringLiteral("retryable"), false } } };
    }

    QString grantDirectory(const QString&, const QString&) override { return {}; }
    QString resolvePreviewRef(const QString&, const QString&) override { return {}; }
    QString resolveArtifactRef(const QString&, const QString&) override { return {}; }
    QString resolvePlanItemPath(const QString&, const QString&, const QString&) override { return {}; }
    void setAccountRemembered(const QString& principal, const QString& accountRef, bool remembered) override
    {
        rememberedCalls.append({ principal, accountRef, remembered });
    }

    // Delivers to the task; a task delivers nothing after its result.
    static void event(const TaskPtr& task, net::NetTaskEvent event)
    {
        if (!task->finished && task->onEvent)
            task->onEvent(std::move(event));
    }
    static void finish(const TaskPtr& task, net::NetTaskResult result)
    {
        if (task->finished)
            return;
        task->finished = true;
        task->onResult(std::move(result));
    }
};

} // namespace vorlane::test
