/*
 * Drives a picture list model against real files in a temporary asset directory and checks what it
 * lists, in which order, and which signals it sends. The fixture redirects the asset directory,
 * the tests write files below its "comics" folder, and the model, built with that folder name,
 * stays empty until refresh() reads the disk. After that the select methods move the current
 * picture through the shuffled list. Because the order is random, the expectations compare sets or
 * positions in resources(), not fixed file names.
 */
#include "app/ui/images/ImageResourceModel.h"
#include "app/ui/assets/AssetPaths.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// An asset directory of our own with a "comics" folder.
class ImageResourceModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes the test framework skip the test body, so no test runs
        // without a usable directory.
        ASSERT_TRUE(assets.isValid());
        setAssetDirectoryOverride(assets.path());
    }
    // The override is not tied to the fixture object. Left in place, it would keep pointing at a
    // directory that QTemporaryDir has deleted.
    void TearDown() override { setAssetDirectoryOverride(QString()); }

    void addFiles(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            vorlane::test::writeFileBytes(assets.filePath(u"comics/"_s + QString::fromUtf8(name)), "x");
    }

    QString urlOf(const char* name) const
    {
        return QUrl::fromLocalFile(QDir(assets.filePath(u"comics"_s)).absoluteFilePath(QString::fromUtf8(name)))
            .toString();
    }

    QTemporaryDir assets;
};

} // namespace

TEST_F(ImageResourceModelTest, ListsThePicturesOfTheFolderInAShuffledOrder)
{
    addFiles({ "a.PNG", "b.jpeg", "c.gif", "d.JPG", "photo.jpg.txt" });
    // A directory with a picture suffix: it must not be listed, so a check of the name alone is
    // not enough.
    QDir().mkpath(assets.filePath(u"comics/folder.png"_s));
    ImageResourceModel model(u"comics"_s);
    EXPECT_EQ(model.resourceCount(), 0);
    EXPECT_TRUE(model.currentImageUrl().isEmpty());

    QSignalSpy resources(&model, &ImageResourceModel::resourcesChanged);
    QSignalSpy current(&model, &ImageResourceModel::currentChanged);
    model.refresh();
    const QStringList listed = model.resources();
    // The files hold just the byte "x", so listing cannot depend on decoding them. Suffixes match
    // in any letter case, while c.gif, photo.jpg.txt and the directory are left out.
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()),
        QSet<QString>({ urlOf("a.PNG"), urlOf("b.jpeg"), urlOf("d.JPG") }));
    EXPECT_EQ(model.currentImageUrl(), listed.first());
    EXPECT_EQ(resources.count(), 1);
    EXPECT_EQ(current.count(), 1);

    // Stepping wraps both ways.
    model.selectPreviousResource();
    // With three pictures, a step back from index 0 lands on index 2, and the next step forward
    // returns to 0.
    EXPECT_EQ(model.currentImageUrl(), listed.at(2));
    model.selectNextResource();
    EXPECT_EQ(model.currentImageUrl(), listed.at(0));
    model.selectNextResource();
    EXPECT_EQ(model.currentImageUrl(), listed.at(1));

    // The same pictures again: only the current picture is announced, back at the first.
    resources.clear();
    current.clear();
    model.refresh();
    EXPECT_EQ(resources.count(), 0);
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(model.currentImageUrl(), model.resources().first());
}

TEST_F(ImageResourceModelTest, EveryOrderTurnsUpOverManyRefreshes)
{
    addFiles({ "1.png", "2.png", "3.png" });
    ImageResourceModel model(u"comics"_s);
    QSet<QString> orders;
    // Three pictures have 3! = 6 orders. The loop ends as soon as all six were seen. With a fair
    // shuffle, the chance of missing one in 300 rounds is about 6 × (5/6)^300, which is
    // practically zero.
    for (int i = 0; i < 300 && orders.size() < 6; ++i) {
        model.refresh();
        orders.insert(model.resources().join(u'|'));
    }
    EXPECT_EQ(orders.size(), 6) << "a shuffle that misses an order is biased";
}

TEST_F(ImageResourceModelTest, OneOrNoPictureDoesNotStep)
{
    ImageResourceModel missing(u"nothing-here"_s);
    missing.refresh();
    EXPECT_EQ(missing.resourceCount(), 0);
    EXPECT_TRUE(missing.currentImageUrl().isEmpty());

    addFiles({ "only.png" });
    ImageResourceModel model(u"comics"_s);
    model.refresh();
    // The spy is created after refresh(), so the count covers the two steps alone.
    QSignalSpy current(&model, &ImageResourceModel::currentChanged);
    model.selectNextResource();
    model.selectPreviousResource();
    EXPECT_EQ(current.count(), 0);
    EXPECT_EQ(model.currentImageUrl(), urlOf("only.png"));
}
