/*
 * Checks how note skin pictures are decoded, measured and composed, and how they become scene
 * graph textures held under text keys. Skins are painted into temporary folders at run time, so
 * the expected sizes and byte counts follow from the numbers in the painting helpers. Tests of the
 * texture cache go through a fixture that shows a real window and hands each test body to an
 * item's paint-node update. Tests of the image functions and pixmap sets call them directly and
 * need no window. Within a cache test the steps build on each other, since counters, totals and
 * stored textures carry over from one check to the next.
 */
#include "timeline/NoteSkinPixmaps.h"
#include "timeline/quick/TimelineQuickNodes.h"
#include "timeline/quick/TimelineQuickTextureCache.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGTexture>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlane::timeline;

namespace {

// Runs a piece of the test inside its paint-node update, on the render thread
// with the GUI thread blocked, as the timeline item uses the cache.
class RenderThreadProbe : public QQuickItem {
public:
    // Without this flag Qt never calls updatePaintNode for the item, and a wait for the work would
    // run into its time limit.
    RenderThreadProbe() { setFlag(ItemHasContents); }
    // Set on the GUI thread and read during the update, while that thread is held up, so it needs
    // no lock. The flag below is polled while frames are being made and is therefore atomic.
    std::function<void(QQuickWindow*)> work;
    std::atomic<bool> done { false };

protected:
    // Runs the stored function once: later frames find it empty and do nothing. The item never
    // creates a node, so the old one handed back is null and nothing is drawn.
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        if (work) {
            work(window());
            work = nullptr;
            // Set last, after the function has run and been destroyed. Whoever waits for the flag
            // may then let go of the variables the function captured by reference.
            done = true;
        }
        return old;
    }
};

// The format takes four bytes a pixel, which the byte counts in the tests rely on: a 9 x 9 picture
// is 324 bytes.
QImage filled(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

void paintSkin(const QString& folder)
{
    filled(40, 40, QColor(255, 80, 80)).save(folder + u"/Tap.png"_s);
    // A hold picture with distinct ends, so the caps and the body differ.
    QImage hold = filled(20, 60, QColor(0, 0, 255));
    QPainter painter(&hold);
    painter.fillRect(QRect(0, 0, 20, 10), QColor(255, 0, 0));
    painter.fillRect(QRect(0, 50, 20, 10), QColor(0, 255, 0));
    // Painting has to be finished before the image is read for saving.
    painter.end();
    hold.save(folder + u"/hold.png"_s);
}

// Pictures of several sizes, names in odd letter case, the pieces of the
// composed pictures (an overlay, the fourfold touch, the touch hold) and a
// file that is no picture.
void paintMixedSkin(const QString& folder)
{
    filled(40, 36, QColor(255, 80, 80)).save(folder + u"/TAP.png"_s);
    filled(30, 50, QColor(80, 80, 255)).save(folder + u"/hold.png"_s);
    filled(52, 20, QColor(80, 255, 80)).save(folder + u"/tap_ex.png"_s);
    filled(24, 33, QColor(200, 200, 0)).save(folder + u"/Touch.png"_s);
    filled(70, 26, QColor(0, 200, 200)).save(folder + u"/touchhold_border.png"_s);
    filled(18, 90, QColor(200, 0, 200)).save(folder + u"/touchhold_1.png"_s);
    QFile broken(folder + u"/star.png"_s);
    if (broken.open(QIODevice::WriteOnly))
        broken.write("not a picture");
}

// Members are destroyed in reverse order, so the probe goes before the window whose content item
// is its parent, and the skin folder goes last.
class TimelineTextureCacheTest : public ::testing::Test {
protected:
    // The window must be exposed before a test starts, because a window that is not on screen gets
    // no frames and the probe's update would not run.
    void SetUp() override
    {
        ASSERT_TRUE(skin.isValid());
        paintSkin(skin.path());
        window.resize(200, 100);
        probe.setParentItem(window.contentItem());
        probe.setSize(QSizeF(10, 10));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Textures belong to the render thread and its graphics context, so the cache is destroyed
    // there, while the window still exists, rather than with the fixture on the GUI thread.
    void TearDown() override
    {
        onRenderThread([&](QQuickWindow*) { cache.reset(); });
    }

    // Hands fn to the probe and keeps the event loop turning until it has run, so fn may capture
    // the caller's locals by reference. An ASSERT that fails inside fn leaves just fn: the flag is
    // still set, the wait ends at once and the test counts as failed.
    void onRenderThread(std::function<void(QQuickWindow*)> fn)
    {
        // Reset before the new work is stored. A true left over from the previous call would end
        // the wait before this work had run.
        probe.done = false;
        probe.work = std::move(fn);
        // Marks the item dirty. Qt calls updatePaintNode for dirty items alone, so storing the
        // work would not be enough.
        probe.update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe.done.load(); }, 10000));
    }

    QTemporaryDir skin;
    QQuickWindow window;
    RenderThreadProbe probe;
    // Held by pointer so that TearDown can choose the moment and the thread of its destruction.
    std::unique_ptr<TimelineQuickTextureCache> cache = std::make_unique<TimelineQuickTextureCache>();
};

