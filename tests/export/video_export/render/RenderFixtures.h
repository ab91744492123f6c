#pragma once

#include "preview/runtime/frame/PreviewFrameState.h"

#include <QImage>
#include <QString>

namespace vorlane::test {

// A frame state of the stage with the built-in skin the build draws and the
// notes of a small chart parsed by the chart core.
preview::scene::PreviewFrameState chartFrameState(const QString& chartText);

// Pixels whose colour differs by more than `tolerance` in any channel.
int differingPixels(const QImage& a, const QImage& b, int tolerance = 0);

// The centre of the pixels that differ between two frames at least `minimumRadius`
// away from `origin`; (-1, -1) for none.
QPointF centreOfChange(const QImage& a, const QImage& b, QPointF origin, double minimumRadius, int tolerance = 24);

// The folder the render tests write their pictures to, beside the test program.
QString renderPictureFolder();

} // namespace vorlane::test
