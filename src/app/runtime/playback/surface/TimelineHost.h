#pragma once

#include "app/runtime/playback/TimelineCommandGate.h"
#include "app/runtime/playback/TimelineSurface.h"

namespace vorlane::runtime {

// The timeline surface the service container holds: forwards to the timeline
// adapter while it exists and answers the empty values afterwards. Every
// command passes the interaction guard first; a refused token is dropped
// silently. GUI thread only.
class TimelineHost final : public TimelineSurface {
public:
    // `epoch` is the binding epoch shared with the playback coordinator; 0 draws a fresh one.
    TimelineHost(TimelineSurface* adapter, quint64 epoch);
    ~TimelineHost() override;

    // The workspace revision the host serves; tokens of an older one are refused.
    void setOwner(quint64 revision) { m_guard.setRevision(revision); }
    // Teardown: voids every outstanding token, then drops the adapter.
    void invalidate();
    const TimelineCommandGate& guard() const { return m_guard; }
    bool hasAdapter() const { return m_adapter != nullptr; }

    // The null token without an adapter.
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
    // True when an adapter exists and the guard accepts the token.
    bool admit(const TimelineCommandToken& token);
    // The token of a token-free command: issued even without an adapter.
    TimelineCommandToken freshToken() { return m_guard.issue(); }

    TimelineSurface* m_adapter;
    TimelineCommandGate m_guard;
};

} // namespace vorlane::runtime