TEST(NoteSkinStore, AFolderIsDecodedOnceAndItsWaitersAreToldOnTheApplicationThread)
{
    QTemporaryDir skin;
    ASSERT_TRUE(skin.isValid());
    paintMixedSkin(skin.path());
    int calls = 0;
    int callsForGone = 0;
    QThread* calledOn = nullptr;
    QObject context;
    auto* gone = new QObject;
    // The first request for the folder comes from a context that is deleted before the event loop
    // runs. The second waiter must still be told, although the first has gone.
    whenNoteSkinReady(skin.path(), gone, [&] { ++callsForGone; });
    delete gone;
    whenNoteSkinReady(skin.path(), &context, [&] {
        ++calls;
        calledOn = QThread::currentThread();
    });
    // No events are processed between the request and this line, so a count above 0 could only
    // come from a call made inside whenNoteSkinReady.
    EXPECT_EQ(calls, 0) << "told from the event loop, never inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 10000));
    EXPECT_EQ(calledOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(callsForGone, 0) << "a context gone by then is not called";

    // The folder is spelt with a trailing "/./" here and plainly in the next lookup. Both
    // spellings have to lead to the same entry.
    const SharedNoteSkinImages ready = readyNoteSkin(skin.path() + u"/./"_s);
    ASSERT_NE(ready, nullptr);
    // Compares the shared pointers, not the pictures: a second decoding with equal contents would
    // fail.
    EXPECT_EQ(ready, noteSkinImages(skin.path())) << "one decoding, shared by every reader";
    EXPECT_TRUE(ready->images.contains(u"tap"_s));
    EXPECT_FALSE(ready->images.contains(u"slide"_s)) << "a file that is no picture leaves its names out";
    // Asked again once decoded: still queued, still told.
    whenNoteSkinReady(skin.path(), &context, [&] { ++calls; });
    // The pictures are in by now, which makes this the case where a direct call would be tempting.
    // The count moves to 2 only once the event loop runs.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 2; }, 10000));
}

TEST(NoteSkinStore, TheSizesFromTheFilesHeadersAreThoseOfTheDecodedPictures)
{
    QTemporaryDir skin;
    ASSERT_TRUE(skin.isValid());
    paintMixedSkin(skin.path());
    const NotePixmapMetricsTable headers = probeNoteSkinSizesFromHeaders(skin.path());
    const SharedNoteSkinImages decoded = noteSkinImages(skin.path());
    ASSERT_NE(decoded, nullptr);
    ASSERT_FALSE(headers.isEmpty());
    // The loop below walks the decoded names, so a name found in the headers alone would slip past
    // it. Comparing the key sets first catches that.
    EXPECT_EQ(QSet<QString>(headers.keyBegin(), headers.keyEnd()),
        QSet<QString>(decoded->images.keyBegin(), decoded->images.keyEnd()));
    for (auto it = decoded->images.cbegin(); it != decoded->images.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(headers.value(it.key()).size, it.value().size());
        EXPECT_EQ(headers.value(it.key()).baseSize, decoded->baseSizes.value(it.key()));
    }
    // The composed ones: the overlay's box, four arms around the middle, the touch hold's pieces.
    EXPECT_EQ(headers.value(u"tap_ex"_s).size, QSize(52, 36));
    // The arm is 24 x 33 and sits 30 px out from the middle on each side, so its long side gives
    // 33 + 2 x 30 = 93. The arms to the left and right are turned, which makes the width the same.
    EXPECT_EQ(headers.value(u"touch"_s).size, QSize(93, 93));
    // The box takes the larger side of each piece: width 70 from the 70 x 26 border, height 90
    // from the 18 x 90 fill.
    EXPECT_EQ(headers.value(u"touch_hold"_s).size, QSize(70, 90));
    EXPECT_EQ(probeNoteSkinSizes(skin.path()).value(u"touch"_s).size, QSize(93, 93));
}

TEST(TimelineHoldAtlasImage, PiecesSitInARowEachFramedByItsOwnEdges)
{
    // Three pieces with a distinct colour in each corner.
    const auto piece = [](int w, int h, int tone) {
        // Each piece has its own grey, so a pixel copied from a neighbouring piece shows up as a
        // mismatch.
        QImage image = filled(w, h, QColor(tone, tone, tone));
        image.setPixelColor(0, 0, QColor(255, 0, 0));
        image.setPixelColor(w - 1, 0, QColor(0, 255, 0));
        image.setPixelColor(0, h - 1, QColor(0, 0, 255));
        image.setPixelColor(w - 1, h - 1, QColor(255, 255, 0));
        return image;
    };
    // The last piece is one pixel wide, so its left and right corners are the same pixel and the
    // later colour wins: green at the top, yellow at the bottom.
    const QImage pieces[3] = { piece(5, 8, 40), piece(3, 6, 80), piece(1, 8, 120) };
    QRect rects[3];
    const QImage atlas = composeHoldAtlasImage(pieces[0], pieces[1], pieces[2], rects);
    // Each of the three pieces has a frame of 2 px on both sides, 12 px in all across the row. The
    // height is that of the tallest piece plus its two frames.
    EXPECT_EQ(atlas.size(), QSize(5 + 3 + 1 + 12, 8 + 4));
    EXPECT_EQ(rects[0], QRect(2, 2, 5, 8));
    // The left edge is 2 + 5 for the first piece, 2 for its right frame and 2 for this piece's
    // left frame: 11. The next one follows in the same way at 11 + 3 + 4 = 18.
    EXPECT_EQ(rects[1], QRect(11, 2, 3, 6));
    EXPECT_EQ(rects[2], QRect(18, 2, 1, 8));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QRect r = rects[i];
        const QImage& p = pieces[i];
        // Inside: the piece itself.
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                ASSERT_EQ(atlas.pixel(r.left() + x, r.top() + y), p.pixel(x, y));
        // Two columns each side repeat the edge columns; two rows above and below repeat the edge rows,
        // corners included.
        for (int y = r.top() - 2; y <= r.bottom() + 2; ++y)
            for (int x = r.left() - 2; x <= r.right() + 2; ++x) {
                // Clamping maps a frame pixel to the nearest pixel of the piece. For the first
                // piece, 5 px wide from x 2, atlas column 0 gives -2 and reads column 0, while
                // column 8 gives 6 and reads column 4. A sampler that blends neighbours at the
                // edge so meets the piece's own colour.
                const int px = std::clamp(x - r.left(), 0, p.width() - 1);
                const int py = std::clamp(y - r.top(), 0, p.height() - 1);
                ASSERT_EQ(atlas.pixel(x, y), p.pixel(px, py)) << x << ',' << y;
            }
    }
    // Below the shorter piece's frame the atlas stays transparent.
    EXPECT_EQ(qAlpha(atlas.pixel(12, 10)), 0);
    // The middle piece fills rows 2 to 7 and its lower frame rows 8 and 9, which leaves rows 10
    // and 11 of the 12 empty.
    EXPECT_EQ(qAlpha(atlas.pixel(12, 11)), 0);
}

