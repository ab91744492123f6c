// The polygons that stand for the play circle and the outline's visible cells.
#include "preview/quick_scene/PreviewStageMeshes.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <numbers>
#include <set>

using namespace vorlane::preview::scene;

namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double t = std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
    const QPointF d = p - (a + ab * t);
    return std::hypot(d.x(), d.y());
}

double radiusOf(const QPointF& p, const QPointF& c)
{
    return std::hypot(p.x() - c.x(), p.y() - c.y());
}

} // namespace

TEST(StageMeshes, RimAnglesStepEvenlyAndMeetTheFrameCorners)
{
    const struct {
        QRectF frame;
        int expected; // 128 steps, plus corners that fall between them
    } cases[] = {
        { QRectF(0, 0, 1920, 1080), 132 },
        { QRectF(0, 0, 1080, 1080), 128 }, // corners on the 45° steps
        { QRectF(0, 0, 600, 400), 132 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.width());
        const QPointF centre = c.frame.center();
        const QList<double> angles = stageRimAngles(centre, c.frame, 128);
        ASSERT_EQ(angles.size(), c.expected);
        for (qsizetype i = 0; i < angles.size(); ++i) {
            EXPECT_GE(angles[i], 0.0);
            EXPECT_LT(angles[i], kTurn);
            const double next = i + 1 < angles.size() ? angles[i + 1] : angles.first() + kTurn;
            EXPECT_GT(next - angles[i], 1e-9) << "ascending, no repeats";
            EXPECT_LE(next - angles[i], kTurn / 128 + 1e-12) << "no gap wider than a step";
        }
        const QList<QPointF> rim = frameProjection(centre, c.frame, angles);
        for (const QPointF& corner : { c.frame.topLeft(), c.frame.topRight(), c.frame.bottomLeft(), c.frame.bottomRight() }) {
            const bool met = std::any_of(rim.begin(), rim.end(), [&](const QPointF& p) { return radiusOf(p, corner) < 1e-6; });
            EXPECT_TRUE(met) << corner.x() << "," << corner.y();
        }
        // Every projected point sits on the frame's edge, on its own ray.
        for (qsizetype i = 0; i < rim.size(); ++i) {
            const QPointF p = rim[i];
            const bool onEdge = std::abs(p.x() - c.frame.left()) < 1e-6 || std::abs(p.x() - c.frame.right()) < 1e-6
                || std::abs(p.y() - c.frame.top()) < 1e-6 || std::abs(p.y() - c.frame.bottom()) < 1e-6;
            EXPECT_TRUE(onEdge) << i;
            EXPECT_NEAR(std::atan2(p.y() - centre.y(), p.x() - centre.x()),
                std::remainder(angles[i], kTurn), 1e-9) << i;
        }
    }
}

// The disc polygon stays inside its circle and the band's outer polygon holds
// its circle whole, also on the uneven steps the corners bring.
TEST(StageMeshes, PolygonsStayWithinOrAroundTheirCircle)
{
    const QRectF frame(0, 0, 1920, 1080);
    const QPointF centre = frame.center();
    const QList<double> angles = stageRimAngles(centre, frame, 128);
    const QList<QPointF> within = polygonWithinCircle(centre, 538.0, angles);
    const QList<QPointF> around = polygonAroundCircle(centre, 542.0, angles);
    ASSERT_EQ(within.size(), angles.size());
    ASSERT_EQ(around.size(), angles.size());
    double closestEdge = 1e9;
    for (qsizetype i = 0; i < angles.size(); ++i) {
        const qsizetype j = (i + 1) % angles.size();
        EXPECT_NEAR(radiusOf(within[i], centre), 538.0, 1e-9);
        closestEdge = std::min(closestEdge, distanceToSegment(centre, around[i], around[j]));
    }
    EXPECT_GE(closestEdge, 542.0 - 1e-9);
    EXPECT_LT(closestEdge, 542.1) << "and no farther out than it needs";
}

TEST(StageMeshes, VisibleCellsHoldEveryVisibleTexelAndLeaveTheEmptyInsideOut)
{
    // A ring near the rim, like a skin outline, and one dot off the centre.
    QImage image(540, 540, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 20));
        painter.drawEllipse(QPointF(270, 270), 245, 245);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 0, 0));
        painter.drawEllipse(QPointF(200, 300), 4, 4);
    }
    const int cells = 64;
    const int margin = 3;
    const QList<QRect> runs = visibleCellRuns(image, cells, cells, margin);
    std::set<std::pair<int, int>> visible;
    for (const QRect& run : runs) {
        EXPECT_EQ(run.height(), 1);
        for (int c = run.left(); c <= run.right(); ++c)
            EXPECT_TRUE(visible.insert({ c, run.top() }).second) << "each cell once";
    }
    // A texel shows through bilinear sampling wherever the texture coordinate
    // lies within 1.5 texels of its centre; one texel more for rounding. Every
    // cell that such a span touches must be drawn.
    const double perCell = 540.0 / cells;
    const auto firstCell = [&](double t) { return std::clamp(int(std::floor(t / perCell)), 0, cells - 1); };
    int missing = 0;
    for (int y = 0; y < 540; ++y) {
        for (int x = 0; x < 540; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                continue;
            for (int cy = firstCell(y - 2.0); cy <= firstCell(y + 3.0); ++cy) {
                for (int cx = firstCell(x - 2.0); cx <= firstCell(x + 3.0); ++cx)
                    missing += visible.count({ cx, cy }) ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_FALSE(visible.count({ 32, 32 })) << "the empty middle";
    EXPECT_TRUE(visible.count({ firstCell(200), firstCell(300) })) << "the dot";
    EXPECT_LT(visible.size(), std::size_t(cells * cells / 3)) << "most of the square is left out";

    // No alpha channel: every cell; nothing for a null image.
    QImage opaque(100, 50, QImage::Format_RGB32);
    opaque.fill(Qt::gray);
    const QList<QRect> whole = visibleCellRuns(opaque, 8, 4, margin);
    ASSERT_EQ(whole.size(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(whole[r], QRect(0, r, 8, 1));
    EXPECT_TRUE(visibleCellRuns(QImage(), 8, 8, margin).isEmpty());
    QImage clear(64, 64, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_TRUE(visibleCellRuns(clear, 16, 16, margin).isEmpty());
}
