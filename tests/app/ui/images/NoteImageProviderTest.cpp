/*
 * Checks the image provider that serves note icons from the current skin folder, and the loader
 * that reads such a folder. The fixture paints small pictures into two skin folders and points a
 * scripted preview surface at the first. The provider reaches the skin through the preview model,
 * and the test switches it by changing the surface's path and then emitting the shell's signal.
 * Pictures have distinct sizes, so the size of a served image tells which file it came from and
 * whether its margin was trimmed.
 */
#include "app/ui/images/NoteImageProvider.h"
#include "ScriptedPreviewSurface.h"
#include "app/runtime/playback/PlaybackControl.h"
#include "app/services/ShellNotifications.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/workbench/PreviewModel.h"
#include "timeline/NoteSkinPixmaps.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// A note picture: an opaque `inner` rectangle of `colour` inside a transparent margin.
QImage notePicture(QSize inner, int margin, QColor colour)
{
    // The margin is added on both sides: an inner 40 × 30 with margin 10 gives a 60 × 50 picture.
    // Trimming has to bring it back to 40 × 30.
    QImage image(inner + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(margin, margin), inner), colour);
    return image;
}

// Two skin folders of generated pictures behind the preview model the provider asks.
class NoteImageProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        one = dir.filePath(u"one"_s);
        two = dir.filePath(u"two"_s);
        QDir().mkpath(one);
        QDir().mkpath(two);
        ASSERT_TRUE(notePicture({ 40, 30 }, 10, Qt::red).save(one + u"/tap.png"_s));
        ASSERT_TRUE(notePicture({ 20, 20 }, 2, Qt::blue).save(one + u"/hold.png"_s));
        // A picture without a single visible pixel: trimming leaves nothing of it to show.
        QImage clear(16, 16, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        ASSERT_TRUE(clear.save(one + u"/touch.png"_s));
        ASSERT_TRUE(notePicture({ 8, 8 }, 0, Qt::green).save(two + u"/tap.png"_s));
        ASSERT_TRUE(notePicture({ 6, 4 }, 1, Qt::yellow).save(two + u"/tap_break.png"_s));
        surface.skin = one;
        model = std::make_unique<PreviewModel>(&shell, &surfaceSlot, &noControl);
    }

    static bool isTransparentDot(const QImage& image)
    {
        return image.size() == QSize(1, 1) && qAlpha(image.pixel(0, 0)) == 0;
    }

    QTemporaryDir dir;
    QString one;
    QString two;
    test::ScriptedPreviewSurface surface;
    // The model receives the address of this pointer, not the pointer itself, so the slot must
    // outlive the model. Members are destroyed in reverse order, which lets the model declared
    // last go first.
    PreviewSurface* surfaceSlot = &surface;
    PlaybackControl* noControl = nullptr;
    ShellNotifications shell;
    std::unique_ptr<PreviewModel> model;
};

} // namespace

TEST_F(NoteImageProviderTest, ServesTrimmedPicturesOfTheCurrentSkin)
{
    NoteImageProvider provider(model.get());
    // Requested sizes are bounds, not exact sizes: 40 × 30 fitted into 20 × 20 becomes 20 × 15,
    // keeping the proportions. An empty QSize asks for the trimmed size. The part of an id after
    // the question mark does not choose another picture.
    const struct {
        QString id;
        QSize requested;
        QSize served;
    } cases[] = {
        { u"tap?skin=1"_s, QSize(), QSize(40, 30) },
        { u"tap?skin=1"_s, QSize(20, 20), QSize(20, 15) },
        { u"hold"_s, QSize(), QSize(20, 20) },
        { u"break?skin=9"_s, QSize(), QSize(40, 30) }, // tap stands in for the break picture
        { u"tap_break"_s, QSize(), QSize(40, 30) },
    };
    for (const auto& c : cases) {
        QSize size;
        const QImage image = provider.requestImage(c.id, &size, c.requested);
        EXPECT_EQ(image.size(), c.served) << c.id.toStdString();
        EXPECT_EQ(size, c.served) << c.id.toStdString();
    }
    EXPECT_EQ(provider.requestImage(u"break"_s, nullptr, QSize()), provider.requestImage(u"tap_break"_s, nullptr, QSize()));
    // The file's own corner is transparent margin, so red at (0, 0) shows that the trimming really
    // cut it off.
    EXPECT_EQ(provider.requestImage(u"tap"_s, nullptr, QSize()).pixelColor(0, 0), QColor(Qt::red));

    // Folder "one" has no star or slide picture, and its touch picture is blank. The dot stays 1 ×
    // 1 even though 20 × 20 was requested.
    for (const QString& id : { u"star"_s, u"touch"_s, u"slide"_s }) {
        QSize size;
        EXPECT_TRUE(isTransparentDot(provider.requestImage(id, &size, QSize(20, 20)))) << id.toStdString();
        EXPECT_EQ(size, QSize(1, 1));
    }
}