TEST_F(TimelineTextureCacheTest, KeysOfImagesAndNoteSprites)
{
    onRenderThread([&](QQuickWindow* w) {
        TimelineQuickTextureCache& c = *cache;
        const QImage red = filled(4, 4, Qt::red);
        // The same key succeeds after setWindow, so a request that failed for lack of a window
        // must not be stored as a result.
        EXPECT_EQ(c.textureForImage(u"muri_dot|4|4|#ffff0000"_s, red), nullptr) << "no window yet";
        c.setWindow(w);
        c.setSkinDirectory(skin.path());
        qint64 created = 0;
        QSGTexture* first = c.textureForImage(u"muri_dot|4|4|#ffff0000"_s, red);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(c.textureForImage(u"muri_dot|4|4|#ffff0000"_s, filled(9, 9, Qt::blue)), first)
            << "the key decides, not the image";
        EXPECT_EQ(c.textureForImage(QString(), red), nullptr);
        EXPECT_EQ(c.textureForImage(u"x"_s, QImage()), nullptr);
        c.collectStats(nullptr, nullptr, &created, nullptr);
        // Five requests have been made so far: one without a window, one that made the texture,
        // one answered from the cache, one with an empty key and one with a null image. Only the
        // second counts.
        EXPECT_EQ(created, 1);
        EXPECT_EQ(c.textureBytes(u"muri_dot|4|4|#ffff0000"_s), red.sizeInBytes());

        const QSize size = c.noteLogicalSize(u"tap"_s, 1.0);
        ASSERT_TRUE(size.isValid());
        const int dpr = TimelineQuickTextureCache::dprPercent(TimelineQuickTextureCache::devicePixelRatio(w));
        const QString sizeText = u"%1|%2"_s.arg(size.width()).arg(size.height());
        const struct {
            const char* name;
            quint8 variant;
            double degrees;
            // The angle in tenths of a degree, brought into one turn, then the variant. -90
            // becomes 270.0 and so 2700, 12.34 becomes 123, and 359.96 rounds to 3600, which wraps
            // to 0.
            const char* tenthsAndVariant;
        } sprites[] = {
            { "upright", 0, 0.0, "0|0" },
            { "quarter turn back", 0, -90.0, "2700|0" },
            { "almost a full turn", 0, 359.96, "0|0" },
            { "mirrored", 1, 0.0, "0|1" },
            { "a tenth", 0, 12.34, "123|0" },
        };
        for (const auto& s : sprites) {
            SCOPED_TRACE(s.name);
            QSGTexture* t = c.noteTexture(u"tap"_s, size, s.variant, s.degrees);
            ASSERT_NE(t, nullptr);
            const QString key = u"note|tap|%1|%2|dpr=%3"_s.arg(sizeText, QLatin1StringView(s.tenthsAndVariant)).arg(dpr);
            EXPECT_TRUE(c.contains(key)) << key.toStdString();
            // The size and the last column of the table each bring one separator of their own,
            // which makes seven fields: note, name, width, height, tenths, variant and dpr.
            EXPECT_EQ(key.split(u'|').size(), 7);
        }
        EXPECT_EQ(c.noteTexture(u"tap"_s, size, 0, 359.96), c.noteTexture(u"tap"_s, size, 0, 0.0));
        EXPECT_EQ(c.noteTexture(u"tap"_s, QSize(), 0, 0.0), nullptr);
        qint64 textures = 0, rotated = 0;
        c.collectStats(&textures, nullptr, &created, &rotated);
        EXPECT_EQ(textures, 5); // the dot and four sprites
        // Only the entries at 2700 and 123 tenths count. The sprite asked for at 359.96 degrees is
        // the upright one, and mirroring is no rotation.
        EXPECT_EQ(rotated, 2);
        EXPECT_EQ(created, 5);

        // A clear empties the cache but keeps counting what is made again.
        c.clear();
        EXPECT_EQ(c.capacityStats().textureCount, 0);
        EXPECT_EQ(c.totalBytes(), 0);
        // Neither the window nor the skin is set again, so a clear must keep both and drop just
        // the textures.
        EXPECT_NE(c.noteTexture(u"tap"_s, size, 0, 0.0), nullptr);
        c.collectStats(nullptr, nullptr, &created, nullptr);
        EXPECT_EQ(created, 6);
    });
}

