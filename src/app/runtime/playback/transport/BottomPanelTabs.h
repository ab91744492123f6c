#pragma once

#include <QString>

#include <functional>

namespace vorlane::runtime {

// Tabs of the bottom panel: 0 timeline, 1 validation, 2 playability ("muri"), 3 none.
inline constexpr int kBottomPanelTimelineTab = 0;
inline constexpr int kBottomPanelValidationTab = 1;
inline constexpr int kBottomPanelMuriTab = 2;
inline constexpr int kBottomPanelNoTab = 3;

// "timeline", "validation", "muri"; "unknown" for any other tab.
QString bottomPanelTabId(int tab);
// Trimmed and lower-cased; 3 for any other text.
int parseBottomPanelTabId(const QString& id);

// The bottom panel's current tab and which tabs are available. GUI thread only.
class BottomPanelTabs {
public:
    struct Hooks {
        // Runs whenever the timeline tab is set, also when it was current already.
        std::function<void()> refreshTimeline;
        std::function<void()> presentationChanged;
    };

    explicit BottomPanelTabs(Hooks hooks = {});

    int currentTab() const { return m_tab; }
    bool isAvailable(int tab) const;
    // While the QML shell drives the runtime any tab 0..2 may be chosen.
    void setFreeTabChoice(bool free) { m_freeChoice = free; }
    bool freeTabChoice() const { return m_freeChoice; }

    // The coordinator's setter: tab 3 and, without free choice, unavailable tabs are ignored.
    void setTab(int tab);
    void selectTabById(const QString& id) { setTab(parseBottomPanelTabId(id)); }
    // The session's choice: the tab when available, else the current one, else the first available.
    void selectTab(int tab);
    // A lost current tab is replaced: validation for a lost timeline, else the
    // timeline, else the first available; with none left the number stays.
    void setAvailable(int tab, bool available);

private:
    int firstAvailable() const;

    Hooks m_hooks;
    int m_tab = kBottomPanelTimelineTab;
    bool m_available[3] = { false, false, false };
    bool m_freeChoice = false;
};

} // namespace vorlane::runtime
