#include "app/ui/settings/host/SettingsEncoderProbeCache.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace vorlane;

namespace {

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

TEST(EncoderProbeCacheSettings, InstallingTwiceLeavesOneCacheAndAProvider)
{
    runtime::installEncoderProbeCache();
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
