#pragma once

// The frame plan of the intro overlay on its 60-fps clock: when the two wipe
// cycles run, when the card and its backdrop show and the opacity of every
// layer. Two styles: classic (wipe, card on the blurred backdrop, hard cut,
// wipe, reveal; 349 frames) and PV preview (the stage video fades in under the
// card, which is held until the hard cut; hold + 154 frames).
namespace vorlane::video_export {

class IntroOverlayTimeline {
public:
    static constexpr int kCycleInnerFrames = 123;
    static constexpr int kCycle1SpanFrames = 68;
    static constexpr int kCycle1EnterTrimFrames = 58;
    static constexpr int kCycle2SpanFrames = 154;
    static constexpr int kClassicHardCutFrame = 195;
    static constexpr int kRevealAfterHardCut = 131;
    static constexpr int kPvHoldFrames = 510;
    static constexpr int kPvFadeInFrames = 24;
    static constexpr int kPvCardRevealStart = 12;
    static constexpr int kClassicCardRevealStart = 34;
    static constexpr int kBackdropEaseStart = 15;
    static constexpr int kBackdropEaseFrames = 12;

    IntroOverlayTimeline(bool pvPreview, int pvHoldFrames);

    bool pvPreview() const { return m_pv; }
    int cycle1End() const { return m_pv ? 0 : 36; }
    // Start of cycle 2, where the card and backdrop are cut away.
    int hardCutFrame() const { return m_hardCut; }
    // Where the black base and the flat backing drop and the playfield shows.
    int revealFrame() const { return m_hardCut + kRevealAfterHardCut; }
    int durationFrames() const { return m_hardCut + kCycle2SpanFrames; }
    int cardRevealStart() const { return m_pv ? kPvCardRevealStart : kClassicCardRevealStart; }

    // The blurred backdrop and its dim; 0 in the PV style.
    double cardOpacity(int frame) const;
    double blackBaseOpacity(int frame, bool videoUnderlay) const;
    // `transitionBaseColor` behind the wipe's seams and at the hard cut.
    double backingOpacity(int frame) const;
    double pvFadeCoverOpacity(int frame, bool stillFrame) const;
    // Black over the PV video or still while it is held: 1 − brightness.
    double pvBrightnessCoverOpacity(int frame, double brightness) const;
    // The frame the running wipe cycle started at: 0, or the hard cut; −1 for none.
    int currentCycleStart(int frame) const;
    int cycleEnterTrimFrames(int frame) const;
    int cycleSpanFrames(int frame) const;
    // The banner card's switch: on from its reveal (at once for a PV still) to the hard cut.
    double bannerOpacity(int frame, bool stillFrame, bool dimmed) const;
    // −1 (fully built) for a PV still, else the card reveal start.
    int bannerRevealStart(bool stillFrame) const;

private:
    bool m_pv;
    int m_hardCut;
};

} // namespace vorlane::video_export
