#pragma once

#include "app/runtime/playback/TimelineSurface.h"

namespace vorlane::runtime {

class PlaybackCoordinator;
struct RuntimeContext;
class ValidationHost;

// The timeline surface over the playback coordinator. Tokens are the timeline
// host's business: the token-taking operations here ignore the token and do
// what the token-free ones do. Without a coordinator every call answers its
// empty value. GUI thread only.
class PlaybackTimelineSurfaceAdapter final : public TimelineSurface {
public:
    struct Links {
        PlaybackCoordinator* coordinator = nullptr;
        RuntimeContext* context = nullptr;
        const ValidationHost* validation = nullptr; // the chart's prompt preference
    };

    explicit PlaybackTimelineSurfaceAdapter(Links links);
    ~PlaybackTimelineSurfaceAdapter() override;

    // Always the null token.
    TimelineCommandToken issueCommandToken() override;
    QObject* stateBridge() const override;
    void surfaceReady(const TimelineCommandToken& token) override;
    void surfaceReady() override;
    void headerNavigate(const TimelineCommandToken& token, double second) override;
    void headerNavigate(double second) override;
    void centerNavigate(const TimelineCommandToken& token, double second) override;
    void centerNavigate(double second) override;
    void wheelNavigate(const TimelineCommandToken& token, double second) override;
    void wheelNavigate(double second) override;
    void dragStarted(const TimelineCommandToken& token) override;
    void dragStarted() override;
    void dragFinished(const TimelineCommandToken& token, double second) override;
    void dragFinished(double second) override;
    void userInteractionStarted(const TimelineCommandToken& token) override;
    void userInteractionStarted() override;
    void followPreviewToggled(const TimelineCommandToken& token, bool enabled) override;
    void followPreviewToggled(bool enabled) override;
    QString bottomPanelTabId() const override;
    void selectBottomPanelTab(const TimelineCommandToken& token, const QString& id) override;
    void selectBottomPanelTab(const QString& id) override;
    bool hasBottomPanelTabs() const override;
    bool isTimelineTabAvailable() const override;
    bool isMuriTabAvailable() const override;
    bool isValidationTabAvailable() const override;
    bool ignoreMuriIssuePrompts() const override;

private:
    bool tabAvailable(int tab) const;

    Links m_links;
};

} // namespace vorlane::runtime
