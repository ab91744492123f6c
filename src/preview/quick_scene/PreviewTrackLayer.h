#pragma once

#include "app/services/analysis/AnalysisOverlayRecords.h"
#include "preview/quick_scene/PreviewLayerHelpers.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

class QQuickWindow;
class QSGNode;

namespace vorlane::preview::scene {

struct PreviewFrameState;
struct PreviewLayerActiveSet;
class PreparedScene;
class PreviewSceneTextureCache;

// kind|time (6 decimals)|start|end|line|column|shape: the leading fields of a note's identity key.
QString slideJudgeKey(const TimelineNoteMarker& note);

// The slide judge records of one build: exact identity keys, then the
// seven-field keys of slides and wifis, indexed on first need.
class SlideJudgeLookup {
public:
    explicit SlideJudgeLookup(const QHash<QString, SlideJudgeRecord>& records);
    const SlideJudgeRecord* find(const TimelineNoteMarker& note);

private:
    const QHash<QString, SlideJudgeRecord>& m_records;
    QHash<QString, const SlideJudgeRecord*> m_byShortKey;
    bool m_indexed = false;
};

// One arrow sprite at a point relative to the stage centre, half the image size.
void appendTrackArrowSprite(LayerDrawList& list, const QImage* image, const QPointF& point, int effect,
    double rotation, double opacity, const QRectF& stageRect);

// Slide and wifi arrows, erased by travel time, by judge area, or by the
// simulated judging of the playability analysis.
LayerDrawList buildTrackPrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& stageRect);

QSGNode* buildTrackLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache);

} // namespace vorlane::preview::scene