TEST_F(TimelineTextureCacheTest, ASkinStillBeingDecodedLeavesTheNotesOutUntilItIsIn)
{
    QTemporaryDir fresh;
    ASSERT_TRUE(fresh.isValid());
    // Big enough that its decoding is still running when the cache first asks.
    filled(1600, 1600, QColor(255, 80, 80)).save(fresh.path() + u"/tap.png"_s);
    onRenderThread([&](QQuickWindow* w) {
        TimelineQuickTextureCache& c = *cache;
        const bool readyAtOnce = c.setSkinDirectoryIfReady(fresh.path());
        c.setWindow(w);
        // Whether the decoding has finished by the first request depends on timing. Both outcomes
        // are accepted, and the checks for the waiting state run only if it was really entered.
        if (!readyAtOnce) {
            EXPECT_TRUE(c.pixmapsPending());
            EXPECT_FALSE(c.noteLogicalSize(u"tap"_s, 1.0).isValid());
            EXPECT_EQ(c.noteTexture(u"tap"_s, QSize(14, 14), 0, 0.0), nullptr);
        }
        // The GUI thread is held up until this function returns, so no queued notice can arrive.
        // The call itself has to come back with the pictures.
        ASSERT_NE(noteSkinImages(fresh.path()), nullptr);
        EXPECT_EQ(c.needsReset(w, fresh.path()), !readyAtOnce) << "the pictures are in: the tree starts again";
        // Asking again is what takes the decoded pictures over. Until then the cache reports that
        // it needs a reset, afterwards neither that nor pending pictures.
        EXPECT_TRUE(c.setSkinDirectoryIfReady(fresh.path()));
        EXPECT_FALSE(c.pixmapsPending());
        EXPECT_FALSE(c.needsReset(w, fresh.path()));
        const QSize size = c.noteLogicalSize(u"tap"_s, 1.0);
        ASSERT_TRUE(size.isValid());
        EXPECT_NE(c.noteTexture(u"tap"_s, size, 0, 0.0), nullptr);
    });
}

