/*
 * Checks that the preferred hardware encoder is remembered in an INI store, and that installing
 * the shared cache replaces the earlier one. The store is a real file that outlives each test, so
 * the tests that look at its content remove it first. The last test follows the shared cache
 * through a weak pointer.
 */
#include "app/ui/settings/host/SettingsEncoderProbeCache.h"

#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace vorlane;

namespace {

// QSettings is asked for the path because it depends on the platform. The scope and both names
// must match those of the cache, or the tests would look at another file.
QString cacheFile()
{
    return QSettings(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vorlane"), QStringLiteral("VideoExportRuntime"))
        .fileName();
}

} // namespace

TEST(EncoderProbeCacheSettings, RemembersTheEncoderTrimmedAndStartsEmpty)
{
    QFile::remove(cacheFile());
    runtime::SettingsEncoderProbeCache cache;
    EXPECT_TRUE(cache.preferredHardwareEncoder().isEmpty());
    cache.setPreferredHardwareEncoder(QStringLiteral("  h264_nvenc \t"));
    EXPECT_EQ(cache.preferredHardwareEncoder(), QStringLiteral("h264_nvenc"));
    EXPECT_EQ(runtime::SettingsEncoderProbeCache().preferredHardwareEncoder(), QStringLiteral("h264_nvenc"))
        << "kept in the settings store, not in the object";
}

// The store is replaced whole or not at all: a disk that refuses the bytes
// leaves the encoder remembered before, and the store keeps its other keys.
TEST(EncoderProbeCacheSettings, AFullDiskKeepsTheEncoderRememberedBefore)
{
    QFile::remove(cacheFile());
    {
        // The QSettings object writes its key to disk when it is destroyed, so the block must end
        // before the cache stores anything.
        QSettings other(cacheFile(), QSettings::IniFormat);
        other.setValue(QStringLiteral("other/key"), QStringLiteral("kept"));
    }
    runtime::SettingsEncoderProbeCache cache;
    cache.setPreferredHardwareEncoder(QStringLiteral("h264_nvenc"));
    const QByteArray before = test::readFileBytes(cacheFile());
    // With nothing stored, the comparison after the full disk would prove little.
    ASSERT_FALSE(before.isEmpty());
    {
        const test::ScopedFullDisk full;
        cache.setPreferredHardwareEncoder(QStringLiteral("hevc_qsv_with_a_longer_name"));
    }
    EXPECT_EQ(test::readFileBytes(cacheFile()), before);
    // The refused name must not linger in the cache object either.
    EXPECT_EQ(cache.preferredHardwareEncoder(), QStringLiteral("h264_nvenc"));
    EXPECT_EQ(QSettings(cacheFile(), QSettings::IniFormat).value(QStringLiteral("other/key")).toString(),
        QStringLiteral("kept"));
    // A failed store does not block the next one once there is space.
    cache.setPreferredHardwareEncoder(QStringLiteral("hevc_qsv"));
    EXPECT_EQ(cache.preferredHardwareEncoder(), QStringLiteral("hevc_qsv"));
}

TEST(EncoderProbeCacheSettings, InstallingTwiceLeavesOneCacheAndAProvider)
{
    runtime::installEncoderProbeCache();
    // A weak pointer, so the test itself does not keep the first cache alive.
    std::weak_ptr<video_export::EncoderProbeCache> first = video_export::encoderProbeCache();
    ASSERT_FALSE(first.expired());
    runtime::installEncoderProbeCache();
    EXPECT_TRUE(first.expired()) << "the earlier cache was released";
    const std::shared_ptr<video_export::EncoderProbeCache> current = video_export::encoderProbeCache();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current.use_count(), 2); // the holder and this copy
    ASSERT_NE(preferences::preferenceProvider(), nullptr);
    EXPECT_FALSE(preferences::providedUiLanguage().isEmpty());
}
