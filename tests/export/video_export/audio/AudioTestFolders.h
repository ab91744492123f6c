#pragma once

#include "app/ui/assets/AssetPaths.h"
#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace vorlane::test {

// A folder of sound-effect samples named by VORLANE_PREVIEW_SFX_DIR, each a
// one-sample impulse at full scale (touch holds a rising ramp), with the asset
// folder pointed at an empty one so that no sample of the program is found.
class SfxFolder {
public:
    SfxFolder()
    {
        ui::setAssetDirectoryOverride(m_assets.path());
        m_previous = qgetenv("VORLANE_PREVIEW_SFX_DIR");
        qputenv("VORLANE_PREVIEW_SFX_DIR", QFile::encodeName(m_dir.path()));
        for (const char* name :
            { "answer.wav", "tap_perfect.wav", "break_tap.wav", "break.wav", "slide.wav", "slide_break_start.wav",
                "slide_break_slide.wav", "tap_ex.wav", "touch.wav", "touch_hanabi.wav", "clock.wav" })
            writeFileBytes(m_dir.filePath(QString::fromLatin1(name)), pcm16WaveBytes(impulse(), 1, 48000));
        std::vector<float> ramp(48000);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = float(i) / 48000.0f;
        writeFileBytes(m_dir.filePath(QStringLiteral("touch_Hold_riser.wav")), floatWaveBytes(ramp, 1, 48000));
    }
    ~SfxFolder()
    {
        qputenv("VORLANE_PREVIEW_SFX_DIR", m_previous);
        ui::setAssetDirectoryOverride(QString());
    }
    SfxFolder(const SfxFolder&) = delete;
    SfxFolder& operator=(const SfxFolder&) = delete;

    QString path() const { return QDir::cleanPath(m_dir.path()); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    static std::vector<float> impulse()
    {
        std::vector<float> samples(64, 0.0f);
        samples[0] = 1.0f;
        return samples;
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_assets;
    QByteArray m_previous;
};

} // namespace vorlane::test
