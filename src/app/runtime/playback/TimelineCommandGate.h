#pragma once

#include "app/runtime/playback/TimelineCommandToken.h"

namespace vorlane::runtime {

// Hands out timeline command tokens and accepts each at most once, in order,
// for the current binding epoch and workspace revision.
class TimelineCommandGate {
public:
    explicit TimelineCommandGate(quint64 epoch = 0)
        : m_epoch(epoch)
    {
    }

    TimelineCommandToken issue();
    // True when the token is current and newer than the last accepted one; it
    // then becomes the last accepted one.
    bool accept(const TimelineCommandToken& token);
    // A workspace change voids every token issued before it.
    void setRevision(quint64 revision) { m_revision = revision; }
    // Teardown: voids every outstanding token.
    void retire();

    quint64 epoch() const { return m_epoch; }
    quint64 revision() const { return m_revision; }
    quint64 issued() const { return m_issued; }
    quint64 accepted() const { return m_accepted; }

private:
    quint64 m_epoch = 0;
    quint64 m_revision = 0;
    quint64 m_issued = 0;
    quint64 m_accepted = 0;
};

} // namespace vorlane::runtime
