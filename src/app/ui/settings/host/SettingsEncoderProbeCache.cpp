#include "app/ui/settings/host/SettingsEncoderProbeCache.h"

#include "app/ui/settings/UiLanguage.h"
#include "common/Logging.h"

#include <QSettings>

#include <memory>

namespace vorlane::runtime {
namespace {

const QString kEncoderKey = QStringLiteral("video_export/runtime_probe/preferred_hardware_encoder");

std::unique_ptr<QSettings> openCacheSettings()
{
    return std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vorlane"), QStringLiteral("VideoExportRuntime"));
}

void logCacheFailure(const char* what, const QSettings& settings)
{
    logging::writeLogLine(logging::LogChannel::Export, QStringLiteral("encoder_probe_cache"),
        QStringLiteral("%1 path=%2 status=%3")
            .arg(QLatin1String(what), settings.fileName(), QString::number(static_cast<int>(settings.status()))),
        logging::LogFlag::Force, logging::LogLevel::Error);
}

} // namespace

QString SettingsEncoderProbeCache::preferredHardwareEncoder()
{
    const std::unique_ptr<QSettings> settings = openCacheSettings();
    const QString value = settings->value(kEncoderKey).toString().trimmed();
    if (settings->status() != QSettings::NoError) {
        logCacheFailure("encoder_probe_cache_read_failed", *settings);
        return {};
    }
    return value;
}

void SettingsEncoderProbeCache::setPreferredHardwareEncoder(const QString& encoder)
{
    const std::unique_ptr<QSettings> settings = openCacheSettings();
    settings->setValue(kEncoderKey, encoder);
    settings->sync();
    if (settings->status() != QSettings::NoError)
        logCacheFailure("encoder_probe_cache_write_failed", *settings);
}

QString PreferenceDocumentProvider::uiLanguage() const
{
    return app_preferences::effectiveUiLanguage();
}

void installEncoderProbeCache()
{
    // Lives until the process exits.
    static PreferenceDocumentProvider provider;
    video_export::setEncoderProbeCache(std::make_shared<SettingsEncoderProbeCache>());
    preferences::setPreferenceProvider(&provider);
}

} // namespace vorlane::runtime
