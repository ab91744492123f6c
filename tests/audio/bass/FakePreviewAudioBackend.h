/*
 * Replaces a real preview audio backend so that tests can check which operations a caller issued,
 * with which arguments and in what order. Logged operations go through call(), which appends one
 * text line to the shared log and then applies the scripted loss of readiness and the scripted
 * exception. Plain queries answer from the script or with constants and leave no log line, so
 * throwOn cannot reach them. Script and log are held through shared pointers, so a test that keeps
 * its own copies can change answers between calls and read the log afterwards.
 */
#pragma once

#include "audio/bass/PreviewAudioBackend.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace vorlane::test {

// A scripted backend: records every call, answers what the test set, and
// throws or blocks where asked.
class FakePreviewAudioBackend : public preview_audio::PreviewAudioBackend {
public:
    // Fields are read during the call they affect, so a change shows from the next call on. The
    // exception is ready, which the constructor copies once.
    struct Script {
        bool ready = true;
        bool readyAfterReload = true;
        bool readyAfterPrepare = true;
        bool silent = false; // ready on the no-sound device
        bool auditionAccepted = true;
        // Any negative value echoes the start second, while zero is a real answer: with 0.0 here
        // and a start of 4.0, prepare returns 0.0.
        double preparedSecond = -1.0; // the answer of prepare; -1 echoes the start second
        // Matched as a prefix of the logged line, arguments included. "start" therefore also hits
        // "startBackgroundTrack 2", while "start " with a trailing space hits only the playback
        // start.
        QString throwOn; // operation name that throws std::runtime_error("boom <name>")
        bool throwsUnknown = false; // throwOn throws an int instead
        // Prefix matched like throwOn. Naming reloadAssets or prepare has no lasting effect unless
        // that call also throws, because both set readiness again from their own readyAfter field.
        QString unreadyAfter; // operation name after which the backend is no longer ready
        // Runs after the call is logged and before readiness is updated, so a hook that blocks
        // holds the fake in its earlier state, with the log line already written.
        std::function<void()> onReload; // runs inside reloadAssets
        std::function<void()> onPrepare; // runs inside prepare
        qint32 errorCode = 0;
        bool trackPlaying = false;
        double trackSecond = 0.0;
        double currentSecond = 0.0; // the answer of currentChartSecond
        preview_audio::AudioHealthSnapshot health; // the answer of audioHealthSnapshot
    };

    // The script must not be null, since its ready field is read here. The log must not be null
    // either once a logged operation runs.
    explicit FakePreviewAudioBackend(std::shared_ptr<Script> script, std::shared_ptr<QStringList> log)
        : m_script(std::move(script))
        , m_log(std::move(log))
        , m_ready(m_script->ready)
    {
    }

