#pragma once

#include "audio/bass/BassPreviewAudioBackend.h"
#include "common/Logging.h"
#include "platform/audio/AudioEngine.h"
#include "support/AudioFixtures.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace vorlane::test {

// While it lives, a session's preview audio runs on the real backend and the
// no-sound device, which keeps time like a sound card, with one-sample clicks
// in `sfxFolder` as its answer and tap sounds; the audio channel writes its
// debug lines, so what the engine plays can be read back from them.
class NoSoundPreviewAudio {
public:
    explicit NoSoundPreviewAudio(const QString& sfxFolder)
        : m_sfx("VORLANE_PREVIEW_SFX_DIR", sfxFolder.toUtf8())
    {
        bass::setOutputDeviceLister([] { return QList<bass::OutputDeviceDescription>(); });
        logging::LogSwitches::audioDebugOutput = true;
        preview_audio::installPreviewAudioBackendProvider(preview_audio::bassPreviewAudioBackendProvider());
        const QByteArray click = pcm16WaveBytes(impulseSamples(2400, 0, 0.5f), 1, 48000);
        for (const char* name : { "answer.wav", "tap_perfect.wav" })
            writeFileBytes(QDir(sfxFolder).filePath(QLatin1StringView(name)), click);
    }
    ~NoSoundPreviewAudio()
    {
        preview_audio::installPreviewAudioBackendProvider(preview_audio::PreviewAudioBackendProvider {});
        bass::setOutputDeviceLister(nullptr);
        logging::LogSwitches::audioDebugOutput = false;
    }
    NoSoundPreviewAudio(const NoSoundPreviewAudio&) = delete;
    NoSoundPreviewAudio& operator=(const NoSoundPreviewAudio&) = delete;

    // The audio channel's log so far.
    static QString audioLog()
    {
        logging::flushAsyncLog(5000);
        QFile file(logging::channelLogPath(logging::LogChannel::Audio));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    ScopedEnv m_sfx;
};

} // namespace vorlane::test
