#pragma once

#include "app/runtime/playback/TimelineCommandToken.h"

namespace vorlane::runtime {

// The process-wide binding sequence shared by the session, the playback
// coordinator and the timeline host: each call answers a fresh value, never 0.
quint64 nextBindingSequence();

// Hands out timeline command tokens and accepts each at most once, in order,
// for the current binding epoch and workspace revision.
class TimelineCommandGate {
public:
    // The epoch shared with the coordinator; 0 draws a fresh one from the binding sequence.
    explicit TimelineCommandGate(quint64 epoch = 0)
        : m_epoch(epoch != 0 ? epoch : nextBindingSequence())
    {
    }

    // Raises the issued number; the token carries the epoch, the revision and that number.
    TimelineCommandToken issue();
    // True when the token is current and newer than the last accepted one; it
    // then becomes the last accepted one, so every earlier token goes stale.
    bool accept(const TimelineCommandToken& token);
    // A workspace change voids every token issued before it; the numbers stay.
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
