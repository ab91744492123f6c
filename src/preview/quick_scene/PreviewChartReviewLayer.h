#pragma once

#include "preview/quick_scene/PreviewReviewMarks.h"
#include "preview/quick_scene/PreviewSpriteBatch.h"

#include <QList>
#include <QRectF>
#include <QSize>

class QQuickWindow;
class QSGNode;

namespace vorlane::preview::scene {

struct PreviewFrameState;
struct PreviewLayerActiveSet;
class PreparedScene;
class PreviewSceneTextureCache;

// How a judge text looks `age` seconds after its judgement: it pops from 1.2
// to its size over 1/15 s, holds, and fades out by 4/15 s; a break holds a
// little longer and blinks. Alpha 0 outside 0..0.5 s.
struct JudgeMarkLook {
    double alpha = 0.0;
    double scale = 1.0;
};
JudgeMarkLook judgeTextLook(double age, bool isBreak);
// A slide judge image: fades in over 1/30 s, holds to 17/60 s, gone by 5/12 s.
JudgeMarkLook slideJudgeLook(double age);

// The review marks active at the playhead: mode 1 the judge texts, mode 2 the
// slide judge images. Empty in the DX render mode or with every option off.
QList<SpritePrimitive> buildChartReviewPrimitives(
    const PreviewFrameState& state, const QRectF& square, const QList<NoteShapePrimitive>& marks, int mode);

QSGNode* buildChartReviewLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window, PreviewSceneTextureCache* cache,
    int mode);

} // namespace vorlane::preview::scene
