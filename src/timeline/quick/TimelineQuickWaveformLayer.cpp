/*
 * Turns the scene's wave rectangles into one vertex-coloured mesh and keeps it in the scene graph
 * between updates. The layer's update() sets the clip and the scroll translation on each call, but
 * rebuilds the mesh only when a revision stamp or the pixel ratio differs from what its root node
 * recorded. A rebuild first checks the bars' range, then reduces them to a list of points, one per
 * pixel column or about one per bar. Each point becomes four vertices, and neighbouring points are
 * joined by three bands of triangles.
 */
#include "timeline/quick/TimelineQuickWaveformLayer.h"

#include "timeline/quick/TimelineQuickGridLayers.h"
#include "timeline/quick/TimelineQuickTextureCache.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <array>
#include <cmath>

namespace vorlane::timeline {

namespace {

// A colour as vertex bytes, premultiplied by its alpha times `factor`.
std::array<uchar, 4> premultipliedVertexColor(const QColor& color, double factor)
{
    if (!color.isValid())
        return { 0, 0, 0, 0 };
    // The vertex colour material blends premultiplied colours, so each channel is scaled by alpha:
    // pure red at alpha 0.5 becomes { 128, 0, 0, 128 }.
    const double a = std::clamp(color.alphaF() * factor, 0.0, 1.0);
    const auto byte = [](double v) { return uchar(std::clamp(std::round(v * 255.0), 0.0, 255.0)); };
    return { byte(color.redF() * a), byte(color.greenF() * a), byte(color.blueF() * a), byte(a) };
}

// One vertical slice of the wave. While `set` is false no bar covers it: it has no height, lies on
// the centre line and is drawn transparent.
struct WavePoint {
    double x = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    QColor color;
    bool set = false;
};

// 18 indices per pixel column must stay within a 32-bit int.
constexpr double kMaxWaveColumns = 119304647.0;

} // namespace

QSGGeometryNode* buildWaveformGeometryNode(const TimelineSceneState& scene, double devicePixelRatio)
{
    const QList<SceneRect>& bars = scene.waveColumns;
    const double centreY = scene.headerHeight + scene.laneAreaHeight * 0.5;
    if (bars.isEmpty())
        return nullptr;
    // The range is checked in double before anything becomes an int: a
    // non-finite or huge edge gives no mesh.
    double left = bars.front().rect.left();
    double right = bars.front().rect.right();
    for (const SceneRect& bar : bars) {
        const QRectF& r = bar.rect;
        if (!std::isfinite(r.left()) || !std::isfinite(r.right()) || !std::isfinite(r.top())
            || !std::isfinite(r.bottom()))
            return nullptr;
        left = std::min(left, r.left());
        right = std::max(right, r.right());
    }
    const double first = std::floor(left);
    const double columns = std::ceil(right) - first;
    // Written as a negated range so that a NaN or infinite width is refused too.
    if (!(columns >= 1.0 && columns <= kMaxWaveColumns) || !std::isfinite(centreY))
        return nullptr;
    const int n = int(columns);
    const int f = int(first);
    const double ratio = devicePixelRatio > 1.0 ? devicePixelRatio : 1.0;

    // A gap is more than one pixel between a bar and the one before it: after a right edge of 10,
    // a left edge of 11 still joins and 11.5 does not.
    bool gaps = false;
    for (qsizetype i = 1; i < bars.size() && !gaps; ++i)
        gaps = bars[i].rect.left() > bars[i - 1].rect.right() + 1.0;

    QList<WavePoint> points;
    // Span mode makes two points more than there are bars, so it is used only where that is fewer
    // than the columns. 100 unbroken bars over 300 columns give 102 points; over 102 columns they
    // go by column. Gaps force column mode, since span mode would draw straight across them.
    if (gaps || bars.size() + 2 >= n) {
        // Column mode: one point per pixel column, widened by every bar over it.
        points.resize(n);
        for (int i = 0; i < n; ++i)
            points[i] = WavePoint { f + i + 0.5, centreY, centreY, QColor(), false };
        for (const SceneRect& bar : bars) {
            // Any column the bar touches counts: with f = 10, a bar from 10.2 to 12.0 covers
            // indices 0 and 1. The clamps keep the indices inside `points`.
            const int from = std::max(int(std::floor(bar.rect.left())) - f, 0);
            const int to = std::min(int(std::ceil(bar.rect.right())) - f - 1, n - 1);
            for (int i = from; i <= to; ++i) {
                WavePoint& p = points[i];
                if (!p.set) {
                    // The first bar replaces the centre-line placeholder instead of widening it,
                    // otherwise a bar away from the centre would be stretched to it. Later bars
                    // widen the slice but leave its colour.
                    p = WavePoint { p.x, bar.rect.top(), bar.rect.bottom(), bar.color, true };
                } else {
                    p.top = std::min(p.top, bar.rect.top());
                    p.bottom = std::max(p.bottom, bar.rect.bottom());
                }
            }
        }
    } else {
        // Span mode: bars wider than a pixel, joined through their centres.
        points.reserve(bars.size() + 2);
        const SceneRect& a = bars.front();
        // The outer edges of the first and last bars are added as points, since centres alone
        // would cut half a bar off each end. This relies on the bars being in x order.
        points.append(WavePoint { a.rect.left(), a.rect.top(), a.rect.bottom(), a.color, true });
        for (const SceneRect& bar : bars)
            points.append(WavePoint { bar.rect.center().x(), bar.rect.top(), bar.rect.bottom(), bar.color, true });
        const SceneRect& z = bars.back();
        points.append(WavePoint { z.rect.right(), z.rect.top(), z.rect.bottom(), z.color, true });
    }
    // A single column cannot form a segment, so it is split into its two edges: a point at 10.5
    // becomes 10.0 and 11.0.
    if (points.size() == 1) {
        points[0].x -= 0.5;
        WavePoint copy = points[0];
        copy.x += 1.0;
        points.append(copy);
    }

    int segments = 0;
    // A segment needs only one set end, which lets the wave taper off into an empty column. The
    // index loop below must skip by the same test, or the index buffer would not be filled
    // exactly.
    for (qsizetype k = 0; k + 1 < points.size(); ++k)
        segments += (points[k].set || points[k + 1].set) ? 1 : 0;
    if (segments == 0)
        return nullptr;

    auto* geometry = newTimelineGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), int(points.size()) * 4,
        segments * 18, QSGGeometry::UnsignedIntType);
    geometry->setVertexDataPattern(QSGGeometry::StaticPattern);
    geometry->setIndexDataPattern(QSGGeometry::StaticPattern);
    QSGGeometry::ColoredPoint2D* v = geometry->vertexDataAsColoredPoint2D();
    // Half a device pixel in logical units: 0.5 at ratio 1, 0.25 at ratio 2.
    const float h = float(0.5 / ratio);
    const std::array<uchar, 4> edge { 0, 0, 0, 0 };
    for (qsizetype k = 0; k < points.size(); ++k) {
        const WavePoint& p = points[k];
        QColor color = p.color;
        if (!color.isValid()) {
            if (k > 0 && points[k - 1].color.isValid())
                color = points[k - 1].color;
            else if (k + 1 < points.size() && points[k + 1].color.isValid())
                color = points[k + 1].color;
        }
        const std::array<uchar, 4> inner = p.set ? premultipliedVertexColor(color, 1.0) : edge;
        const float x = float(p.x), top = float(p.top), bottom = float(p.bottom);
        const float mid = float((p.top + p.bottom) * 0.5);
        const auto put
            = [&](int i, float y, const std::array<uchar, 4>& c) { v[4 * k + i].set(x, y, c[0], c[1], c[2], c[3]); };
        // With h = 0.5, a slice from 10 to 20 gets vertices at 9.5, 10.5, 19.5 and 20.5. In a
        // slice thinner than 2h both inner vertices meet at `mid` instead of crossing over.
        put(0, top - h, edge);
        put(1, std::min(top + h, mid), inner);
        put(2, std::max(mid, bottom - h), inner);
        put(3, bottom + h, edge);
    }
    quint32* index = geometry->indexDataAsUInt();
    for (qsizetype k = 0; k + 1 < points.size(); ++k) {
        if (!points[k].set && !points[k + 1].set)
            continue;
        const quint32 b = quint32(4 * k);
        // Upper feather, solid body and lower feather between the two points.
        const quint32 pattern[18] = { b, b + 4, b + 1, b + 4, b + 5, b + 1, b + 1, b + 5, b + 2, b + 5, b + 6, b + 2,
            b + 2, b + 6, b + 3, b + 6, b + 7, b + 3 };
        index = std::copy(std::begin(pattern), std::end(pattern), index);
    }
    auto* material = new QSGVertexColorMaterial;
    material->setFlag(QSGMaterial::Blending);
    return makeOwnedGeometryNode(geometry, material);
}

