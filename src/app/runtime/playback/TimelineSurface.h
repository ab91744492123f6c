#pragma once

#include "app/runtime/playback/TimelineCommandToken.h"

#include <QString>

class QObject;

namespace vorlane {

// What the timeline view model may ask of the runtime. Paired commands take a
// token from issueCommandToken or issue a fresh one; a command runs only when
// the gate accepts its token, so it runs at most once and never after a newer
// command or a workspace revision change.
class TimelineSurface {
public:
    virtual ~TimelineSurface();

    virtual TimelineCommandToken issueCommandToken() = 0; // all zero without a runtime
    // The timeline's state bridge QML binds to; default null.
    virtual QObject* stateBridge() const = 0;
    virtual void surfaceReady(const TimelineCommandToken& token) = 0;
    virtual void surfaceReady() = 0;
    virtual void headerNavigate(const TimelineCommandToken& token, double second) = 0;
    virtual void headerNavigate(double second) = 0;
    virtual void centerNavigate(const TimelineCommandToken& token, double second) = 0;
    virtual void centerNavigate(double second) = 0;
    virtual void wheelNavigate(const TimelineCommandToken& token, double second) = 0;
    virtual void wheelNavigate(double second) = 0;
    virtual void dragStarted(const TimelineCommandToken& token) = 0;
    virtual void dragStarted() = 0;
    virtual void dragFinished(const TimelineCommandToken& token, double second) = 0;
    virtual void dragFinished(double second) = 0;
    virtual void userInteractionStarted(const TimelineCommandToken& token) = 0;
    virtual void userInteractionStarted() = 0;
    virtual void followPreviewToggled(const TimelineCommandToken& token, bool enabled) = 0;
    virtual void followPreviewToggled(bool enabled) = 0;
    // "timeline", "validation", "muri" or "unknown"; empty without a runtime.
    virtual QString bottomPanelTabId() const = 0;
    virtual void selectBottomPanelTab(const TimelineCommandToken& token, const QString& id) = 0;
    virtual void selectBottomPanelTab(const QString& id) = 0;
    virtual bool hasBottomPanelTabs() const = 0;
    virtual bool isTimelineTabAvailable() const = 0;
    virtual bool isMuriTabAvailable() const = 0;
    virtual bool isValidationTabAvailable() const = 0;
    virtual bool ignoreMuriIssuePrompts() const = 0;
};

} // namespace vorlane