    QString name() const override { return QStringLiteral("fake"); }
    bool isAvailable(QString*) const override { return true; }
    qint32 lastErrorCode() const override { return m_script->errorCode; }
    void clearLastErrorCode() override {}
    void setWarmupResolvedPaths(const QString& a, const QString& b, const QString& c) override
    {
        // The three-argument form of arg substitutes in one pass, so a path that itself contains
        // "%2" is logged unchanged.
        call(QStringLiteral("warmup %1|%2|%3").arg(a, b, c));
    }
    void reloadAssets(const PreviewAudioSettings&) override
    {
        call(QStringLiteral("reloadAssets"));
        if (m_script->onReload)
            m_script->onReload();
        // Not reached when call() or the hook throws, so a failed reload keeps the readiness it
        // had before, or false if unreadyAfter matched.
        m_ready = m_script->readyAfterReload;
    }
    bool isReady() const override { return m_ready; }
    bool playsSilently() const override { return m_ready && m_script->silent; }
    void setChartPath(const QString& path) override { call(QStringLiteral("setChartPath ") + path); }
    void setBackgroundTrackOffset(double s) override { call(QStringLiteral("setBackgroundTrackOffset %1").arg(s)); }
    void setBackgroundTrackPlaybackRate(double rate) override
    {
        call(QStringLiteral("setBackgroundTrackPlaybackRate %1").arg(rate));
    }
    void applyPlaybackRateAtChartSecond(double rate, double second) override
    {
        call(QStringLiteral("applyPlaybackRate %1 %2").arg(rate).arg(second));
    }
    void applyLevels(const PreviewAudioSettings&) override { call(QStringLiteral("applyLevels")); }
    void configureTimeline(
        const QList<TimelineNoteMarker>& notes, double rate, const preview_audio::PreviewTimingSettings&) override
    {
        call(QStringLiteral("configureTimeline %1 %2").arg(notes.size()).arg(rate));
    }
    void clearTimeline() override { call(QStringLiteral("clearTimeline")); }
    void setPlaybackTransactionId(quint64 id) override { call(QStringLiteral("txn %1").arg(id)); }
    double preparePreviewPlaybackTransaction(double start, bool, double) override
    {
        // Logs no arguments, so the start second can be observed only through the return value.
        call(QStringLiteral("prepare"));
        if (m_script->onPrepare)
            m_script->onPrepare();
        m_ready = m_script->readyAfterPrepare;
        return m_script->preparedSecond >= 0.0 ? m_script->preparedSecond : start;
    }
    void commitPreparedPreviewPlayback() override { call(QStringLiteral("commit")); }
    void cancelPreparedPreviewPlayback() override { call(QStringLiteral("cancel")); }
    double preparedOrCurrentChartSecond() const override { return 0.0; }
    void applyPausedPreviewState(const QList<TimelineNoteMarker>& notes, bool changed, double second, double rate,
        const preview_audio::PreviewTimingSettings&) override
    {
        call(QStringLiteral("applyPausedPreviewState %1 %2 %3 %4").arg(notes.size()).arg(changed).arg(second).arg(rate));
    }
    double startPreviewPlaybackTransaction(double start, bool resume, double rate) override
    {
        call(QStringLiteral("start %1 %2 %3").arg(start).arg(resume).arg(rate));
        return start;
    }
    // Forwards to the transaction form, so both entry points log the same single "pause" line and
    // the log does not tell them apart.
    preview_audio::PausePreviewResult pausePreviewPlayback() override { return pausePreviewPlaybackTransaction(); }
    preview_audio::PausePreviewResult pausePreviewPlaybackTransaction() override
    {
        call(QStringLiteral("pause"));
        preview_audio::PausePreviewResult result;
        result.second = 7.5;
        result.pausedMode = 1;
        return result;
    }
    double resumeRetainedPreviewPlaybackTransaction() override
    {
        call(QStringLiteral("resume"));
        // A fixed second, independent of the 7.5 that pause reports, so a test can tell which of
        // the two answers a caller used.
        return 3.0;
    }
    double seekRetainedPreviewPlaybackTransaction(double second, bool play) override
    {
        call(QStringLiteral("retainedSeek %1 %2").arg(second).arg(play));
        return second;
    }
    void resetRetainedPreviewPlaybackTransaction(double s) override { call(QStringLiteral("retainedReset %1").arg(s)); }
    void clearRetainedPreviewPlaybackTransaction() override { call(QStringLiteral("retainedClear")); }
    qint32 pausedTransportMode() const override { return 0; }
    qint32 backgroundTrackState() const override { return 0; }
    double currentChartSecond() const override { return m_script->currentSecond; }
    void stopSfxVoices() override { call(QStringLiteral("stopSfxVoices")); }
    void invalidateOutputDevice() override { call(QStringLiteral("invalidateOutputDevice")); }
    double advanceToChartSecond(double s) override { return s; }
    void resetCursor(double, bool) override { call(QStringLiteral("resetCursor")); }
    void drainSchedulerEvents(double s) override { call(QStringLiteral("drain %1").arg(s)); }
    void pauseTouchholdVoices() override { call(QStringLiteral("pauseTouchholdVoices")); }
    void restoreTouchholdVoices(double s) override { call(QStringLiteral("restoreTouchholdVoices %1").arg(s)); }
    void syncChartSecond(double s) override { call(QStringLiteral("sync %1").arg(s)); }
    bool hasBackgroundTrack() const override { return false; }
    bool isBackgroundTrackPlaying() const override { return m_script->trackPlaying; }
    void startBackgroundTrack(double s) override { call(QStringLiteral("startBackgroundTrack %1").arg(s)); }
    void seekBackgroundTrack(double s) override { call(QStringLiteral("seekBackgroundTrack %1").arg(s)); }
    void pauseBackgroundTrack() override { call(QStringLiteral("pauseBackgroundTrack")); }
    double backgroundTrackChartSecond() const override { return m_script->trackSecond; }
    bool audition(const QString& key, double) override
    {
        call(QStringLiteral("audition ") + key);
        return m_script->auditionAccepted;
    }
    void stopAll() override { call(QStringLiteral("stopAll")); }
    void prepareForShutdown() override { call(QStringLiteral("prepareForShutdown")); }
    preview_audio::AudioHealthSnapshot audioHealthSnapshot() override { return m_script->health; }

private:
    // Logs first, then drops readiness, then throws. A failing call is thus still in the log, and
    // one call can both lose readiness and throw.
    void call(const QString& name)
    {
        {
            // Static, so all instances share it and several fakes may append to one log from
            // different threads. The inner scope releases it before the exception and before any
            // hook, so a blocked hook does not stall logging elsewhere.
            static std::mutex mutex;
            const std::lock_guard lock(mutex);
            m_log->append(name);
        }
        if (!m_script->unreadyAfter.isEmpty() && name.startsWith(m_script->unreadyAfter))
            m_ready = false;
        // The empty check is needed because every string starts with the empty string.
        if (!m_script->throwOn.isEmpty() && name.startsWith(m_script->throwOn)) {
            if (m_script->throwsUnknown)
                throw 7;
            // The message carries the whole logged line, not the pattern: throwOn "audition" on
            // key "tap" gives "boom audition tap".
            throw std::runtime_error((QStringLiteral("boom ") + name).toStdString());
        }
    }

    // Must stay declared before m_ready, because members initialise in declaration order and
    // m_ready is read through this pointer.
    std::shared_ptr<Script> m_script;
    std::shared_ptr<QStringList> m_log;
    bool m_ready = true;
};

} // namespace vorlane::test
