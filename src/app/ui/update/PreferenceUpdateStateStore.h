#pragma once

#include "app/ui/update/UpdateStateStore.h"

namespace vorlane::update {

// Keeps the update state in the "updates" object of the global preferences.
// Holds nothing itself: every call reads or rewrites the document.
class PreferenceUpdateStateStore : public UpdateStateStore {
public:
    bool checkEnabled() const override;
    void setCheckEnabled(bool enabled) override;
    QDateTime lastCheckAt() const override;
    QString lastOutcome() const override;
    void recordCheck(const QDateTime& at, const QString& outcome) override;
    QString skippedVersion() const override;
    void setSkippedVersion(const QString& version) override;
    QString knownVersion() const override;
    void setKnownVersion(const QString& version) override;
};

} // namespace vorlane::update
