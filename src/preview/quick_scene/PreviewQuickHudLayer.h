#pragma once

#include "preview/runtime/graphics/GraphicsBackendDescription.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QMetaObject>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class PreviewRuntime;
class QQuickWindow;

namespace vorlane::preview::scene {
struct PreviewFrameState;
}

namespace vorlane::preview {

class HudTextPatch;

// One layout search of the HUD: the inputs it depends on.
struct HudTextLayoutRequest {
    QRectF canvas;
    QRectF playSquare;
    QRectF exclusion;
    double startY = 0.0;
    double margin = 0.0;
    double shadowOffset = 0.0;
    int minimumPointSize = 1;
    QFont baseFont;
    QString fontPath;
    QStringList texts;

    friend bool operator==(const HudTextLayoutRequest&, const HudTextLayoutRequest&) = default;
};

// Its result: the font, the lines placed and their baselines.
struct HudTextLayout {
    QFont font;
    QRectF bounds;
    QStringList lines; // chart information only
    QList<QPointF> baselines;
    bool compact = false;
    bool valid = false;
};

// The last request and result of each layout kind; a layout is recomputed only
// when its request changes.
struct HudLayoutCache {
    HudTextLayoutRequest chartInfoRequest;
    HudTextLayout chartInfo;
    bool chartInfoCached = false;
    HudTextLayoutRequest objectStatsRequest;
    HudTextLayout objectStats;
    bool objectStatsCached = false;
    // The debug block's line grid, measured on a fixed probe text.
    QString debugProbeKey;
    double debugProbeAscent = 0.0;
    double debugProbeDescent = 0.0;
    double debugProbeStep = 0.0;
};

// Colours and flags of one HUD paint.
struct HudPaintStyle {
    int layerFlags = 0xFFFF;
    QColor textColor;
    QColor shadowColor;

    friend bool operator==(const HudPaintStyle&, const HudPaintStyle&) = default;
};

// The text groups, by the font area they take their font from.
inline constexpr int kHudChartInfoArea = 0;
inline constexpr int kHudTimestampArea = 1;
inline constexpr int kHudObjectStatsArea = 3;
inline constexpr int kHudDebugArea = 4;
inline constexpr int kHudTextAreas[] = { kHudDebugArea, kHudTimestampArea, kHudChartInfoArea, kHudObjectStatsArea };

// One line of the HUD: its text and font at a baseline in the layout's logical space.
struct HudTextRun {
    QString tag;
    int area = kHudTimestampArea;
    QPointF baseline;
    QString text;
    QFont font;

    friend bool operator==(const HudTextRun&, const HudTextRun&) = default;
};

// Every line of one HUD paint, and the scale from the logical space to pixels.
struct HudTextPlan {
    double scale = 1.0;
    double shadowOffset = 0.0;
    QList<HudTextRun> runs;

    friend bool operator==(const HudTextPlan&, const HudTextPlan&) = default;
};

} // namespace vorlane::preview

// The preview's text overlay: chart information, timestamp, object statistics
// and the diagnostics block, painted from the runtime's latest snapshot or from
// a frame state its caller owns (export). Repaints at most ten times a second.
// With text patches on, the layer paints nothing itself: each group goes to a
// child item covering only its text, laid out on the next polish and painted
// again only when its lines change.
class PreviewQuickHudLayer : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* runtime READ runtime WRITE setRuntime NOTIFY runtimeChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY shadowColorChanged)

public:
    // Bit of the layer flags that enables the text.
    static constexpr int kTextLayerFlag = 0x8000;

    explicit PreviewQuickHudLayer(QQuickItem* parent = nullptr);
    ~PreviewQuickHudLayer() override;

    QObject* runtime() const;
    // Anything but a PreviewRuntime counts as none.
    void setRuntime(QObject* runtime);
    // The caller keeps the frame state alive while the item paints; drops the runtime.
    void setFrameState(const vorlane::preview::scene::PreviewFrameState* state);
    // The stage's layer mask; the text is drawn only while its bit 15 is set.
    // A new mask schedules a repaint.
    void setLayerMask(int mask);
    int layerMask() const { return m_layerMask; }
    // The mask as an export hands it over, as the stage's frame revision.
    void setFrameRevision(quint32 revision) { setLayerMask(int(revision)); }
    quint32 frameRevision() const { return quint32(m_layerMask); }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color);
    bool textPatches() const { return m_textPatches; }
    void setTextPatches(bool on);
    // Schedules a paint of the current state (with text patches, a layout first).
    void refresh();

    void paint(QPainter* painter) override;

    // Draws the HUD groups of the frame state on a canvas of the size in pixels.
    static void paintHudText(QPainter* painter, const vorlane::preview::scene::PreviewFrameState& state,
        const QSize& canvas, const vorlane::preview::GraphicsBackendDescription& graphics,
        const vorlane::preview::HudPaintStyle& style, vorlane::preview::HudLayoutCache& cache);
    // The lines paintHudText draws, without drawing them.
    static vorlane::preview::HudTextPlan layoutHudText(const vorlane::preview::scene::PreviewFrameState& state,
        const QSize& canvas, const vorlane::preview::GraphicsBackendDescription& graphics, int layerFlags,
        vorlane::preview::HudLayoutCache& cache);
    // Draws the plan's lines of one area, or of all areas when `area` is negative.
    static void paintHudRuns(QPainter* painter, const vorlane::preview::HudTextPlan& plan,
        const vorlane::preview::HudPaintStyle& style, int area = -1);
    // The canvas pixels the lines of the area can touch, shadow and antialiasing included.
    static QRect hudTextBounds(const vorlane::preview::HudTextPlan& plan, int area);

signals:
    void runtimeChanged();
    void textColorChanged();
    void shadowColorChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void updatePolish() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void throttledRepaint();
    void onWindowChanged(QQuickWindow* window);
    QSize canvasSize() const;
    // The state to draw (the runtime's snapshot kept in `held`), the graphics description refreshed.
    const vorlane::preview::scene::PreviewFrameState* stateForPaint(
        std::shared_ptr<const vorlane::preview::scene::PreviewFrameState>* held);
    void layoutTextPatches();

    QPointer<PreviewRuntime> m_runtime;
    QMetaObject::Connection m_runtimeConnection;
    const vorlane::preview::scene::PreviewFrameState* m_frameState = nullptr;
    int m_layerMask = 0xFFFF;
    QColor m_textColor { 255, 255, 255 };
    QColor m_shadowColor { 0, 0, 0, 190 };
    QElapsedTimer m_repaintClock;
    qint64 m_lastRepaint = -1;
    bool m_repaintPending = false;
    QPointer<QQuickWindow> m_describedWindow;
    vorlane::preview::GraphicsBackendDescription m_graphics;
    bool m_graphicsValid = false;
    std::unique_ptr<vorlane::preview::HudLayoutCache> m_layoutCache;
    bool m_textPatches = false;
    QList<vorlane::preview::HudTextPatch*> m_patches; // children, one per text area
};

namespace vorlane::preview {

// True while VORLANE_PREVIEW_HUD_PAINT_DIAG is on (read once per process).
bool hudPaintDiagnosticsEnabled();
// One "preview/hud_paint" line while the paint diagnostics are on.
void logHudPaint(const QString& action, const QString& detail, bool flush = false);

} // namespace vorlane::preview
