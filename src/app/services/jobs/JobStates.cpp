/*
 * Classifies job and item states and decides which moves a job may make, by exact string
 * comparison alone. The functions keep nothing between calls, and an unknown string is neither
 * terminal nor an item state and permits no move.
 */
#include "app/services/jobs/JobStates.h"

using namespace Qt::StringLiterals;

namespace vorlane {

bool isTerminalJobState(const QString& state)
{
    return state == u"succeeded"_s || state == u"partial"_s || state == u"failed"_s || state == u"cancelled"_s;
}

bool isTerminalItemState(const QString& state)
{
    return state == u"succeeded"_s || state == u"failed"_s || state == u"cancelled"_s || state == u"skipped"_s
        || state == u"outcome_unknown"_s;
}

bool isItemState(const QString& state)
{
    return isTerminalItemState(state) || state == u"pending"_s || state == u"running"_s || state == u"retry_wait"_s
        || state == u"blocked"_s;
}

bool isAllowedJobStateMove(const QString& current, const QString& next)
{
    if (current == u"queued"_s)
        return next == u"running"_s;
    // "running" is the only state that may be set again; "queued" to "queued", for example, is
    // refused.
    if (current == u"running"_s)
        return next == u"running"_s || next == u"retry_wait"_s || next == u"awaiting_user"_s || next == u"blocked"_s;
    if (current == u"retry_wait"_s || current == u"awaiting_user"_s)
        return next == u"running"_s;
    // "blocked" leaves only through resume, cancel or completion; "cancelling" only by completion.
    return false;
}

} // namespace vorlane
