#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace vorlane::preview::scene {

// Counters of one sprite batch build.
struct SpriteBatchStats {
    qint64 sprites = 0;
    qint64 batches = 0;
    qint64 batchNodes = 0;
    qint64 geometryReallocations = 0;
    qint64 vertices = 0;
    qint64 vertexCapacity = 0;
    qint64 vertexListGrowths = 0;
};

// One layer's figures of a frame: sprite counters from the batch builder, then
// what the update pass measured.
struct PreviewSceneLayerStats {
    QString name;
    qint64 sprites = 0;
    qint64 batches = 0;
    qint64 batchNodes = 0;
    qint64 geometryReallocations = 0;
    qint64 vertices = 0;
    qint64 vertexCapacity = 0;
    qint64 vertexListGrowths = 0;
    qint64 candidates = 0;
    qint64 active = 0;
    double buildMilliseconds = 0.0;
    bool drawn = false;
};

// Timings and flags of one stage background build.
struct StageBackgroundStats {
    double mediaToImageMs = 0.0;
    double mediaTextureMs = 0.0;
    double dimUniformUpdateMs = 0.0;
    double nodeUpdateMs = 0.0;
    qint64 mediaFrames = 0;
    qint64 dimFrames = 0;
    qint64 videoFrames = 0;
    qint64 staticImageFrames = 0;
    qint64 dimUniformUpdates = 0;
};

// Texture and sprite figures of one frame; the four counts are filled only in snapshots.
struct PreviewSceneTextureStats {
    qint64 cachedHits = 0;
    qint64 cachedCreates = 0;
    qint64 transientHits = 0;
    qint64 transientCreates = 0;
    qint64 spritesDrawn = 0;
    qint64 spriteBatches = 0;
    qint64 cachedTextureCount = 0;
    qint64 cachedTextureBytes = 0;
    qint64 transientTextureCount = 0;
    qint64 namedTextureCount = 0;
    QList<PreviewSceneLayerStats> layers;
    StageBackgroundStats stageBackground;
};

// The entry of that name, appended zeroed when missing.
PreviewSceneLayerStats& layerProfile(QList<PreviewSceneLayerStats>& layers, const char* name);

} // namespace vorlane::preview::scene
