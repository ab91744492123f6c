/*
 * Keeps four integers as inputs and derives every picture's pose from them on each read through
 * the static functions of DarovuWipe. Nothing derived is cached, so values cannot go stale and
 * inputs may be set in any order. All properties share one notify signal: a change to one input
 * makes bindings on any of them read again, and setting several in turn shows the states in
 * between.
 */
#pragma once

#include "intro/DarovuWipe.h"

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace vorlane::video_export {

// The wipe's clock for QML: set the frame and the cycle, read the position,
// rotation, scale and opacity of each of its pictures.
class DarovuWipeClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int frame READ frame WRITE setFrame NOTIFY inputsChanged)
    Q_PROPERTY(int cycleStartFrame READ cycleStartFrame WRITE setCycleStartFrame NOTIFY inputsChanged)
    Q_PROPERTY(int enterTrimFrames READ enterTrimFrames WRITE setEnterTrimFrames NOTIFY inputsChanged)
    Q_PROPERTY(int cycleSpanFrames READ cycleSpanFrames WRITE setCycleSpanFrames NOTIFY inputsChanged)

    Q_PROPERTY(bool running READ running NOTIFY inputsChanged)
    Q_PROPERTY(double innerFrame READ innerFrame NOTIFY inputsChanged)
    Q_PROPERTY(double baseFactor READ baseFactor NOTIFY inputsChanged)
    Q_PROPERTY(QPointF baseOffset READ baseOffset NOTIFY inputsChanged)
    Q_PROPERTY(QPointF purpleOffset READ purpleOffset NOTIFY inputsChanged)
    Q_PROPERTY(QPointF whiteOffset READ whiteOffset NOTIFY inputsChanged)
    Q_PROPERTY(QPointF holdOffset READ holdOffset NOTIFY inputsChanged)
    Q_PROPERTY(double holdOpacity READ holdOpacity NOTIFY inputsChanged)
    Q_PROPERTY(double chipRotation READ chipRotation NOTIFY inputsChanged)
    Q_PROPERTY(double chipScale READ chipScale NOTIFY inputsChanged)
    Q_PROPERTY(double chipOpacity READ chipOpacity NOTIFY inputsChanged)

public:
    explicit DarovuWipeClock(QObject* parent = nullptr);

    int frame() const { return m_frame; }
    void setFrame(int frame);
    int cycleStartFrame() const { return m_cycleStart; }
    void setCycleStartFrame(int frame);
    int enterTrimFrames() const { return m_enterTrim; }
    void setEnterTrimFrames(int frames);
    int cycleSpanFrames() const { return m_span; }
    void setCycleSpanFrames(int frames);

    // Cycle start 0 is a valid cycle; only negative values mean idle.
    bool running() const { return m_cycleStart >= 0; }
    double innerFrame() const { return DarovuWipe::innerFrame(m_frame, m_cycleStart, m_enterTrim, m_span); }
    double baseFactor() const { return DarovuWipe::baseFactor(innerFrame()); }
    QPointF baseOffset() const { return DarovuWipe::baseOffset(innerFrame()); }
    // Purple and white differ only in their enter length, so white settles one inner frame
    // earlier, at 51 instead of 52.
    QPointF purpleOffset() const { return DarovuWipe::plateOffset(innerFrame(), DarovuWipe::kPurpleEnterFrames); }
    QPointF whiteOffset() const { return DarovuWipe::plateOffset(innerFrame(), DarovuWipe::kWhiteEnterFrames); }
    QPointF holdOffset() const { return DarovuWipe::holdOffset(innerFrame()); }
    double holdOpacity() const { return DarovuWipe::holdOpacity(innerFrame()); }
    // Each of the three getters computes the whole chip pose and picks one field; they agree as
    // long as no input changes between the reads.
    double chipRotation() const { return chip().rotation; }
    double chipScale() const { return chip().scale; }
    double chipOpacity() const { return chip().opacity; }

signals:
    void inputsChanged();

private:
    DarovuChip chip() const { return DarovuWipe::chip(running(), innerFrame()); }
    void store(int& field, int value);

    int m_frame = 0;
    // A new clock is idle: innerFrame is -1, the plates are off screen, and band and chip are
    // transparent.
    int m_cycleStart = -1;
    int m_enterTrim = 0;
    // With this span one video frame advances the inner clock by exactly one.
    int m_span = DarovuWipe::kInnerFrames;
};

} // namespace vorlane::video_export