QSGNode* TimelineQuickWaveformLayer::update(
    QSGNode* existing, const TimelineSceneState& scene, QQuickWindow* window) const
{
    auto* root = takeLayerRoot<TimelineQuickWaveformRootNode>(existing);
    const TimelineScrolledContent chain = ensureScrolledContent(root);
    const double ratio = TimelineQuickTextureCache::devicePixelRatio(window);
    chain.clip->setClip(timelineLaneArea(scene));
    // Clip and scroll are set before the early return, so scrolling moves the existing mesh
    // without a rebuild.
    setScrollTranslation(chain.transform, scene.scrollX);
    const SceneRevisions& r = scene.revisions;
    // A new root has ratio 0, which no real ratio matches, so its first update builds even if the
    // scene's revisions are still 0.
    if (root->waveStamp == r[RevisionWaveSlot] && root->viewportStamp == r[RevisionViewportSlot]
        && root->sceneInputStamp == r[RevisionItemSlot] && qFuzzyCompare(root->devicePixelRatio, ratio))
        return root;
    deleteChildNodes(chain.content);
    if (QSGGeometryNode* mesh = buildWaveformGeometryNode(scene, ratio))
        chain.content->appendChildNode(mesh);
    // Stamped even when there was no mesh to add, so an empty scene is not tried again until
    // something changes.
    root->waveStamp = r[RevisionWaveSlot];
    root->viewportStamp = r[RevisionViewportSlot];
    root->sceneInputStamp = r[RevisionItemSlot];
    root->devicePixelRatio = ratio;
    ++root->builds;
    return root;
}

} // namespace vorlane::timeline
