/*
 * Routes timeline commands and queries to the adapter. Each command has two overloads: the one
 * without a token draws a fresh token and calls the one with a token, so both forms meet the same
 * check in admit before the adapter is touched. Queries need no token and depend only on the
 * adapter pointer. After invalidate, commands do nothing and queries give null, an empty string or
 * false.
 */
#include "app/runtime/playback/surface/TimelineHost.h"

namespace vorlane::runtime {

TimelineHost::TimelineHost(TimelineSurface* adapter, quint64 epoch)
    : m_adapter(adapter)
    , m_guard(epoch)
{
}

TimelineHost::~TimelineHost() = default;

void TimelineHost::invalidate()
{
    m_guard.retire();
    // The pointer is only forgotten here. This class never deletes the adapter, so its lifetime is
    // managed elsewhere.
    m_adapter = nullptr;
}

// The command methods dereference m_adapter with no null check of their own, so a true result must
// keep implying that an adapter exists. The guard is asked last because accepting a token may
// consume it.
bool TimelineHost::admit(const TimelineCommandToken& token)
{
    // Without an adapter the token is not even checked, so it is not used up.
    return m_adapter != nullptr && m_guard.accept(token);
}

TimelineCommandToken TimelineHost::issueCommandToken()
{
    // Returning before the guard is asked leaves its state untouched, unlike freshToken, which
    // issues regardless.
    if (m_adapter == nullptr)
        return {};
    return m_guard.issue();
}

QObject* TimelineHost::stateBridge() const
{
    return m_adapter != nullptr ? m_adapter->stateBridge() : nullptr;
}

void TimelineHost::surfaceReady(const TimelineCommandToken& token)
{
    if (admit(token))
        m_adapter->surfaceReady();
}

// Without an adapter the fresh token is still issued, but admit then refuses the command, so the
// call ends without effect. The other overloads without a token work the same way.
void TimelineHost::surfaceReady()
{
    surfaceReady(freshToken());
}

void TimelineHost::headerNavigate(const TimelineCommandToken& token, double second)
{
    if (admit(token))
        m_adapter->headerNavigate(second);
}

void TimelineHost::headerNavigate(double second)
{
    headerNavigate(freshToken(), second);
}

void TimelineHost::centerNavigate(const TimelineCommandToken& token, double second)
{
    if (admit(token))
        m_adapter->centerNavigate(second);
}

void TimelineHost::centerNavigate(double second)
{
    centerNavigate(freshToken(), second);
}

void TimelineHost::wheelNavigate(const TimelineCommandToken& token, double second)
{
    if (admit(token))
        m_adapter->wheelNavigate(second);
}

void TimelineHost::wheelNavigate(double second)
{
    wheelNavigate(freshToken(), second);
}

void TimelineHost::dragStarted(const TimelineCommandToken& token)
{
    if (admit(token))
        m_adapter->dragStarted();
}

void TimelineHost::dragStarted()
{
    dragStarted(freshToken());
}

void TimelineHost::dragFinished(const TimelineCommandToken& token, double second)
{
    if (admit(token))
        m_adapter->dragFinished(second);
}

void TimelineHost::dragFinished(double second)
{
    dragFinished(freshToken(), second);
}

void TimelineHost::userInteractionStarted(const TimelineCommandToken& token)
{
    if (admit(token))
        m_adapter->userInteractionStarted();
}

void TimelineHost::userInteractionStarted()
{
    userInteractionStarted(freshToken());
}

void TimelineHost::followPreviewToggled(const TimelineCommandToken& token, bool enabled)
{
    if (admit(token))
        m_adapter->followPreviewToggled(enabled);
}

void TimelineHost::followPreviewToggled(bool enabled)
{
    followPreviewToggled(freshToken(), enabled);
}

// Reads need no token: they go straight to the adapter and leave the guard alone.
QString TimelineHost::bottomPanelTabId() const
{
    return m_adapter != nullptr ? m_adapter->bottomPanelTabId() : QString();
}

void TimelineHost::selectBottomPanelTab(const TimelineCommandToken& token, const QString& id)
{
    if (admit(token))
        m_adapter->selectBottomPanelTab(id);
}

void TimelineHost::selectBottomPanelTab(const QString& id)
{
    selectBottomPanelTab(freshToken(), id);
}

bool TimelineHost::hasBottomPanelTabs() const
{
    return m_adapter != nullptr && m_adapter->hasBottomPanelTabs();
}

bool TimelineHost::isTimelineTabAvailable() const
{
    return m_adapter != nullptr && m_adapter->isTimelineTabAvailable();
}

bool TimelineHost::isMuriTabAvailable() const
{
    return m_adapter != nullptr && m_adapter->isMuriTabAvailable();
}

bool TimelineHost::isValidationTabAvailable() const
{
    return m_adapter != nullptr && m_adapter->isValidationTabAvailable();
}

// False after teardown, which reads as prompts not being ignored.
bool TimelineHost::ignoreMuriIssuePrompts() const
{
    return m_adapter != nullptr && m_adapter->ignoreMuriIssuePrompts();
}

} // namespace vorlane::runtime