TEST_F(TimelineTextureCacheTest, ThemeChangesDropOnlyThemeTextures)
{
    onRenderThread([&](QQuickWindow* w) {
        TimelineQuickTextureCache& c = *cache;
        c.setWindow(w);
        c.setSkinDirectory(skin.path());
        ASSERT_NE(c.textureForImage(u"muri_dot|9|9|#ffe04040"_s, filled(9, 9, Qt::red)), nullptr);
        ASSERT_NE(c.textureForImage(u"label|Measure 1|#ffffffff"_s, filled(30, 12, Qt::white)), nullptr);
        const QSize size = c.noteLogicalSize(u"tap"_s, 1.0);
        ASSERT_NE(c.noteTexture(u"tap"_s, size, 0, 0.0), nullptr);
        const HoldAtlas atlas = c.holdAtlas(u"hold"_s, c.holdScale(u"hold"_s, 1.0));
        ASSERT_TRUE(atlas.isComplete());
        const qint64 before = c.totalBytes();

        c.invalidateThemeDependent();
        EXPECT_FALSE(c.contains(u"muri_dot|9|9|#ffe04040"_s));
        EXPECT_FALSE(c.contains(u"label|Measure 1|#ffffffff"_s));
        EXPECT_EQ(c.capacityStats().textureCount, 2);
        // The dot takes 9 x 9 x 4 = 324 bytes and the label 30 x 12 x 4 = 1440, so the total has
        // to fall by exactly 1764.
        EXPECT_EQ(c.totalBytes(), before - 9 * 9 * 4 - 30 * 12 * 4);
        const int dpr = TimelineQuickTextureCache::dprPercent(TimelineQuickTextureCache::devicePixelRatio(w));
        const QString noteKey = u"note|tap|%1|%2|0|0|dpr=%3"_s.arg(size.width()).arg(size.height()).arg(dpr);
        // The hold's scale enters the key as rounded thousandths, so scales that agree to that
        // precision share one atlas.
        const QString atlasKey
            = u"hold_atlas|hold|%1|dpr=%2"_s.arg(qRound(c.holdScale(u"hold"_s, 1.0) * 1000)).arg(dpr);
        ASSERT_TRUE(c.contains(noteKey));
        ASSERT_TRUE(c.contains(atlasKey));
        // The running total must equal the sum of what is left, or the budget would drift with
        // every theme change.
        EXPECT_EQ(c.totalBytes(), c.textureBytes(noteKey) + c.textureBytes(atlasKey));
        qint64 holds = 0;
        c.collectStats(nullptr, &holds, nullptr, nullptr);
        EXPECT_EQ(holds, 1);
        // The survivors are still the ones handed out.
        EXPECT_EQ(c.holdAtlas(u"hold"_s, c.holdScale(u"hold"_s, 1.0)).body.texture, atlas.body.texture);
    });
}

