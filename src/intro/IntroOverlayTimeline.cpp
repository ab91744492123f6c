/*
 * Works out each layer from the frame number and a hard cut that depends on the style. Ranges
 * include their first frame and exclude their last bound, so neighbouring phases meet without a
 * gap or an overlap. No call leaves state behind, so frames can be asked for in any order.
 */
#include "intro/IntroOverlayTimeline.h"

#include "intro/IntroEasing.h"

#include <algorithm>

namespace vorlane::video_export {

IntroOverlayTimeline::IntroOverlayTimeline(bool pvPreview, int pvHoldFrames)
    : m_pv(pvPreview)
    , m_hardCut(pvPreview ? pvHoldFrames : kClassicHardCutFrame)
{
}

double IntroOverlayTimeline::cardOpacity(int frame) const
{
    if (m_pv || frame < kBackdropEaseStart || frame >= m_hardCut)
        return 0.0;
    // Frame 15 gives 0, frame 21 is halfway and gives 1 − 0.5³ = 0.875, and frame 27 reaches 1.
    if (frame < kBackdropEaseStart + kBackdropEaseFrames)
        return easing::easeOutCubic(double(frame - kBackdropEaseStart) / kBackdropEaseFrames);
    return 1.0;
}

double IntroOverlayTimeline::blackBaseOpacity(int frame, bool videoUnderlay) const
{
    if (m_pv && videoUnderlay && frame < m_hardCut)
        return 0.0;
    return frame < revealFrame() ? 1.0 : 0.0;
}

double IntroOverlayTimeline::backingOpacity(int frame) const
{
    // In the classic style this covers frames 0 to 35 and 195 to 325. In the PV style cycle1End is
    // 0, which leaves just the second range from frame 0 on.
    return frame < cycle1End() || (frame >= m_hardCut && frame < revealFrame()) ? 1.0 : 0.0;
}

double IntroOverlayTimeline::pvFadeCoverOpacity(int frame, bool stillFrame) const
{
    if (!m_pv || stillFrame)
        return 0.0;
    // Frame 12 of 24 gives 0.125; the easing's clamp holds the cover at 0 from frame 24.
    return 1.0 - easing::easeOutCubic(double(frame) / kPvFadeInFrames);
}

double IntroOverlayTimeline::pvBrightnessCoverOpacity(int frame, double brightness) const
{
    if (!m_pv || frame >= m_hardCut)
        return 0.0;
    return 1.0 - easing::unit(brightness);
}

int IntroOverlayTimeline::currentCycleStart(int frame) const
{
    if (frame < cycle1End())
        return 0;
    if (frame < m_hardCut)
        return -1;
    if (frame < durationFrames())
        return m_hardCut;
    return -1;
}

int IntroOverlayTimeline::cycleEnterTrimFrames(int frame) const
{
    return currentCycleStart(frame) == 0 ? kCycle1EnterTrimFrames : 0;
}

int IntroOverlayTimeline::cycleSpanFrames(int frame) const
{
    return currentCycleStart(frame) == 0 ? kCycle1SpanFrames : kCycle2SpanFrames;
}

double IntroOverlayTimeline::bannerOpacity(int frame, bool stillFrame, bool dimmed) const
{
    const bool on = (frame >= cardRevealStart() || (m_pv && stillFrame)) && frame < m_hardCut;
    return on ? (dimmed ? 0.3 : 1.0) : 0.0;
}

int IntroOverlayTimeline::bannerRevealStart(bool stillFrame) const
{
    return m_pv && stillFrame ? -1 : cardRevealStart();
}

} // namespace vorlane::video_export
