/*
 * Checks when PreviewSceneAssetRepository takes over a load and when it emits assetsChanged.
 * setSkinDirectory loads on the global thread pool, and its result arrives as a queued event, so a
 * test sees nothing of it until drainLoads has run. Requests are numbered by a generation, and a
 * result overtaken by a newer request is dropped without a signal. loadSkinDirectorySync, and
 * outline options once images are shown, act within the call itself.
 */
#include "preview/runtime/assets/PreviewSceneAssetRepository.h"
#include "app/ui/assets/AssetPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace vorlane::preview::runtime;
using namespace Qt::StringLiterals;

namespace {

// Returns void because ASSERT_TRUE expands to a plain return on failure.
void writePicture(const QString& path, QSize size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(path, "PNG"));
}

// Waits for every pool load and delivers its queued result.
void drainLoads()
{
    // The wait must come before the delivery: a result posted after sendPostedEvents would stay in
    // the queue. No event loop runs in these tests, so results arrive only here, which makes the
    // signal counts predictable.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::sendPostedEvents();
}

// Two skin folders ("a" complete, "b" without a star) and an asset directory with outlines.
class PreviewSceneAssetRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        a = dir.filePath(u"a"_s);
        b = dir.filePath(u"b"_s);
        // Tap, hold and star are what hasCoreAssets depends on here: "a" has all three, while "b"
        // lacks the star and must count as incomplete.
        for (const char* n : { "tap.png", "hold.png", "star.png" })
            writePicture(a + u'/' + QLatin1String(n), { 16, 16 });
        for (const char* n : { "tap.png", "hold.png" })
            writePicture(b + u'/' + QLatin1String(n), { 8, 8 });
        writePicture(dir.filePath(u"assets/background/outline_line.png"_s), { 50, 50 });
        writePicture(dir.filePath(u"assets/background/outline_area.png"_s), { 60, 60 });
        // Set before any repository exists, since a default one reads its outline while it is
        // being constructed.
        vorlane::ui::setAssetDirectoryOverride(dir.filePath(u"assets"_s));
    }
    void TearDown() override
    {
        // Loads still running read from the temporary folder and the override, so they must end
        // before the override is cleared and the fixture deletes the folder.
        drainLoads();
        vorlane::ui::setAssetDirectoryOverride(QString());
    }

    QTemporaryDir dir;
    QString a;
    QString b;
};

} // namespace

TEST_F(PreviewSceneAssetRepositoryTest, OnlyTheLatestLoadBecomesCurrent)
{
    PreviewSceneAssetRepository repository;
    EXPECT_FALSE(repository.hasCoreAssets());
    EXPECT_EQ(repository.currentAssets().outlineImage.size(), QSize(50, 50));
    QSignalSpy changed(&repository, &PreviewSceneAssetRepository::assetsChanged);

    // Both loads may finish in either order on the pool. Only the second request is the latest, so
    // b's result is dropped and a single signal remains.
    repository.setSkinDirectory(b);
    repository.setSkinDirectory(a);
    drainLoads();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(repository.currentAssets().skinDirectory, a);
    EXPECT_TRUE(repository.hasCoreAssets());

    changed.clear();
    repository.setSkinDirectory(a);
    repository.setSkinDirectory(a);
    // Two calls above and two here make 4: a repeated folder is not skipped but counts as a new
    // request.
    EXPECT_EQ(repository.generation(), 4u) << "the same folder loads again";
    drainLoads();
    EXPECT_EQ(changed.count(), 1);

    // A load on the calling thread overtakes the background one.
    changed.clear();
    repository.setSkinDirectory(a);
    // False reports the missing star, not a refused load: b still becomes current and the signal
    // has been emitted by the time the call returns. The background load of a is then out of date
    // and adds no signal when drained.
    EXPECT_FALSE(repository.loadSkinDirectorySync(b)) << "b has no star";
    EXPECT_EQ(changed.count(), 1);
    drainLoads();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(repository.currentAssets().skinDirectory, b);
    EXPECT_FALSE(repository.hasCoreAssets());
    EXPECT_TRUE(repository.loadSkinDirectorySync(a));
}

