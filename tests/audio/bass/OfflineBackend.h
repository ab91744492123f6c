#pragma once

#include "audio/bass/BassPreviewAudioBackend.h"

#include "common/Logging.h"
#include "platform/audio/AudioEngine.h"
#include "support/AudioFixtures.h"
#include "support/OfflineRender.h"
#include "support/LogTail.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

// The preview backend on the offline no-sound device, shared by its test files.
namespace vorlane::test::offline_backend {

using namespace Qt::StringLiterals;
using namespace vorlane::preview_audio;
using namespace vorlane::bass;
using vorlane::test::ScopedEnv;

inline constexpr int kRate = 48000;
inline constexpr double F = 1.0 / 60.0;

// The effect files of the sound table, each a one-sample impulse at its start.
inline const char* const kEffectFiles[]
    = { "answer.wav", "tap_perfect.wav", "break_tap.wav", "slide.wav", "break.wav", "slide_break_start.wav",
          "slide_break_slide.wav", "tap_ex.wav", "touch.wav", "touch_hanabi.wav", "clock.wav", "touch_Hold_riser.wav" };

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The audio channel, switched on while it lives.
class AudioLogTail : public vorlane::test::LogTail {
public:
    AudioLogTail()
        : LogTail(vorlane::logging::LogChannel::Audio)
    {
        vorlane::logging::LogSwitches::audioDebugOutput = true;
    }
    ~AudioLogTail() { vorlane::logging::LogSwitches::audioDebugOutput = false; }
};

// The key=value fields of a line, in order.
inline QList<QPair<QString, QString>> fields(const QString& line)
{
    QList<QPair<QString, QString>> out;
    for (const QString& part : line.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0)
            out.push_back({ part.left(eq), part.mid(eq + 1) });
    }
    return out;
}

inline TimelineNoteMarker tap(double time)
{
    TimelineNoteMarker n;
    n.kind = QStringLiteral("tap");
    n.time = time;
    return n;
}

inline TimelineNoteMarker touchHold(double time, double end)
{
    TimelineNoteMarker n;
    n.kind = QStringLiteral("touch_hold");
    n.time = time;
    n.endTime = end;
    return n;
}

// The value of one key=value field of a line, empty when it has none.
inline QString field(const QString& line, const QString& key)
{
    for (const auto& [name, value] : fields(line)) {
        if (name == key)
            return value;
    }
    return QString();
}

// Mean absolute left sample over frames [from, to) of a stereo block.
inline double meanLevel(const std::vector<float>& stereo, size_t from, size_t to)
{
    to = std::min(to, stereo.size() / 2);
    if (from >= to)
        return 0.0;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += std::abs(stereo[2 * i]);
    return sum / double(to - from);
}

// Syncs that take every free slot of a mixer's sync table and never fire, so
// that the next BASS_ChannelSetSync on it fails; removed again on destruction.
class FullSyncTable {
public:
    explicit FullSyncTable(Handle mixer)
        : m_mixer(mixer)
    {
        for (int i = 0; i < 1000; ++i) {
            const Handle sync = BASS_ChannelSetSync(
                m_mixer, BASS_SYNC_POS | BASS_SYNC_MIXTIME, kError64 / 2, [](Handle, Handle, std::uint32_t, void*) {},
                nullptr);
            if (sync == 0) {
                m_full = BASS_ErrorGetCode() == kErrorNoRoom;
                break;
            }
            m_syncs.push_back(sync);
        }
    }
    ~FullSyncTable()
    {
        for (Handle sync : m_syncs)
            BASS_ChannelRemoveSync(m_mixer, sync);
    }
    FullSyncTable(const FullSyncTable&) = delete;
    FullSyncTable& operator=(const FullSyncTable&) = delete;
    bool full() const { return m_full; }

private:
    Handle m_mixer;
    bool m_full = false;
    std::vector<Handle> m_syncs;
};

// A backend on the offline no-sound device, with impulse effects and a chart
// folder whose track the test writes.
struct OfflineBackend : ::testing::Test {
    QTemporaryDir dir;
    std::optional<ScopedEnv> sfxEnv;
    std::optional<ScopedEnv> modeEnv;
    std::unique_ptr<BassPreviewAudioBackend> backend;
    PreviewAudioSettings levels;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setOutputDeviceLister([] { return QList<OutputDeviceDescription>(); });
        setNoSoundMode(NoSoundMode::Offline);
        QDir(dir.path()).mkpath(QStringLiteral("sfx"));
        QDir(dir.path()).mkpath(QStringLiteral("chart"));
        const QByteArray impulse
            = vorlane::test::pcm16WaveBytes(vorlane::test::impulseSamples(4800, 0, 0.5f), 1, kRate);
        for (const char* name : kEffectFiles)
            ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("sfx/")) + QLatin1String(name), impulse));
        sfxEnv.emplace("VORLANE_PREVIEW_SFX_DIR", dir.filePath(QStringLiteral("sfx")).toUtf8());
        modeEnv.emplace("VORLANE_BASS_BGM_RATE_MODE", QByteArray("rate_transpose"));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("chart/maidata.txt")), QByteArray("&title=t\n")));
        levels.global_volume = 1.0;
        for (double PreviewAudioSettings::*v : { &PreviewAudioSettings::track_volume,
                 &PreviewAudioSettings::answer_volume, &PreviewAudioSettings::tap_volume,
                 &PreviewAudioSettings::break_volume, &PreviewAudioSettings::ex_volume })
            levels.*v = 1.0;
    }

    void TearDown() override
    {
        backend.reset();
        setNoSoundMode(NoSoundMode::RealTime);
        setOutputDeviceLister(nullptr);
    }

    QString trackPath() const { return dir.filePath(QStringLiteral("chart/track.wav")); }

    // Loads the backend with a track of these mono samples (none: no track file).
    void load(const std::optional<std::vector<float>>& track)
    {
        if (track) {
            ASSERT_TRUE(writeFile(
                dir.filePath(QStringLiteral("chart/track.wav")), vorlane::test::floatWaveBytes(*track, 1, kRate)));
        }
        backend = std::make_unique<BassPreviewAudioBackend>();
        backend->setChartPath(dir.filePath(QStringLiteral("chart/maidata.txt")));
        backend->reloadAssets(levels);
        ASSERT_TRUE(backend->isReady());
    }

    std::vector<float> render(double seconds) { return vorlane::test::renderOfflineSeconds(seconds, kRate); }

    // Frames whose left sample rises above the threshold after a quiet frame.
    static std::vector<int> onsets(const std::vector<float>& stereo, float threshold = 0.05f)
    {
        std::vector<int> frames;
        bool quiet = true;
        for (size_t i = 0; i < stereo.size() / 2; ++i) {
            const bool loud = std::abs(stereo[2 * i]) > threshold;
            if (loud && quiet)
                frames.push_back(int(i));
            quiet = !loud;
        }
        return frames;
    }

    void start(double second, bool resume, double rate)
    {
        backend->setBackgroundTrackPlaybackRate(rate);
        backend->preparePreviewPlaybackTransaction(second, resume, rate);
        backend->commitPreparedPreviewPlayback();
    }
};

} // namespace vorlane::test::offline_backend
