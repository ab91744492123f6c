/*
 * Turns timeline gestures, tab choices and tab queries into calls on the playback coordinator.
 * Each command has two overloads: the one with a token drops it and calls the one without, which
 * holds the null test and the coordinator call. A change to a command therefore belongs in the
 * token-free overload. The state bridge is taken from the runtime context and the prompt
 * preference from the validation host.
 */
#include "app/runtime/playback/surface/PlaybackTimelineSurfaceAdapter.h"

#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ports/TimelineBridgePort.h"
#include "app/runtime/playback/transport/BottomPanelTabs.h"
#include "app/runtime/playback/validation/ValidationHost.h"

namespace vorlane::runtime {

PlaybackTimelineSurfaceAdapter::PlaybackTimelineSurfaceAdapter(Links links)
    : m_links(links)
{
}

PlaybackTimelineSurfaceAdapter::~PlaybackTimelineSurfaceAdapter() = default;

// A value-initialised token is enough, as no command in this class looks at the token it gets.
TimelineCommandToken PlaybackTimelineSurfaceAdapter::issueCommandToken()
{
    return {};
}

// The bridge is looked up on each call and not kept, so a bridge that is set or replaced later in
// the context is found by the next call.
QObject* PlaybackTimelineSurfaceAdapter::stateBridge() const
{
    if (m_links.coordinator == nullptr || m_links.context == nullptr)
        return nullptr;
    TimelineBridgePort* bridge = m_links.context->timeline.bridge;
    return bridge != nullptr ? bridge->asObject() : nullptr;
}

void PlaybackTimelineSurfaceAdapter::surfaceReady(const TimelineCommandToken&)
{
    // The empty argument list selects the token-free overload, so this does not call itself.
    surfaceReady();
}

void PlaybackTimelineSurfaceAdapter::surfaceReady()
{
    if (m_links.coordinator != nullptr)
        m_links.coordinator->markQuickTimelineReady();
}

void PlaybackTimelineSurfaceAdapter::headerNavigate(const TimelineCommandToken&, double second)
{
    headerNavigate(second);
}

// Header, centre and wheel navigation stay separate because the coordinator has an operation for
// each. The second is passed on as it comes, with no clamping here.
void PlaybackTimelineSurfaceAdapter::headerNavigate(double second)
{
    if (m_links.coordinator != nullptr)
        m_links.coordinator->headerNavigate(second);
}

void PlaybackTimelineSurfaceAdapter::centerNavigate(const TimelineCommandToken&, double second)
{
    centerNavigate(second);
}

void PlaybackTimelineSurfaceAdapter::centerNavigate(double second)
{
    if (m_links.coordinator != nullptr)
        m_links.coordinator->centerNavigate(second);
}

void PlaybackTimelineSurfaceAdapter::wheelNavigate(const TimelineCommandToken&, double second)
{
    wheelNavigate(second);
}

void PlaybackTimelineSurfaceAdapter::wheelNavigate(double second)
{
    if (m_links.coordinator != nullptr)
        m_links.coordinator->wheelNavigate(second);
}

void PlaybackTimelineSurfaceAdapter::dragStarted(const TimelineCommandToken&)
{
    dragStarted();
}

void PlaybackTimelineSurfaceAdapter::dragStarted()
{
    if (m_links.coordinator != nullptr)
        m_links.coordinator->dragStarted();
}

void PlaybackTimelineSurfaceAdapter::dragFinished(const TimelineCommandToken&, double second)
{
    dragFinished(second);
}

// The final second travels with the end of the drag; dragStarted() carries no position.
void PlaybackTimelineSurfaceAdapter::dragFinished(double second)
{
    if (m_links.coordinator != nullptr)
        m_links.coordinator->dragFinished(second);
}

void PlaybackTimelineSurfaceAdapter::userInteractionStarted(const TimelineCommandToken&)
{
    userInteractionStarted();
}

void PlaybackTimelineSurfaceAdapter::userInteractionStarted()
{
    if (m_links.coordinator != nullptr)
        m_links.coordinator->userInteractionStarted();
}

void PlaybackTimelineSurfaceAdapter::followPreviewToggled(const TimelineCommandToken&, bool enabled)
{
    followPreviewToggled(enabled);
}

void PlaybackTimelineSurfaceAdapter::followPreviewToggled(bool enabled)
{
    if (m_links.coordinator != nullptr)
        m_links.coordinator->followPreviewToggled(enabled);
}

QString PlaybackTimelineSurfaceAdapter::bottomPanelTabId() const
{
    return m_links.coordinator != nullptr ? m_links.coordinator->bottomPanelTabId() : QString();
}

void PlaybackTimelineSurfaceAdapter::selectBottomPanelTab(const TimelineCommandToken&, const QString& id)
{
    selectBottomPanelTab(id);
}

// The id is not checked here, so an unknown one reaches the coordinator as it is.
void PlaybackTimelineSurfaceAdapter::selectBottomPanelTab(const QString& id)
{
    if (m_links.coordinator != nullptr)
        m_links.coordinator->selectBottomPanelTabById(id);
}

// All tab queries end here. Without a coordinator each tab counts as unavailable, which also makes
// hasBottomPanelTabs() false.
bool PlaybackTimelineSurfaceAdapter::tabAvailable(int tab) const
{
    return m_links.coordinator != nullptr && m_links.coordinator->isBottomPanelTabAvailable(tab);
}

// One available tab is enough: with only the Muri tab present, the first two tests fail and the
// third gives true. A new kind of tab must be added here, or a panel holding nothing else would
// count as empty.
bool PlaybackTimelineSurfaceAdapter::hasBottomPanelTabs() const
{
    return tabAvailable(kBottomPanelTimelineTab) || tabAvailable(kBottomPanelValidationTab)
        || tabAvailable(kBottomPanelMuriTab);
}

bool PlaybackTimelineSurfaceAdapter::isTimelineTabAvailable() const
{
    return tabAvailable(kBottomPanelTimelineTab);
}

bool PlaybackTimelineSurfaceAdapter::isMuriTabAvailable() const
{
    return tabAvailable(kBottomPanelMuriTab);
}

bool PlaybackTimelineSurfaceAdapter::isValidationTabAvailable() const
{
    return tabAvailable(kBottomPanelValidationTab);
}

// False when a link is missing, which means that prompts are not ignored.
bool PlaybackTimelineSurfaceAdapter::ignoreMuriIssuePrompts() const
{
    return m_links.coordinator != nullptr && m_links.validation != nullptr
        && m_links.validation->ignoreMuriIssuePrompts();
}

} // namespace vorlane::runtime