TEST_F(PreviewSceneAssetRepositoryTest, OutlineOptionsApplyAtOnceAndToLoadsInFlight)
{
    PreviewSceneAssetRepository repository;
    QSignalSpy changed(&repository, &PreviewSceneAssetRepository::assetsChanged);
    // A path of blanks counts as empty, so these equal the starting options and no signal is due.
    repository.setOutlineOptions(PreviewOutlineVariant::Line, u"  "_s, PreviewOutlineImageMode::Plain);
    EXPECT_EQ(changed.count(), 0) << "the same options";

    repository.setSkinDirectory(a);
    // The load was requested with the line outline. The first signal announces the new outline on
    // the current assets, the second the loaded skin, which must not bring the 50 px line back.
    repository.setOutlineOptions(PreviewOutlineVariant::Area, QString(), PreviewOutlineImageMode::Plain);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(repository.currentAssets().outlineImage.size(), QSize(60, 60));
    drainLoads();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(repository.currentAssets().outlineImage.size(), QSize(60, 60)) << "the load took the new outline";
    EXPECT_TRUE(repository.hasCoreAssets());
}

// A repository that waits for its first skin load reads nothing before it; the
// outline options given meanwhile are the ones that load uses.
TEST_F(PreviewSceneAssetRepositoryTest, AFirstSkinLoadRepositoryReadsNothingBeforeThatLoad)
{
    PreviewSceneAssetRepository repository(nullptr, PreviewInitialAssets::FirstSkinLoad);
    QSignalSpy changed(&repository, &PreviewSceneAssetRepository::assetsChanged);
    EXPECT_TRUE(repository.currentAssets().outlineImage.isNull());
    EXPECT_TRUE(repository.currentAssets().effectTextures.modernColorBall.image.isNull());
    EXPECT_FALSE(repository.hasCoreAssets());

    repository.setOutlineOptions(PreviewOutlineVariant::Area, QString(), PreviewOutlineImageMode::Plain);
    EXPECT_EQ(changed.count(), 0) << "nothing to show yet";
    EXPECT_TRUE(repository.currentAssets().outlineImage.isNull());
    repository.setSkinDirectory(a);
    drainLoads();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(repository.currentAssets().outlineImage.size(), QSize(60, 60));
    EXPECT_TRUE(repository.hasCoreAssets());

    // Options changed while the first load runs: its outline is read again.
    PreviewSceneAssetRepository late(nullptr, PreviewInitialAssets::FirstSkinLoad);
    late.setSkinDirectory(a);
    // Even if the pool has already finished, its result stays queued until drainLoads, so the
    // options always change before the delivery.
    late.setOutlineOptions(PreviewOutlineVariant::Area, QString(), PreviewOutlineImageMode::Plain);
    drainLoads();
    EXPECT_EQ(late.currentAssets().outlineImage.size(), QSize(60, 60));

    // Once images are shown, options apply at once again.
    changed.clear();
    repository.setOutlineOptions(PreviewOutlineVariant::Line, QString(), PreviewOutlineImageMode::Plain);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(repository.currentAssets().outlineImage.size(), QSize(50, 50));
}

TEST_F(PreviewSceneAssetRepositoryTest, DestroyedWhileLoading)
{
    // Declared outside the inner scope because the lambda refers to it and it is read after the
    // repository is gone.
    int emitted = 0;
    {
        PreviewSceneAssetRepository repository;
        QObject::connect(&repository, &PreviewSceneAssetRepository::assetsChanged, [&] { ++emitted; });
        for (int i = 0; i < 8; ++i)
            repository.setSkinDirectory(a);
    }
    // Up to eight loads finish after their repository was destroyed. Draining them shows that late
    // results neither reach the dead object nor emit a signal.
    drainLoads();
    EXPECT_EQ(emitted, 0);
}
