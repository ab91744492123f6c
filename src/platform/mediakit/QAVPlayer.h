#pragma once

#include "platform/mediakit/QAVAbstractPlayer.h"

#include <functional>
#include <memory>

class QAVPlayerEngine;

// Video-only player over FFmpeg. A worker thread per player demuxes, decodes and
// converts the video stream (other streams are discarded) a few frames ahead, and
// a presenter thread hands each frame out at its time; commands reach the worker
// through a queue, and stale work is dropped by a generation number. Signals are
// emitted on these two threads.
class QAVPlayer final : public QAVAbstractPlayer
{
    Q_OBJECT
public:
    // Steady clock in nanoseconds, and a wait until a steady time that returns early
    // when woken. Tests inject both; the default is std::chrono::steady_clock.
    struct Clock
    {
        std::function<qint64()> nowNs;
        std::function<void(qint64 untilNs)> sleepUntil;
    };

    explicit QAVPlayer(QObject* parent = nullptr);
    QAVPlayer(const Clock& clock, QObject* parent);
    ~QAVPlayer() override;

    void setSource(const QString& url, const QSharedPointer<QAVIODevice>& device = {}) override;
    QString source() const override;
    void setInputVideoCodec(const QString& name) override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(qint64 ms) override;
    void setSpeed(double speed) override;
    double speed() const override;
    void setPacingReference(double mediaSecond, qint64 steadyNs) override;
    void clearPacingReference() override;

    State state() const override;
    MediaStatus mediaStatus() const override;
    qint64 position() const override;
    qint64 duration() const override;

    // Largest frame side accepted; larger streams are invalid media.
    static constexpr int MaxFrameSide = 8192;

private:
    friend class QAVPlayerEngine;
    std::unique_ptr<QAVPlayerEngine> m_engine;
    QString m_source;
};
