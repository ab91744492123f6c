/*
 * Remembers one encoder name in a per-user INI file. Reading and writing both load the file's
 * bytes into a temporary copy and let QSettings work on that. A write then syncs the copy, reads
 * its bytes back and swaps them in for the real file. Failures are logged rather than reported to
 * the caller, and a failed read gives an empty name. The installer at the end registers this cache
 * together with the UI language provider.
 */
#include "app/ui/settings/host/SettingsEncoderProbeCache.h"

#include "app/ui/settings/UiLanguage.h"
#include "common/Logging.h"
#include "platform/AtomicFileWriter.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>

namespace vorlane::runtime {
namespace {

// Changing this key would leave values that are already stored unread.
const QString kEncoderKey = QStringLiteral("video_export/runtime_probe/preferred_hardware_encoder");

QString cacheFilePath()
{
    // This temporary object serves only to obtain the path Qt uses for the user's settings.
    return QSettings(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vorlane"), QStringLiteral("VideoExportRuntime"))
        .fileName();
}

// The status is logged as its enum number. Callers also pass AccessError for file failures that
// did not come from QSettings.
void logCacheFailure(const char* what, const QString& path, QSettings::Status status)
{
    logging::writeLogLine(logging::LogChannel::Export, QStringLiteral("encoder_probe_cache"),
        QStringLiteral("%1 path=%2 status=%3")
            .arg(QLatin1String(what), path, QString::number(static_cast<int>(status))),
        logging::LogFlag::Force, logging::LogLevel::Error);
}

// The settings file's bytes; empty for no file. False when it is there and cannot be read.
bool readCacheBytes(const QString& path, QByteArray* bytes)
{
    QFile file;
    // Cleared so that an ENOENT left by an earlier call is not mistaken for a missing file.
    errno = 0;
    // A missing file counts as success and leaves `bytes` untouched, so callers pass in an empty
    // array.
    if (!platform::openRegularFile(file, path))
        return errno == ENOENT;
    *bytes = file.readAll();
    // readAll() can return partial data on an error, so only the file's error state shows whether
    // the read was complete.
    return file.error() == QFileDevice::NoError;
}

// The INI text is QSettings' own, made on a private copy of the file: the
// store itself is replaced only whole, through the atomic writer, so a full
// disk never leaves a short file, and QSettings' cache never sees it.
class CacheCopy {
public:
    // Call before settings(), which needs the path set here and the file already filled.
    bool open(const QByteArray& bytes)
    {
        if (!m_dir.isValid())
            return false;
        m_path = m_dir.filePath(QStringLiteral("VideoExportRuntime.ini"));
        // With no bytes no file is created, and QSettings starts out empty.
        if (bytes.isEmpty())
            return true;
        QFile file(m_path);
        // A short write or a failed flush counts as failure, so QSettings is not given a truncated
        // copy.
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    }
    QSettings& settings()
    {
        // Created on first use because QSettings loads the file when it is constructed.
        if (!m_settings)
            m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
        return *m_settings;
    }
    // The copy's bytes after a sync; false when QSettings could not write them.
    bool syncedBytes(QByteArray* bytes)
    {
        // setValue() only changes memory; sync() writes the file, and its outcome shows in
        // status() afterwards.
        settings().sync();
        if (settings().status() != QSettings::NoError)
            return false;
        // Closes QSettings before its file is read back.
        m_settings.reset();
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        *bytes = file.readAll();
        return true;
    }

private:
    // Declared first so that it is destroyed last: QSettings may still write pending changes in
    // its destructor and needs the directory then.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace

QString SettingsEncoderProbeCache::preferredHardwareEncoder()
{
    const QString path = cacheFilePath();
    QByteArray bytes;
    if (!readCacheBytes(path, &bytes)) {
        logCacheFailure("encoder_probe_cache_read_failed", path, QSettings::AccessError);
        return {};
    }
    if (bytes.isEmpty())
        return {}; // nothing remembered yet
    CacheCopy copy;
    if (!copy.open(bytes)) {
        logCacheFailure("encoder_probe_cache_read_failed", path, QSettings::AccessError);
        return {};
    }
    const QString value = copy.settings().value(kEncoderKey).toString().trimmed();
    // Checked after the lookup, so a value from a malformed INI file is dropped, not returned.
    if (copy.settings().status() != QSettings::NoError) {
        logCacheFailure("encoder_probe_cache_read_failed", path, copy.settings().status());
        return {};
    }
    return value;
}

void SettingsEncoderProbeCache::setPreferredHardwareEncoder(const QString& encoder)
{
    const QString path = cacheFilePath();
    QByteArray bytes;
    CacheCopy copy;
    // The existing bytes are loaded first so that other keys survive the rewrite. If they cannot
    // be read, the store is left alone.
    if (!readCacheBytes(path, &bytes) || !copy.open(bytes)) {
        logCacheFailure("encoder_probe_cache_write_failed", path, QSettings::AccessError);
        return;
    }
    copy.settings().setValue(kEncoderKey, encoder);
    QByteArray written;
    if (!copy.syncedBytes(&written)) {
        logCacheFailure("encoder_probe_cache_write_failed", path, QSettings::AccessError);
        return;
    }
    // The directory may not exist before the first write; mkpath() also succeeds when it is
    // already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !platform::writeFileAtomically(path, written).ok)
        logCacheFailure("encoder_probe_cache_write_failed", path, QSettings::AccessError);
}

QString PreferenceDocumentProvider::uiLanguage() const
{
    return app_preferences::effectiveUiLanguage();
}

void installEncoderProbeCache()
{
    // Lives until the process exits.
    static PreferenceDocumentProvider provider;
    // The cache is handed over with shared ownership, the provider below only by address, which is
    // why that one is static.
    video_export::setEncoderProbeCache(std::make_shared<SettingsEncoderProbeCache>());
    preferences::setPreferenceProvider(&provider);
}

} // namespace vorlane::runtime
