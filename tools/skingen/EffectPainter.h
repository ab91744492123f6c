#pragma once

#include <QImage>

// The embedded judge-effect and firework pictures of the preview.
namespace skingen {

QImage judgeEffectTap(bool dx);
QImage judgeEffectTapBreak(bool dx);
QImage holdSustainCircle(bool dx);
QImage touchCircle();
QImage touchPart(int part, bool dx);
QImage fireworkColorBall();
QImage fireworkStar();
QImage fireworkRays();
QImage fireworkRingMask();
QImage fireworkRingColor();

} // namespace skingen