TEST_F(TimelineTextureCacheTest, HoldAtlasPartsShareOneTextureAndAFailureIsRetried)
{
    onRenderThread([&](QQuickWindow* w) {
        TimelineQuickTextureCache& c = *cache;
        c.setSkinDirectory(skin.path());
        // The scale comes from the skin's pictures alone and is available before there is a
        // window.
        const double s = c.holdScale(u"hold"_s, 1.0);
        EXPECT_FALSE(c.holdAtlas(u"hold"_s, s).isComplete()) << "no window: no texture";
        c.setWindow(w);
        const HoldAtlas atlas = c.holdAtlas(u"hold"_s, s);
        ASSERT_TRUE(atlas.isComplete()) << "the failed request was not remembered";
        EXPECT_EQ(atlas.headCap.texture, atlas.body.texture);
        EXPECT_EQ(atlas.tailCap.texture, atlas.body.texture);
        const int dpr = TimelineQuickTextureCache::dprPercent(TimelineQuickTextureCache::devicePixelRatio(w));
        EXPECT_TRUE(c.contains(u"hold_atlas|hold|%1|dpr=%2"_s.arg(qRound(s * 1000)).arg(dpr)));
        // The parts lie left to right inside the texture, apart.
        EXPECT_LT(atlas.headCap.sourceRect.right(), atlas.tailCap.sourceRect.left());
        // The order in the texture is head, tail, body, not the order in which the parts are seen
        // along a hold.
        EXPECT_LT(atlas.tailCap.sourceRect.right(), atlas.body.sourceRect.left());
        // Source rectangles run from 0 to 1 across the texture. Staying strictly inside leaves
        // room for a border outside the first and last part.
        EXPECT_GT(atlas.headCap.sourceRect.left(), 0.0);
        EXPECT_LT(atlas.body.sourceRect.right(), 1.0);
        EXPECT_GT(atlas.headCap.logicalSize.width(), atlas.body.logicalSize.width());
        EXPECT_DOUBLE_EQ(atlas.headCap.logicalSize.height(), atlas.body.logicalSize.height());
        // No picture at all: the empty atlas.
        TimelineQuickTextureCache bare;
        // This second cache lives and ends inside the function, so it too is destroyed on the
        // thread that used it.
        bare.setWindow(w);
        bare.setSkinDirectory(QDir::tempPath() + u"/vorlane-timeline-no-skin-here"_s);
        EXPECT_FALSE(bare.holdAtlas(u"hold"_s, 1.0).isComplete());
        // Even without a texture the source rectangle is the full unit square, not an empty one.
        EXPECT_EQ(bare.holdAtlas(u"hold"_s, 1.0).body.sourceRect, QRectF(0, 0, 1, 1));
    });
}

TEST_F(TimelineTextureCacheTest, BudgetAndResetRules)
{
    onRenderThread([&](QQuickWindow* w) {
        TimelineQuickTextureCache& c = *cache;
        c.setWindow(w);
        // Blanks around the path and the trailing slash are dropped, so the stored folder compares
        // equal to the plain spelling.
        c.setSkinDirectory(u"  "_s + skin.path() + u"/ "_s);
        EXPECT_EQ(c.skinDirectory(), QDir::cleanPath(skin.path()));
        EXPECT_FALSE(c.needsReset(w, skin.path()));
        EXPECT_FALSE(c.needsReset(w, skin.path() + u"/"_s));
        // A different window, here none, calls for a reset just as a different folder does on the
        // next line.
        EXPECT_TRUE(c.needsReset(nullptr, skin.path()));
        EXPECT_TRUE(c.needsReset(w, QString()));

        ASSERT_NE(c.textureForImage(u"keep"_s, filled(2, 2, Qt::red)), nullptr);
        c.setSkinDirectory(skin.path()); // the same folder in another spelling
        EXPECT_TRUE(c.contains(u"keep"_s));

        // 64 MiB exactly is within the budget; one image more is not.
        QImage big(4096, 4096, QImage::Format_ARGB32_Premultiplied);
        // A QImage made from a size alone has undefined contents, so it is filled before use.
        big.fill(Qt::transparent);
        c.clear();
        ASSERT_NE(c.textureForImage(u"big"_s, big), nullptr);
        // 4096 x 4096 x 4 bytes is 67108864, the limit itself, so the comparison has to be "more
        // than", not "at least".
        EXPECT_EQ(c.totalBytes(), TimelineQuickTextureCache::kTextureByteLimit);
        EXPECT_FALSE(c.isOverBudget());
        ASSERT_NE(c.textureForImage(u"one more"_s, filled(1, 1, Qt::red)), nullptr);
        EXPECT_TRUE(c.isOverBudget()) << "over, but nothing is refused";
        c.clear();

        // 8192 textures are within the budget, 8193 are not.
        const QImage tiny = filled(1, 1, Qt::red);
        for (int i = 0; i < 8192; ++i)
            c.textureForImage(u"t%1"_s.arg(i), tiny);
        // Each texture is 4 bytes, 32 KiB together, so from here on the count alone can break the
        // budget.
        EXPECT_EQ(c.capacityStats().textureCount, 8192);
        EXPECT_FALSE(c.isOverBudget());
        c.textureForImage(u"t8192"_s, tiny);
        EXPECT_TRUE(c.isOverBudget());
        const auto stats = c.capacityStats();
        EXPECT_EQ(stats.textureLimit, 8192);
        EXPECT_EQ(stats.textureByteLimit, 67108864);
        EXPECT_EQ(stats.textureBytes, 8193 * 4);

        // Another skin folder starts empty.
        c.setSkinDirectory(QString());
        // Setting an empty folder is a change of skin as well and drops the 8193 textures.
        EXPECT_EQ(c.capacityStats().textureCount, 0);
    });
}

