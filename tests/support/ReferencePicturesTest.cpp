// The picture harness: items drawn offscreen at a device pixel ratio, and the
// comparison with reference PNGs and what a mismatch leaves behind.

#include "support/ReferencePictures.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGSimpleRectNode>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using vorlane::test::OffscreenQuickScene;
using vorlane::test::ReferencePictures;

namespace {

// A flat rectangle in the item's own coordinates.
class FlatItem : public QQuickItem {
public:
    FlatItem(QQuickItem* parent, const QRectF& rect, const QColor& colour)
        : QQuickItem(parent)
        , m_colour(colour)
    {
        // Without this flag Qt Quick does not call updatePaintNode() and the item draws nothing.
        setFlag(ItemHasContents, true);
        setPosition(rect.topLeft());
        setSize(rect.size());
    }
    // Stays 0 until the item is first painted, so a test can tell that painting took place.
    qreal ratioSeen = 0.0;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        // The scene graph owns the returned node and hands it back as `old` next time, so it is
        // made once and then updated.
        auto* node = old ? static_cast<QSGSimpleRectNode*>(old) : new QSGSimpleRectNode;
        // The rectangle starts at (0, 0); the scene graph adds the item's position through a
        // transform.
        node->setRect(boundingRect());
        node->setColor(m_colour);
        // The render control syncs on the calling thread, so the test can read this right after
        // render() without a lock.
        ratioSeen = window()->effectiveDevicePixelRatio();
        return node;
    }

private:
    QColor m_colour;
};

QRgb at(const QImage& image, int x, int y)
{
    // Reads the raw 32-bit word without a bounds check. For opaque pixels the premultiplied value
    // equals the plain colour, so it can be compared with qRgb().
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

} // namespace

// Items land where their logical place says, in pixels scaled by the ratio,
// over a transparent background; the items see the ratio as their window's.
TEST(OffscreenQuickScene, DrawsItemsAtTheGivenRatio)
{
    for (const qreal ratio : { 1.0, 2.0 }) {
        SCOPED_TRACE(ratio);
        OffscreenQuickScene scene(QSize(40, 30), ratio);
        ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
        // The scene's destructor deletes the children of its content item, so the test does not
        // delete this one.
        auto* item = new FlatItem(scene.contentItem(), QRectF(10, 5, 20, 10), QColor(200, 40, 60));
        const QImage image = scene.render();
        ASSERT_EQ(image.size(), QSize(40, 30) * ratio);
        EXPECT_EQ(item->ratioSeen, ratio);
        // At ratio 2 the rectangle covers columns 20 to 59 and rows 10 to 29. The checks read its
        // corners (20, 10) and (59, 29), then (19, 10) and (20, 30) just outside.
        const int k = int(ratio);
        EXPECT_EQ(at(image, 10 * k, 5 * k), qRgb(200, 40, 60)) << "top-left pixel of the rectangle";
        EXPECT_EQ(at(image, 30 * k - 1, 15 * k - 1), qRgb(200, 40, 60)) << "bottom-right pixel";
        EXPECT_EQ(at(image, 10 * k - 1, 5 * k), 0u) << "left of it, transparent";
        EXPECT_EQ(at(image, 10 * k, 15 * k), 0u) << "below it, transparent";
    }
}

// A ratio changed between frames is the one the next frame is drawn at and
// the one the items see.
TEST(OffscreenQuickScene, ARatioChangedBetweenFramesDrawsTheNextOneAtIt)
{
    OffscreenQuickScene scene(QSize(40, 30), 1.0);
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    auto* item = new FlatItem(scene.contentItem(), QRectF(10, 5, 20, 10), QColor(200, 40, 60));
    ASSERT_EQ(scene.render().size(), QSize(40, 30));
    ASSERT_TRUE(scene.setDevicePixelRatio(2.0));
    // ratioSeen changes only when the item is painted again; update() marks it dirty so that the
    // next sync calls updatePaintNode().
    item->update();
    const QImage image = scene.render();
    ASSERT_EQ(image.size(), QSize(80, 60));
    EXPECT_EQ(scene.window()->effectiveDevicePixelRatio(), 2.0);
    EXPECT_EQ(item->ratioSeen, 2.0);
    EXPECT_EQ(at(image, 20, 10), qRgb(200, 40, 60));
    EXPECT_EQ(at(image, 59, 29), qRgb(200, 40, 60));
    // Column 60 is the first one right of the doubled rectangle, which ends at 59.
    EXPECT_EQ(at(image, 60, 29), 0u);
}

