/*
 * Stores each input the same way, so a real change emits inputsChanged once and a write of the
 * held value emits nothing.
 */
#include "intro/IntroOverlayClock.h"

namespace vorlane::video_export {

IntroOverlayClock::IntroOverlayClock(QObject* parent)
    : QObject(parent)
{
}

template <typename T> void IntroOverlayClock::store(T& field, T value)
{
    if (field == value)
        return;
    // The field is set before the signal goes out, so a handler that reads a derived value already
    // gets the new state.
    field = value;
    emit inputsChanged();
}

void IntroOverlayClock::setFrame(int frame)
{
    store(m_frame, frame);
}

void IntroOverlayClock::setPvPreviewMode(bool on)
{
    store(m_pv, on);
}

void IntroOverlayClock::setPvPreviewHoldFrames(int frames)
{
    store(m_holdFrames, frames);
}

void IntroOverlayClock::setPvPreviewVideoUnderlay(bool on)
{
    store(m_videoUnderlay, on);
}

void IntroOverlayClock::setPvPreviewBrightness(double brightness)
{
    store(m_brightness, brightness);
}

void IntroOverlayClock::setStillFrame(bool on)
{
    store(m_still, on);
}

void IntroOverlayClock::setCardDimmed(bool on)
{
    store(m_dimmed, on);
}

} // namespace vorlane::video_export
