#pragma once

#include "preview/quick_scene/PreviewLayerHelpers.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <utility>

namespace vorlane::preview::scene {

struct PreviewFrameState;

// The current firework's parameters for one frame; the modern-only fields stay 0 in the standard style.
struct PreviewFireworkFrame {
    quint32 seed = 0;
    bool active = false;
    bool fireworkVisible = false;
    bool warmUp = false;
    bool drawColorBallSmall = false;
    bool drawColorBallBig = false;
    bool drawFallbackColorBall = false;
    QPointF center;
    QPointF stageCenter;
    double stageRadius = 0.0;
    double fireworkSeconds = 0.0;
    double animationSeconds = 0.0;
    double progress = 0.0;
    double outerRadiusScale = 0.0;
    double outerRadius = 0.0;
    double fireworkAlpha = 0.0;
    double brightness = 1.0;
    double rotationDegrees = 0.0;
    double holeRadius = 0.0;
    double holeMaskRadius = 0.0;
    double colorBallSmallScale = 0.0;
    double colorBallBigScale = 0.0;
    double colorBallSmallAlpha = 0.0;
    double colorBallBigAlpha = 0.0;
    double colorBallSmallRadius = 0.0;
    double colorBallBigRadius = 0.0;
    double haloRadius = 0.0;
    double fallbackColorBallRadius = 0.0;
    double fallbackColorBallAlpha = 0.0;
    const QImage* colorBallImage = nullptr;
    QRectF colorBallRect;
};

using FireworkTablePoint = std::pair<double, double>;

// Linear through points of increasing x, flat outside them.
double interpolateFireworkTable(const QList<FireworkTablePoint>& points, double x);

// The standard style's seed of a firework time and stage position.
quint32 standardFireworkSeed(double fireworkSeconds, double stageX, double stageY);
// 0.5..1.2 mapped to 0.5..1.0, 1.0 giving 0.85.
double standardFireworkBrightness(double brightness);

// The latest firework note within its window at the playhead, and its parameters.
PreviewFireworkFrame computeFireworkFrame(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& playArea);

} // namespace vorlane::preview::scene
