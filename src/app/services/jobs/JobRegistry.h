#pragma once

#include "app/services/jobs/JobToken.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace vorlane {

// In-memory store of the long-running background jobs (downloads, uploads, online
// previews). Jobs are JSON records with one item record per input. The registry
// enforces the job and item state machines, accepts changes only through the
// current JobToken, numbers every change with a version and a sequence and keeps
// the newest 1000 events per job. Jobs are never removed. GUI thread only.
class JobRegistry : public QObject {
    Q_OBJECT

public:
    using CancelHandler = std::function<void()>;

    static constexpr int maxItemsPerJob = 500;
    static constexpr int maxEventsPerJob = 1000;
    static constexpr int maxEventPageSize = 200;

    explicit JobRegistry(QObject* parent = nullptr);
    ~JobRegistry() override;

    // Refused (empty token, nothing published) for an empty owner or kind, more
    // than 500 inputs, or a parent id that names no job of the same owner.
    JobToken createJob(
        const QString& ownerKey, const QString& kind, const QJsonArray& inputs, const QString& parentJobId = {});

    // The token is current and its job is not terminal.
    bool isActive(const JobToken& token) const;
    bool setCancelHandler(const JobToken& token, CancelHandler handler);
    bool updateState(const JobToken& token, const QString& state, const QString& phase, const QJsonObject& error);
    bool updateItem(const JobToken& token, const QString& itemId, const QString& state, const QString& phase,
        const QJsonObject& error, const QJsonObject& fields, const QJsonArray& artifacts);
    bool complete(const JobToken& token, const QJsonValue& result, const QJsonObject& error);
    // Item ids in item order while the token is current (finished jobs included).
    QStringList itemIds(const JobToken& token) const;

    // Owner-checked; true also for a job that is already finished or cancelling.
    bool requestCancel(const QString& jobId, const QString& ownerKey);
    // Cancels every non-terminal job, in creation order.
    void cancelAll();
    // Moves a "blocked" job at `expectedVersion` back to "queued" under a new generation.
    JobToken resumeBlocked(const QString& jobId, const QString& ownerKey, quint64 expectedVersion);

    // Read side: answers only the owner; a missing job and another owner's job look alike.
    QJsonObject job(const QString& jobId, const QString& ownerKey) const;
    QJsonArray items(const QString& jobId, const QString& ownerKey) const;
    // Records of the owner's jobs, newest first.
    QJsonArray listJobs(const QString& ownerKey) const;
    // Event page {"events", "nextAfter", "snapshotVersion"} after the cursor, or
    // {"error": {...}} with "permission.denied", "request.invalid" or "job.cursor_expired".
    QJsonObject events(const QString& jobId, const QString& ownerKey, quint64 after, int limit) const;

signals:
    void changed(const QString& jobId);
    void eventPublished(const QJsonObject& event);

private:
    struct JobEntry {
        QString ownerKey;
        quint64 generation = 1;
        quint64 version = 0;
        quint64 sequence = 0;
        QJsonObject record;
        QJsonArray items;
        QList<QJsonObject> events; // oldest first
        CancelHandler cancelHandler;
    };
    using EntryPtr = std::shared_ptr<JobEntry>;

    EntryPtr activeEntry(const JobToken& token) const;
    EntryPtr ownedEntry(const QString& jobId, const QString& ownerKey) const;
    void publish(const QString& jobId, JobEntry& entry, const QString& type, const QString& itemId);

    QHash<QString, EntryPtr> m_jobs;
    QStringList m_creationOrder;
};

} // namespace vorlane
