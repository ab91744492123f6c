#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class QQuickItem;
class QQuickWindow;

namespace vorlane::test {

// Qt Quick items drawn without a window: a render control over an offscreen
// OpenGL surface, which in XVFB tests is Mesa's software rasteriser. The
// scene graph syncs and renders on the calling thread; the window's
// effective device pixel ratio is the one given here.
class OffscreenQuickScene {
public:
    explicit OffscreenQuickScene(QSize size, qreal devicePixelRatio = 1.0);
    ~OffscreenQuickScene();
    OffscreenQuickScene(const OffscreenQuickScene&) = delete;
    OffscreenQuickScene& operator=(const OffscreenQuickScene&) = delete;

    // False, with error() set, when no OpenGL context or render control came up.
    bool isReady() const;
    QString error() const;

    QQuickWindow* window() const;
    // Parent of the items to draw; it has the scene's logical size.
    QQuickItem* contentItem() const;

    // Renders from now on at another ratio, as a window moved to another
    // screen; the items see it at their next paint. False on failure.
    bool setDevicePixelRatio(qreal devicePixelRatio);

    // One frame (polish, sync, render) read back at size x ratio pixels in
    // premultiplied ARGB32 over the window's colour, transparent unless set;
    // null on failure.
    QImage render();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Reference PNGs that rendered pictures are compared with, channel by channel
// (alpha included) within a tolerance. A PNG holds straight alpha, so a
// picture that adds light where it covers nothing (premultiplied colour at
// alpha 0) is refused: render those over an opaque window colour. A mismatch writes <name>.actual.png and
// <name>.diff.png (the differences magnified, out-of-tolerance pixels in
// magenta) into the output folder and names both files in the failure.
// With VORLANE_UPDATE_REFERENCE_PICTURES=1 in the environment every comparison
// stores the rendered picture as the reference instead and passes
// (scripts/update-reference-pictures.sh runs the tests that way).
class ReferencePictures {
public:
    // References are `folder`/<name>.png; failures go to `outputFolder`, by
    // default "picture-failures" in the working directory (ctest runs a test in
    // its build folder).
    explicit ReferencePictures(QString folder, QString outputFolder = QString());

    ::testing::AssertionResult matches(const QImage& actual, const QString& name, int tolerance = 2) const;

    static bool regenerating();

private:
    QString m_folder;
    QString m_outputFolder;
};

} // namespace vorlane::test
