/*
 * Guards timeline commands with numbered tokens: issue stamps the current epoch and revision, and
 * accept compares both before it looks at the sequence.
 */
#include "app/runtime/playback/TimelineCommandGate.h"

#include <atomic>

namespace vorlane::runtime {

namespace {

// The first value drawn is 1.
std::atomic<quint64> bindingSequence { 1 };

} // namespace

quint64 nextBindingSequence()
{
    // fetch_add returns the value before the increment, and being atomic gives concurrent callers
    // different numbers.
    return bindingSequence.fetch_add(1);
}

TimelineCommandToken TimelineCommandGate::issue()
{
    ++m_issued;
    return { m_epoch, m_revision, m_issued };
}

bool TimelineCommandGate::accept(const TimelineCommandToken& token)
{
    if (token.epoch != m_epoch || token.revision != m_revision)
        return false;
    // With 1 to 3 issued and 3 accepted, token 2 fails, and so does 3 a second time.
    if (token.sequence == 0 || token.sequence > m_issued || token.sequence <= m_accepted)
        return false;
    m_accepted = token.sequence;
    return true;
}

void TimelineCommandGate::retire()
{
    ++m_epoch;
    ++m_issued;
    m_accepted = m_issued;
}

} // namespace vorlane::runtime
