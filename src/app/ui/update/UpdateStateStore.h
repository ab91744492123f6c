#pragma once

#include <QDateTime>
#include <QString>

namespace vorlane::update {

// Persistent state of the update checker.
class UpdateStateStore {
public:
    virtual ~UpdateStateStore() = default;
    virtual bool checkEnabled() const = 0;
    virtual void setCheckEnabled(bool enabled) = 0;
    // Invalid when no check has finished yet.
    virtual QDateTime lastCheckAt() const = 0;
    virtual QString lastOutcome() const = 0;
    virtual void recordCheck(const QDateTime& at, const QString& outcome) = 0;
    virtual QString skippedVersion() const = 0;
    virtual void setSkippedVersion(const QString& version) = 0;
    virtual QString knownVersion() const = 0;
    virtual void setKnownVersion(const QString& version) = 0;
};

} // namespace vorlane::update
