/*
 * Routes every setter through store(), so that writing an unchanged value causes no signal and no
 * needless re-evaluation of bindings.
 */
#include "intro/DarovuWipeClock.h"

namespace vorlane::video_export {

DarovuWipeClock::DarovuWipeClock(QObject* parent)
    : QObject(parent)
{
}

void DarovuWipeClock::store(int& field, int value)
{
    if (field == value)
        return;
    // The field is written before the signal because handlers read the getters while it is being
    // emitted.
    field = value;
    emit inputsChanged();
}

void DarovuWipeClock::setFrame(int frame)
{
    store(m_frame, frame);
}

void DarovuWipeClock::setCycleStartFrame(int frame)
{
    store(m_cycleStart, frame);
}

void DarovuWipeClock::setEnterTrimFrames(int frames)
{
    store(m_enterTrim, frames);
}

void DarovuWipeClock::setCycleSpanFrames(int frames)
{
    store(m_span, frames);
}

} // namespace vorlane::video_export