TEST(ReferencePictures, ComparesWithinTheToleranceAndKeepsWhatFailed)
{
    // With the variable set, matches() would overwrite the reference and pass, and the cases that
    // expect a mismatch would fail.
    const vorlane::test::ScopedEnv comparing("VORLANE_UPDATE_REFERENCE_PICTURES", std::nullopt);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString references = folder.filePath(QStringLiteral("data"));
    const QString failures = folder.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(references + QStringLiteral("/area")));
    QImage reference(8, 4, QImage::Format_ARGB32_Premultiplied);
    // fill() stores the word as it is, so the colour must already be premultiplied: no channel is
    // above the alpha of 200.
    reference.fill(qRgba(100, 50, 20, 200));
    // The PNG keeps straight colour, and these values survive the way there and back: 100 at alpha
    // 200 is 127.5, and whether stored as 127 or 128 it returns as 100. That is why the first case
    // can ask for tolerance 0.
    ASSERT_TRUE(reference.save(references + QStringLiteral("/area/flat.png")));
    const ReferencePictures pictures(references, failures);

    // The largest channel differences are 0, 2, 3 and 3, so the middle two cases lie on either
    // side of a tolerance of 2.
    const struct {
        QRgb pixel;
        int tolerance;
        bool match;
    } cases[] = {
        { qRgba(100, 50, 20, 200), 0, true },
        { qRgba(102, 48, 20, 200), 2, true },
        { qRgba(103, 50, 20, 200), 2, false },
        { qRgba(100, 50, 20, 197), 2, false }, // alpha counts too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixel);
        QImage rendered = reference.copy();
        reinterpret_cast<QRgb*>(rendered.scanLine(2))[5] = c.pixel;
        // Files left by the case before would make the check for a missing picture fail, or pass
        // for one that was not written.
        QDir(failures).removeRecursively();
        EXPECT_EQ(bool(pictures.matches(rendered, QStringLiteral("area/flat"), c.tolerance)), c.match);
        EXPECT_EQ(QFile::exists(failures + QStringLiteral("/area/flat.actual.png")), !c.match);
        if (!c.match) {
            const QImage kept(failures + QStringLiteral("/area/flat.actual.png"));
            const QRgb back = kept.convertToFormat(QImage::Format_ARGB32_Premultiplied).pixel(5, 2);
            // One step is allowed because the kept picture went through straight alpha and back,
            // which can round a channel.
            EXPECT_LE(std::max({ std::abs(qRed(back) - qRed(c.pixel)), std::abs(qGreen(back) - qGreen(c.pixel)),
                          std::abs(qBlue(back) - qBlue(c.pixel)), std::abs(qAlpha(back) - qAlpha(c.pixel)) }),
                1)
                << "the rendered picture is kept";
            const QImage diff(failures + QStringLiteral("/area/flat.diff.png"));
            ASSERT_EQ(diff.size(), reference.size());
            EXPECT_EQ(diff.pixel(5, 2), qRgb(255, 0, 255)) << "the pixel out of tolerance is marked";
            EXPECT_EQ(diff.pixel(4, 2), qRgb(0, 0, 0)) << "equal pixels stay black";
        }
    }

    // Light without coverage cannot be kept in a PNG.
    QImage additive = reference.copy();
    reinterpret_cast<QRgb*>(additive.scanLine(1))[1] = qRgba(5, 5, 5, 0);
    // No channel can differ by more than 255, so only the check for light without coverage can
    // refuse this picture.
    EXPECT_FALSE(pictures.matches(additive, QStringLiteral("area/flat"), 255));

    // Another size, or no reference at all, fails and keeps the picture.
    EXPECT_FALSE(pictures.matches(QImage(8, 5, QImage::Format_ARGB32_Premultiplied), QStringLiteral("area/flat")));
    EXPECT_FALSE(pictures.matches(reference, QStringLiteral("area/missing")));
    EXPECT_TRUE(QFile::exists(failures + QStringLiteral("/area/missing.actual.png")));
}

TEST(ReferencePictures, RegeneratingStoresTheRenderedPicture)
{
    const vorlane::test::ScopedEnv comparing("VORLANE_UPDATE_REFERENCE_PICTURES", std::nullopt);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ReferencePictures pictures(folder.filePath(QStringLiteral("data")), folder.filePath(QStringLiteral("out")));
    QImage rendered(6, 6, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(qRgba(10, 20, 30, 40));
    {
        // Only this block regenerates; when it ends the variable is cleared again, so the calls
        // below really compare.
        const vorlane::test::ScopedEnv update("VORLANE_UPDATE_REFERENCE_PICTURES", "1");
        // Neither the reference folder nor "new" inside it exists yet, so this also shows that
        // storing makes them.
        EXPECT_TRUE(pictures.matches(rendered, QStringLiteral("new/one")));
    }
    EXPECT_TRUE(pictures.matches(rendered, QStringLiteral("new/one"), 0));
    rendered.fill(qRgba(10, 20, 90, 100));
    // Blue and alpha each moved by 60, far beyond the default tolerance of 2. Success would mean
    // that the picture was stored again instead of compared.
    EXPECT_FALSE(pictures.matches(rendered, QStringLiteral("new/one")));
}
