/*
 * Keeps the playback inputs as plain fields and answers the derived properties by building a small
 * timeline value from the style and the hold length, then asking it about the current frame.
 * Nothing derived is cached, so the inputs can be set in any order and a read after a write sees
 * the new state. All properties share one notify signal, so a change of one input makes QML
 * re-read its bindings to the others too, whether or not they depend on it.
 */
#pragma once

#include "intro/IntroOverlayTimeline.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vorlane::video_export {

// The overlay's timeline for QML: set the frame and the style, read every
// layer's opacity and the running wipe cycle.
class IntroOverlayClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int frame READ frame WRITE setFrame NOTIFY inputsChanged)
    Q_PROPERTY(bool pvPreviewMode READ pvPreviewMode WRITE setPvPreviewMode NOTIFY inputsChanged)
    Q_PROPERTY(int pvPreviewHoldFrames READ pvPreviewHoldFrames WRITE setPvPreviewHoldFrames NOTIFY inputsChanged)
    Q_PROPERTY(
        bool pvPreviewVideoUnderlay READ pvPreviewVideoUnderlay WRITE setPvPreviewVideoUnderlay NOTIFY inputsChanged)
    Q_PROPERTY(double pvPreviewBrightness READ pvPreviewBrightness WRITE setPvPreviewBrightness NOTIFY inputsChanged)
    Q_PROPERTY(bool stillFrame READ stillFrame WRITE setStillFrame NOTIFY inputsChanged)
    Q_PROPERTY(bool cardDimmed READ cardDimmed WRITE setCardDimmed NOTIFY inputsChanged)

    Q_PROPERTY(int hardCutFrame READ hardCutFrame NOTIFY inputsChanged)
    Q_PROPERTY(int revealFrame READ revealFrame NOTIFY inputsChanged)
    Q_PROPERTY(int durationFrames READ durationFrames NOTIFY inputsChanged)
    Q_PROPERTY(int cardRevealStart READ cardRevealStart NOTIFY inputsChanged)
    Q_PROPERTY(double cardOpacity READ cardOpacity NOTIFY inputsChanged)
    Q_PROPERTY(double blackBaseOpacity READ blackBaseOpacity NOTIFY inputsChanged)
    Q_PROPERTY(double backingOpacity READ backingOpacity NOTIFY inputsChanged)
    Q_PROPERTY(double pvFadeCoverOpacity READ pvFadeCoverOpacity NOTIFY inputsChanged)
    Q_PROPERTY(double pvBrightnessCoverOpacity READ pvBrightnessCoverOpacity NOTIFY inputsChanged)
    Q_PROPERTY(bool pvHolding READ pvHolding NOTIFY inputsChanged)
    Q_PROPERTY(int currentCycleStart READ currentCycleStart NOTIFY inputsChanged)
    Q_PROPERTY(int cycleEnterTrimFrames READ cycleEnterTrimFrames NOTIFY inputsChanged)
    Q_PROPERTY(int cycleSpanFrames READ cycleSpanFrames NOTIFY inputsChanged)
    Q_PROPERTY(double bannerOpacity READ bannerOpacity NOTIFY inputsChanged)
    Q_PROPERTY(int bannerRevealStart READ bannerRevealStart NOTIFY inputsChanged)

public:
    explicit IntroOverlayClock(QObject* parent = nullptr);

    int frame() const { return m_frame; }
    void setFrame(int frame);
    bool pvPreviewMode() const { return m_pv; }
    void setPvPreviewMode(bool on);
    int pvPreviewHoldFrames() const { return m_holdFrames; }
    void setPvPreviewHoldFrames(int frames);
    bool pvPreviewVideoUnderlay() const { return m_videoUnderlay; }
    void setPvPreviewVideoUnderlay(bool on);
    double pvPreviewBrightness() const { return m_brightness; }
    void setPvPreviewBrightness(double brightness);
    bool stillFrame() const { return m_still; }
    void setStillFrame(bool on);
    bool cardDimmed() const { return m_dimmed; }
    void setCardDimmed(bool on);

    // These four follow from the style and the hold length, not from the frame. The classic style
    // gives 195, 326, 349 and 34; the PV style with its default hold gives 510, 641, 664 and 12.
    int hardCutFrame() const { return timeline().hardCutFrame(); }
    int revealFrame() const { return timeline().revealFrame(); }
    int durationFrames() const { return timeline().durationFrames(); }
    int cardRevealStart() const { return timeline().cardRevealStart(); }
    double cardOpacity() const { return timeline().cardOpacity(m_frame); }
    double blackBaseOpacity() const { return timeline().blackBaseOpacity(m_frame, m_videoUnderlay); }
    double backingOpacity() const { return timeline().backingOpacity(m_frame); }
    double pvFadeCoverOpacity() const { return timeline().pvFadeCoverOpacity(m_frame, m_still); }
    double pvBrightnessCoverOpacity() const { return timeline().pvBrightnessCoverOpacity(m_frame, m_brightness); }
    // The PV style before its hard cut: the video or still is shown.
    bool pvHolding() const { return m_pv && m_frame < hardCutFrame(); }
    // Gives −1 while no cycle runs, so test for that before subtracting it from the frame.
    int currentCycleStart() const { return timeline().currentCycleStart(m_frame); }
    int cycleEnterTrimFrames() const { return timeline().cycleEnterTrimFrames(m_frame); }
    // Reads 154 in cycle 2 and also when no cycle runs; the value alone does not tell that a wipe
    // is active.
    int cycleSpanFrames() const { return timeline().cycleSpanFrames(m_frame); }
    double bannerOpacity() const { return timeline().bannerOpacity(m_frame, m_still, m_dimmed); }
    int bannerRevealStart() const { return timeline().bannerRevealStart(m_still); }

signals:
    void inputsChanged();

private:
    // Built anew for each call from a bool and an int, which leaves no second copy to keep in step
    // with the setters.
    IntroOverlayTimeline timeline() const { return IntroOverlayTimeline(m_pv, m_holdFrames); }
    // Defined in the .cpp beside the setters that instantiate it; a call from another source file
    // would not link.
    template <typename T> void store(T& field, T value);

    // Stored as given, without a range check; the timeline's comparisons deal with frames past the
    // end.
    int m_frame = 0;
    bool m_pv = false;
    // Has no effect in the classic style, but is kept and applies once the PV style is switched
    // on.
    int m_holdFrames = IntroOverlayTimeline::kPvHoldFrames;
    bool m_videoUnderlay = false;
    // Clamped to 0..1 where the cover opacity is computed, not here, so the getter returns the raw
    // value. 1.0 means no cover.
    double m_brightness = 1.0;
    bool m_still = false;
    bool m_dimmed = false;
};

} // namespace vorlane::video_export
