/*
 * Keeps the bottom panel's current tab in step with the tabs that are available. Both selectTab
 * and setAvailable settle on a tab and then go through setTab, which alone changes the current
 * number and runs the hooks.
 */
#include "app/runtime/playback/transport/BottomPanelTabs.h"

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

QString bottomPanelTabId(int tab)
{
    switch (tab) {
    case kBottomPanelTimelineTab:
        return u"timeline"_s;
    case kBottomPanelValidationTab:
        return u"validation"_s;
    case kBottomPanelMuriTab:
        return u"muri"_s;
    default:
        return u"unknown"_s;
    }
}

// Compares against bottomPanelTabId, so both directions share one set of names. The text "unknown"
// matches none of tabs 0 to 2 and gives 3.
int parseBottomPanelTabId(const QString& id)
{
    const QString token = id.trimmed().toLower();
    for (int tab = 0; tab < 3; ++tab) {
        if (token == bottomPanelTabId(tab))
            return tab;
    }
    return kBottomPanelNoTab;
}

BottomPanelTabs::BottomPanelTabs(Hooks hooks)
    : m_hooks(std::move(hooks))
{
}

bool BottomPanelTabs::isAvailable(int tab) const
{
    return tab >= 0 && tab < 3 && m_available[tab];
}

int BottomPanelTabs::firstAvailable() const
{
    for (int tab = 0; tab < 3; ++tab) {
        if (m_available[tab])
            return tab;
    }
    return -1;
}

void BottomPanelTabs::setTab(int tab)
{
    if (tab < 0 || tab > 2)
        return;
    if (!m_freeChoice && !isAvailable(tab))
        return;
    // The new tab is stored before the hooks run, so a hook that reads currentTab sees it.
    const int previous = std::exchange(m_tab, tab);
    if (tab == kBottomPanelTimelineTab && m_hooks.refreshTimeline)
        m_hooks.refreshTimeline();
    if (tab != previous && m_hooks.presentationChanged)
        m_hooks.presentationChanged();
}

void BottomPanelTabs::selectTab(int tab)
{
    if (isAvailable(tab))
        setTab(tab);
    else if (isAvailable(m_tab))
        setTab(m_tab);
    else if (const int first = firstAvailable(); first >= 0)
        setTab(first);
}

void BottomPanelTabs::setAvailable(int tab, bool available)
{
    if (tab < 0 || tab > 2 || m_available[tab] == available)
        return;
    // Stored before the search below, so the lost tab cannot be picked again. If tab 0 goes and
    // only tab 2 is left, the preferred tab 1 fails and firstAvailable gives 2.
    m_available[tab] = available;
    if (available || tab != m_tab)
        return;
    const int preferred = tab == kBottomPanelTimelineTab ? kBottomPanelValidationTab : kBottomPanelTimelineTab;
    if (isAvailable(preferred))
        setTab(preferred);
    else if (const int first = firstAvailable(); first >= 0)
        setTab(first);
}

} // namespace vorlane::runtime