TEST(TimelineMarkerDotImage, ShapesAtTheirRoundedUpSize)
{
    const struct {
        const char* name;
        int shape;
        QSizeF size;
        // Each side is rounded up by itself: 8.6 gives 9, 0.6 gives 1, and 1.2 gives 2.
        QSize image;
        bool centreFilled;
        bool cornerFilled;
    } cases[] = {
        { "ellipse", 0, { 8.6, 8.6 }, { 9, 9 }, true, false },
        { "diamond", 1, { 10, 10 }, { 10, 10 }, true, false },
        { "rounded rectangle", 2, { 12, 8 }, { 12, 8 }, true, false },
        { "unknown shape draws nothing", 7, { 6, 6 }, { 6, 6 }, false, false },
        { "a side that rounds up to 1 stays 1", 0, { 0.6, 5 }, { 1, 5 }, false, false },
        { "1.2 rounds up to 2", 0, { 1.2, 5 }, { 2, 5 }, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneShape shape;
        // The shape's position must have no effect on the picture: with its corner at (3, 4) the
        // image still has just the size of the shape.
        shape.rect = QRectF(QPointF(3, 4), c.size);
        shape.shape = c.shape;
        shape.fill = QColor(224, 64, 64);
        shape.cornerRadius = 3.0;
        const QImage image = renderMarkerShapeImage(shape);
        EXPECT_EQ(image.size(), c.image);
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)) > 128, c.centreFilled);
        // The two narrow cases give images 1 and 2 px wide, so their corner value in the table is
        // not checked.
        if (image.width() > 2) {
            EXPECT_EQ(qAlpha(image.pixel(0, 0)) > 128, c.cornerFilled);
        }
    }
}

// A skin of tap.png alone: every name whose candidates end in tap.png, the
// touches composed from it, and lookups falling back to "tap".
TEST(NoteSkinPixmapSet, ATapOnlySkinFillsTheNamesThatEndInTapAndFallsBackToIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    filled(40, 40, QColor(255, 80, 80)).save(folder.filePath(u"tap.png"_s));
    const NoteSkinPixmapSet set(folder.path());
    QStringList names = set.images.keys();
    // Both lists are sorted, so the order in which the set returns its keys does not matter.
    names.sort();
    QStringList expected = { u"tap"_s, u"tap_break"_s, u"tap_each"_s, u"tap_mine"_s, u"tap_ex"_s, u"tap_break_ex"_s,
        u"tap_each_ex"_s, u"touch"_s, u"touch_each"_s, u"touch_break"_s, u"touch_hold"_s,
        u"touch_hold_border_only"_s, u"touch_hold_border_only_each"_s, u"touch_hold_each"_s, u"touch_hold_break"_s,
        u"touch_hold_border_only_break"_s, u"touch_mine"_s, u"touch_hold_mine"_s };
    expected.sort();
    EXPECT_EQ(names, expected);
    // The second argument is the fallback. It is 1 here so that a size found for the name cannot
    // be mistaken for it.
    EXPECT_EQ(set.baseSizeFor(u"touch"_s, 1), 17);
    EXPECT_EQ(set.baseSizeFor(u"tap_ex"_s, 1), 14);
    EXPECT_EQ(set.pixmap(u"touch"_s).size(), QSize(100, 100)) << "four arrows 30 px out";
    // Lookups: the name, its lower case, then "tap".
    EXPECT_EQ(set.pixmap(u"hold"_s).cacheKey(), set.pixmap(u"tap"_s).cacheKey());
    // Equal cache keys mean the very same pixmap, not merely one that looks alike.
    EXPECT_EQ(set.pixmap(u"TAP_EACH"_s).cacheKey(), set.pixmap(u"tap_each"_s).cacheKey());
    EXPECT_EQ(set.pixmap(u"no_such_note"_s).cacheKey(), set.pixmap(u"tap"_s).cacheKey());
    // An unknown name takes the tap's 14 before the fallback of 30 is considered.
    EXPECT_EQ(set.baseSizeFor(u"no_such_note"_s, 30), 14);

    QTemporaryDir empty;
    const NoteSkinPixmapSet none(empty.path());
    EXPECT_TRUE(none.images.isEmpty()) << "no tap.png, no set";
    EXPECT_TRUE(none.pixmap(u"tap"_s).isNull());
    // With no tap to fall back on the fallback counts, but it is raised to at least 1.
    EXPECT_EQ(none.baseSizeFor(u"tap"_s, 0), 1);
    EXPECT_FALSE(none.displaySize(u"tap"_s, 14, 1.0).isValid());
}