TEST_F(NoteImageProviderTest, ASkinChangeRebuildsTheIconsOnce)
{
    NoteImageProvider provider(model.get());
    EXPECT_EQ(provider.requestImage(u"tap"_s, nullptr, QSize()).size(), QSize(40, 30));

    surface.skin = two;
    // The path is changed before the signal goes out, so a reader that reacts to it at once
    // already finds the new folder.
    emit shell.previewSkinDirectoryChanged();
    EXPECT_EQ(provider.requestImage(u"tap?skin=2"_s, nullptr, QSize()).size(), QSize(8, 8));
    // This folder has its own break picture, so tap no longer stands in: 8 × 6 with a margin of 1
    // trims to 6 × 4.
    EXPECT_EQ(provider.requestImage(u"break"_s, nullptr, QSize()).size(), QSize(6, 4));

    // The pictures were read once for this skin: replacing the file changes nothing now.
    ASSERT_TRUE(notePicture({ 3, 3 }, 0, Qt::green).save(two + u"/tap.png"_s));
    // The file is now 3 × 3, yet 8 × 8 is still served. The id with skin=1 also shows that the
    // number in it does not bring back the earlier skin.
    EXPECT_EQ(provider.requestImage(u"tap?skin=1"_s, nullptr, QSize()).size(), QSize(8, 8));

    // A skin without pictures, and a provider whose source is gone: transparent dots.
    surface.skin = dir.filePath(u"empty"_s);
    emit shell.previewSkinDirectoryChanged();
    EXPECT_TRUE(isTransparentDot(provider.requestImage(u"tap"_s, nullptr, QSize())));
    // The provider was built with a raw pointer to this model and is used after the model's
    // destruction, so it must notice that the model is gone.
    model.reset();
    setAssetDirectoryOverride(dir.filePath(u"no-assets"_s));
    EXPECT_TRUE(isTransparentDot(provider.requestImage(u"tap"_s, nullptr, QSize())));
    setAssetDirectoryOverride(QString());
}

TEST(NoteSkinPixmaps, KeysOfAFolderAndTheBuiltInSkin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString skin = dir.filePath(u"skin/skinSD"_s);
    QDir().mkpath(skin);
    ASSERT_TRUE(notePicture({ 4, 4 }, 0, Qt::red).save(skin + u"/tap.png"_s));
    ASSERT_TRUE(notePicture({ 5, 5 }, 0, Qt::red).save(skin + u"/slide.png"_s));
    // A file with the right name but unreadable content: its key must be missing from the result,
    // without spoiling the others.
    QFile broken(skin + u"/hold.png"_s);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    // The odd "/./" ending names the same folder and must not keep the pictures from being found.
    const auto pixmaps = timeline::loadNoteSkinPixmaps(skin + u"/./"_s);
    EXPECT_EQ(QSet<QString>(pixmaps.keyBegin(), pixmaps.keyEnd()),
        QSet<QString>({ u"tap"_s, u"tap_break"_s, u"slide"_s }));
    // No tap_break.png was written. The 4 × 4 size shows that the entry was filled from tap.
    EXPECT_EQ(pixmaps.value(u"tap_break"_s).size(), QSize(4, 4));

    // The folder was laid out as skin/skinSD below dir, so with dir as the asset directory it
    // becomes the built-in skin.
    setAssetDirectoryOverride(dir.path());
    EXPECT_EQ(timeline::loadNoteSkinPixmaps(u"  "_s).size(), 3) << "blank: the built-in skin";
    setAssetDirectoryOverride(QString());

    // slide.png is still there and readable, but without tap the whole set is given up.
    QFile::remove(skin + u"/tap.png"_s);
    EXPECT_TRUE(timeline::loadNoteSkinPixmaps(skin).isEmpty()) << "no tap picture, no set";
}
