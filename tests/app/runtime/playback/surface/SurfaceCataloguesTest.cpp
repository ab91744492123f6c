/*
 * Checks the lookups that list outline images and skin folders and turn their names into display
 * names. The fixture points the asset directory at a temporary folder; a test lays out files
 * there, then compares the returned list, including its order. The lists are read again after the
 * files change, so a lookup must reflect the current folder contents. The display names of skins
 * are tested without files.
 */
#include "app/runtime/playback/SkinCatalogue.h"
#include "app/ui/assets/AssetPaths.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

#include "support/QStringPrinting.h"

using namespace vorlane::runtime;

namespace {

struct AssetFixture : ::testing::Test {
    QTemporaryDir assets;

    void SetUp() override
    {
        ASSERT_TRUE(assets.isValid());
        vorlane::ui::setAssetDirectoryOverride(assets.path());
    }
    // Clears the override even after a fatal failure in the test body, and while the temporary
    // folder still exists, since members are destroyed after TearDown.
    void TearDown() override { vorlane::ui::setAssetDirectoryOverride(QString()); }

    void makeFile(const QString& relative) { vorlane::test::writeFileBytes(assets.filePath(relative), "x"); }
    void makeSkin(const QString& name, const QStringList& files)
    {
        // Creates the folder separately, so a skin with an empty file list still leaves a folder
        // for the listing to reject.
        ASSERT_TRUE(QDir(assets.path()).mkpath(QStringLiteral("skin/") + name));
        for (const QString& file : files)
            makeFile(QStringLiteral("skin/%1/%2").arg(name, file));
    }
};

const QStringList kSkinFiles = { QStringLiteral("tap.png"), QStringLiteral("hold.png"), QStringLiteral("star.png") };

} // namespace

TEST_F(AssetFixture, OutlineFilesArePngFilesInNameOrderIgnoringCase)
{
    makeFile(QStringLiteral("background/outlines/B.png"));
    makeFile(QStringLiteral("background/outlines/a.png"));
    makeFile(QStringLiteral("background/outlines/c.PNG"));
    makeFile(QStringLiteral("background/outlines/notes.txt"));
    // A folder whose name ends in .png must be left out: the suffix alone does not make an entry
    // an outline.
    ASSERT_TRUE(QDir(assets.path()).mkpath(QStringLiteral("background/outlines/folder.png")));

    // A case-sensitive sort would put B.png before a.png.
    EXPECT_EQ(outlineFileNames(),
        (QStringList { QStringLiteral("a.png"), QStringLiteral("B.png"), QStringLiteral("c.PNG") }));
    // Just the last suffix is cut, so a.b.png keeps its inner dot, and a name without a suffix is
    // returned whole.
    EXPECT_EQ(outlineDisplayName(QStringLiteral("a.b.png")), QStringLiteral("a.b"));
    EXPECT_EQ(outlineDisplayName(QStringLiteral("ring")), QStringLiteral("ring"));

    vorlane::ui::setAssetDirectoryOverride(assets.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(outlineFileNames().isEmpty());
}

TEST_F(AssetFixture, SkinListKeepsOnlyValidFoldersBuiltInOnesFirst)
{
    EXPECT_TRUE(listSkinNames().isEmpty()) << "no skin folder yet";

    makeSkin(QStringLiteral("skinSD"), { QStringLiteral("tap.png"), QStringLiteral("hold.png") }); // no star.png
    makeSkin(QStringLiteral("skinDX"), kSkinFiles);
    makeSkin(QStringLiteral("neon"), kSkinFiles);
    makeSkin(QStringLiteral("Aqua"), kSkinFiles);
    makeSkin(QStringLiteral("empty"), {});
    makeFile(QStringLiteral("skin/loose.png"));
    // By name alone skinDX would come last; as a built-in skin it leads. The incomplete skinSD,
    // the empty folder and the loose file are dropped.
    EXPECT_EQ(
        listSkinNames(), (QStringList { QStringLiteral("skinDX"), QStringLiteral("Aqua"), QStringLiteral("neon") }));

    // The missing file completes skinSD, which then takes its fixed place ahead of skinDX,
    // although D sorts before S.
    makeFile(QStringLiteral("skin/skinSD/star.png"));
    EXPECT_EQ(listSkinNames(),
        (QStringList {
            QStringLiteral("skinSD"), QStringLiteral("skinDX"), QStringLiteral("Aqua"), QStringLiteral("neon") }));
}

TEST(SkinDisplayNames, BuiltInIdsAreTranslatedOthersTrimmed)
{
    // The expected texts come from the same translation ids, so the test holds in whatever
    // language is loaded, or in none.
    const QString standard = qtTrId("dialog.render_settings.video.skin.standard");
    const QString dx = qtTrId("dialog.render_settings.video.skin.dx");
    // Trimmed, and the built-in ids in any letter case.
    const std::pair<QString, QString> labels[] = {
        { QStringLiteral("skinSD"), standard },
        { QStringLiteral(" skinSTD "), standard },
        { QStringLiteral(" skinstd "), standard },
        { QStringLiteral("SKINsd"), standard },
        { QStringLiteral("skinDX"), dx },
        { QStringLiteral("\tSKINDX"), dx },
        { QStringLiteral("  neon "), QStringLiteral("neon") },
        { QStringLiteral("skinSTD2"), QStringLiteral("skinSTD2") },
    };
    // The last row guards against prefix matching: skinSTD2 starts with a built-in id but must
    // keep its own name.
    for (const auto& [name, label] : labels)
        EXPECT_EQ(skinDisplayName(name), label) << name.toStdString();
}