TEST(NoteSkinPixmapSet, SizesTurnsKeysAndHoldSlices)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    filled(40, 40, QColor(255, 80, 80)).save(folder.filePath(u"tap.png"_s));
    filled(100, 50, QColor(80, 80, 255)).save(folder.filePath(u"hold.png"_s));
    filled(70, 26, QColor(0, 200, 200)).save(folder.filePath(u"touchhold_border.png"_s));
    const NoteSkinPixmapSet set(folder.path());

    // 14 x 1.5 gives a box of 21. The 100 x 50 picture keeps its shape in it: 21 wide and 10.5
    // high, cut to 10.
    EXPECT_EQ(set.displaySize(u"hold"_s, 14, 1.5), QSize(21, 10)) << "fitted into 21 x 21";
    EXPECT_EQ(set.displaySize(u"hold"_s, 14, 0.0), QSize(14, 7)) << "scale 0 counts as 1";
    // Without touchhold_1.png the tap picture is the fill.
    EXPECT_EQ(set.pixmap(u"touch_hold"_s).size(), QSize(70, 40));

    // The angle is judged after rounding to tenths, so -0.04 counts as no turn.
    const struct {
        double degrees;
        bool turned;
    } turns[] = { { 0.0, false }, { 360.0, false }, { -0.04, false }, { 90.05, true }, { 90.0, true } };
    for (const auto& t : turns) {
        const QPixmap p = set.render(u"hold"_s, QSize(), 0, t.degrees);
        // The picture is 100 x 50, so it is taller than wide only after a quarter turn.
        EXPECT_EQ(p.width() < p.height(), t.turned) << t.degrees << ": " << p.width() << "x" << p.height();
    }
    EXPECT_EQ(set.render(u"hold"_s, QSize(30, 20), 1, 0.0).size(), QSize(30, 20)) << "mirrored at the asked size";
    // Sides below 1 are raised to 1 in the key.
    EXPECT_EQ(NoteSkinPixmapSet::renderKey(u"tap"_s, QSize(0, 0), 0, 0.0), u"tap|1|1|0|0"_s);
    EXPECT_EQ(NoteSkinPixmapSet::renderKey(u"tap"_s, QSize(8, 9), 3, -90.0), u"tap|8|9|2700|3"_s);
    // The scale is written in thousandths and is at least 1. Scale 0 therefore gets a key of its
    // own, though displaySize treats it as 1.
    EXPECT_EQ(NoteSkinPixmapSet::sizeKey(u"tap"_s, 0.0), u"tap|1"_s);
    EXPECT_EQ(NoteSkinPixmapSet::sizeKey(u"tap"_s, 1.25), u"tap|1250"_s);

    // A hold turned to 40 px wide: caps of round(40 x 0.355) = 14 at both ends, the body at x 20.
    const HoldPixmapSlices slices = set.holdSlices(u"hold"_s, QSize(20, 40));
    const QImage turned = set.render(u"hold"_s, QSize(20, 40), 0, 90.0).toImage();
    ASSERT_EQ(turned.size(), QSize(40, 20));
    EXPECT_EQ(slices.headCap.size(), QSize(14, 20));
    EXPECT_EQ(slices.tailCap.size(), QSize(14, 20));
    EXPECT_EQ(slices.bodyColumn.size(), QSize(1, 20));
    // The tail is the last 14 columns, from 40 - 14 = 26. Both sides are brought to one format
    // first, because images of different formats do not compare equal.
    EXPECT_EQ(slices.tailCap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        turned.copy(26, 0, 14, 20).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_TRUE(set.holdSlices(u"hold"_s, QSize()).headCap.isNull()) << "no size, no slices";
}

} // namespace
