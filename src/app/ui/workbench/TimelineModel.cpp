/*
 * Passes reads and commands from QML to whatever timeline surface the slot holds at that moment.
 * Nothing is cached, so change signals come from outside: the shell's presentation changes make
 * QML read the tab state again, and a language change makes it read the labels again. Commands
 * return nothing and emit nothing here.
 */
#include "app/ui/workbench/TimelineModel.h"

#include "app/runtime/playback/TimelineSurface.h"
#include "app/services/ShellNotifications.h"
#include "app/ui/settings/LocaleService.h"

namespace vorlane::ui {

TimelineModel::TimelineModel(ShellNotifications* shell, TimelineSurface* const* surfaceSlot, QObject* parent)
    : QObject(parent)
    , m_surfaceSlot(surfaceSlot)
{
    // Without a shell object tabsChanged is not emitted, and bindings keep the tab values they
    // read first.
    if (shell)
        connect(shell, &ShellNotifications::presentationChanged, this, &TimelineModel::tabsChanged);
    connect(LocaleService::instance(), &LocaleService::languageChanged, this, &TimelineModel::localeLabelsChanged);
}

TimelineSurface* TimelineModel::surface() const
{
    // Two levels can be null: the slot itself, or the pointer in it while no surface exists.
    return m_surfaceSlot ? *m_surfaceSlot : nullptr;
}

QObject* TimelineModel::stateBridge() const
{
    const TimelineSurface* s = surface();
    // The property is CONSTANT, so a binding that read null is not told when the slot fills later;
    // the surface has to exist before QML first reads this.
    return s ? s->stateBridge() : nullptr;
}

QString TimelineModel::currentTabId() const
{
    const TimelineSurface* s = surface();
    return s ? s->bottomPanelTabId() : QString();
}

bool TimelineModel::panelVisible() const
{
    const TimelineSurface* s = surface();
    return s && s->hasBottomPanelTabs();
}

bool TimelineModel::timelineTabVisible() const
{
    const TimelineSurface* s = surface();
    return s && s->isTimelineTabAvailable();
}

bool TimelineModel::validationTabVisible() const
{
    const TimelineSurface* s = surface();
    return s && s->isValidationTabAvailable();
}

bool TimelineModel::muriTabVisible() const
{
    const TimelineSurface* s = surface();
    return s && s->isMuriTabAvailable();
}

QString TimelineModel::timelineTabLabel() const
{
    // Looked up on each call, so the text follows the current language once localeLabelsChanged
    // triggers a new read.
    return qtTrId("window.timeline");
}

QString TimelineModel::validationTabLabel() const
{
    return qtTrId("window.syntax");
}

QString TimelineModel::muriTabLabel() const
{
    return qtTrId("window.muri");
}

QString TimelineModel::followCodeLabel() const
{
    return qtTrId("shell.follow_code");
}

void TimelineModel::setCurrentTabId(const QString& tabId)
{
    TimelineSurface* s = surface();
    // The surface check comes first because the last test calls into it.
    if (!s || tabId.trimmed().isEmpty() || tabId == s->bottomPanelTabId())
        return;
    // The given id is sent untrimmed, and currentTabId changes only once the surface reports the
    // new tab.
    s->selectBottomPanelTab(s->issueCommandToken(), tabId);
}

void TimelineModel::headerNavigate(double second)
{
    // The token is requested only when a surface is there to take the command. The second is
    // passed on as given, with no clamping here.
    if (TimelineSurface* s = surface())
        s->headerNavigate(s->issueCommandToken(), second);
}

void TimelineModel::wheelNavigate(double second)
{
    if (TimelineSurface* s = surface())
        s->wheelNavigate(s->issueCommandToken(), second);
}

void TimelineModel::centerNavigate(double second)
{
    if (TimelineSurface* s = surface())
        s->centerNavigate(s->issueCommandToken(), second);
}

void TimelineModel::dragStarted()
{
    // The start carries no position; the final one arrives with dragFinished.
    if (TimelineSurface* s = surface())
        s->dragStarted(s->issueCommandToken());
}

void TimelineModel::dragFinished(double second)
{
    if (TimelineSurface* s = surface())
        s->dragFinished(s->issueCommandToken(), second);
}

void TimelineModel::userInteractionStarted()
{
    if (TimelineSurface* s = surface())
        s->userInteractionStarted(s->issueCommandToken());
}

void TimelineModel::surfaceReady()
{
    if (TimelineSurface* s = surface())
        s->surfaceReady(s->issueCommandToken());
}

void TimelineModel::followPreviewToggled(bool enabled)
{
    if (TimelineSurface* s = surface())
        s->followPreviewToggled(s->issueCommandToken(), enabled);
}

} // namespace vorlane::ui
