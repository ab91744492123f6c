/*
 * Draws Qt Quick items into an OpenGL framebuffer and compares pictures with stored PNGs; the two
 * halves meet only in the QImage that passes between them. The scene's constructor builds surface,
 * context, render control, window and framebuffer in that order and stops at the first failure,
 * leaving an error text and `ready` false. Rendering and changing the ratio check that flag and
 * make the context current first. A comparison brings the picture into one pixel format, refuses
 * what a PNG cannot hold, then either stores it as the reference or compares it pixel by pixel,
 * writing files only on failure.
 */
#include "support/ReferencePictures.h"

#include <QDir>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QQuickGraphicsDevice>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorlane::test {

// Plain pointers, because the destructor must delete them in a fixed order with the context
// current. A null one was not reached by the constructor. `size` is logical; `pixels` is the
// framebuffer's size.
struct OffscreenQuickScene::Private {
    QSize size;
    QSize pixels;
    qreal ratio = 1.0;
    QString error;
    QOffscreenSurface* surface = nullptr;
    QOpenGLContext* context = nullptr;
    QQuickRenderControl* control = nullptr;
    QQuickWindow* window = nullptr;
    QOpenGLFramebufferObject* framebuffer = nullptr;
    bool ready = false;
};

OffscreenQuickScene::OffscreenQuickScene(QSize size, qreal devicePixelRatio)
    : d(std::make_unique<Private>())
{
    d->size = size;
    d->ratio = devicePixelRatio;
    // Rounding up keeps a partly covered last column or row: a width of 41 at ratio 1.25 is 51.25
    // and gets 52 pixels.
    d->pixels
        = QSize(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)));
    // The backend has to be chosen before the scene graph starts, and the context handed over
    // below is an OpenGL one.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    d->surface = new QOffscreenSurface;
    d->surface->setFormat(QSurfaceFormat::defaultFormat());
    d->surface->create();
    d->context = new QOpenGLContext;
    d->context->setFormat(d->surface->format());
    if (!d->surface->isValid() || !d->context->create() || !d->context->makeCurrent(d->surface)) {
        d->error = QStringLiteral("no offscreen OpenGL context");
        return;
    }
    d->control = new QQuickRenderControl;
    d->window = new QQuickWindow(d->control);
    d->window->setColor(Qt::transparent);
    d->window->setGeometry(QRect(QPoint(0, 0), size));
    d->window->contentItem()->setSize(QSizeF(size));
    // The window has to be given the context before initialize(), or the scene graph would set up
    // a graphics device of its own and the framebuffer's texture would not belong to it.
    d->window->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(d->context));
    if (!d->control->initialize()) {
        d->error = QStringLiteral("the render control did not initialise");
        return;
    }
    // The scene graph uses depth for opaque items and stencil for clips that are not plain
    // rectangles. The format has an alpha channel, so a transparent background survives the
    // read-back.
    d->framebuffer = new QOpenGLFramebufferObject(
        d->pixels, QOpenGLFramebufferObject::CombinedDepthStencil, GL_TEXTURE_2D, 0x8058 /* GL_RGBA8 */);
    if (!d->framebuffer->isValid()) {
        d->error = QStringLiteral("no framebuffer of %1x%2").arg(d->pixels.width()).arg(d->pixels.height());
        return;
    }
    // The target only refers to the texture, so the framebuffer must live as long as the window
    // draws to it.
    QQuickRenderTarget target = QQuickRenderTarget::fromOpenGLTexture(d->framebuffer->texture(), d->pixels);
    target.setDevicePixelRatio(devicePixelRatio);
    d->window->setRenderTarget(target);
    d->ready = true;
}

OffscreenQuickScene::~OffscreenQuickScene()
{
    // Scene graph resources and the framebuffer can be freed only with their context current, and
    // another scene may have taken its place since.
    if (d->context && d->surface && d->surface->isValid())
        d->context->makeCurrent(d->surface);
    if (d->window) {
        // The items go first, while the scene graph they built still exists.
        const QList<QQuickItem*> items = d->window->contentItem()->childItems();
        // The loop runs over a copy of the list, because each deleted item takes itself out of its
        // parent.
        qDeleteAll(items);
        d->window->setRenderTarget(QQuickRenderTarget());
        d->window->releaseResources();
    }
    // The scene graph is shut down while window, context and framebuffer all still exist. After
    // that the framebuffer goes before the context is released, and the surface last, since the
    // context was current on it.
    if (d->control)
        d->control->invalidate();
    delete d->framebuffer;
    delete d->window;
    delete d->control;
    if (d->context)
        d->context->doneCurrent();
    delete d->context;
    delete d->surface;
}

bool OffscreenQuickScene::isReady() const
{
    return d->ready;
}

QString OffscreenQuickScene::error() const
{
    return d->error;
}

QQuickWindow* OffscreenQuickScene::window() const
{
    return d->window;
}

QQuickItem* OffscreenQuickScene::contentItem() const
{
    // Null when the constructor failed before making the window. After a later failure the item
    // exists although isReady() is false.
    return d->window ? d->window->contentItem() : nullptr;
}

bool OffscreenQuickScene::setDevicePixelRatio(qreal devicePixelRatio)
{
    if (!d->ready || !d->context->makeCurrent(d->surface))
        return false;
    const QSize pixels(int(std::ceil(d->size.width() * devicePixelRatio)),
        int(std::ceil(d->size.height() * devicePixelRatio)));
    // The new framebuffer is made and checked before anything is replaced, so a failure leaves the
    // scene drawing at its old ratio.
    auto* framebuffer = new QOpenGLFramebufferObject(
        pixels, QOpenGLFramebufferObject::CombinedDepthStencil, GL_TEXTURE_2D, 0x8058 /* GL_RGBA8 */);
    if (!framebuffer->isValid()) {
        delete framebuffer;
        return false;
    }
    QQuickRenderTarget target = QQuickRenderTarget::fromOpenGLTexture(framebuffer->texture(), pixels);
    target.setDevicePixelRatio(devicePixelRatio);
    // The window is moved to the new texture before the old framebuffer is deleted, so it does not
    // refer to a deleted one.
    d->window->setRenderTarget(target);
    delete d->framebuffer;
    d->framebuffer = framebuffer;
    d->pixels = pixels;
    d->ratio = devicePixelRatio;
    return true;
}

QImage OffscreenQuickScene::render()
{
    if (!d->ready || !d->context->makeCurrent(d->surface))
        return {};
    // The order is fixed: polishing settles layouts, sync copies item state into the scene graph
    // and calls updatePaintNode(), render draws that state. Sync and render must lie between
    // beginFrame() and endFrame().
    d->control->polishItems();
    d->control->beginFrame();
    d->control->sync();
    d->control->render();
    d->control->endFrame();
    QImage image = d->framebuffer->toImage();
    // This changes only the logical size of the image; its size() stays in pixels.
    image.setDevicePixelRatio(d->ratio);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

ReferencePictures::ReferencePictures(QString folder, QString outputFolder)
    : m_folder(std::move(folder))
    , m_outputFolder(outputFolder.isEmpty() ? QDir::current().absoluteFilePath(QStringLiteral("picture-failures"))
                                            : std::move(outputFolder))
{
}

bool ReferencePictures::regenerating()
{
    // Read at every comparison, so a test can switch it midway. Unset, empty and "0" mean off; any
    // other text means on.
    const QByteArray value = qgetenv("VORLANE_UPDATE_REFERENCE_PICTURES");
    return !value.isEmpty() && value != "0";
}

namespace {

int channelDifference(QRgb a, QRgb b)
{
    // The largest single difference, not the sum: (102, 48, 20, 200) against (100, 50, 20, 200)
    // gives 2, not 4.
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
        std::abs(qAlpha(a) - qAlpha(b)) });
}

bool writePicture(const QImage& image, const QString& path)
{
    // A name may contain folders, as in "area/flat", so the file's own folder is made, not just
    // the root.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

} // namespace

::testing::AssertionResult ReferencePictures::matches(const QImage& actual, const QString& name, int tolerance) const
{
    if (actual.isNull())
        return ::testing::AssertionFailure() << "no picture was rendered for " << name.toStdString();
    QImage rendered = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    rendered.setDevicePixelRatio(1.0);
    const QString referencePath = QDir(m_folder).absoluteFilePath(name + QStringLiteral(".png"));
    for (int y = 0; y < rendered.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rendered.constScanLine(y));
        for (int x = 0; x < rendered.width(); ++x) {
            // Straight alpha has no colour at alpha 0, so such a pixel would come back as zero and
            // the picture would not equal its own reference. The check stands before the
            // regenerating branch so that no such reference is stored.
            if (qAlpha(line[x]) == 0 && (line[x] & 0xffffff) != 0) {
                return ::testing::AssertionFailure()
                    << name.toStdString() << ": the pixel at (" << x << ", " << y
                    << ") adds light without covering; a PNG cannot keep it: render over an opaque colour";
            }
        }
    }
    if (regenerating()) {
        if (!writePicture(rendered, referencePath))
            return ::testing::AssertionFailure() << "could not write " << referencePath.toStdString();
        return ::testing::AssertionSuccess() << "wrote " << referencePath.toStdString();
    }

    const QString actualPath = QDir(m_outputFolder).absoluteFilePath(name + QStringLiteral(".actual.png"));
    const QString diffPath = QDir(m_outputFolder).absoluteFilePath(name + QStringLiteral(".diff.png"));
    // A missing or unreadable file gives a null image, which stays null through the conversion and
    // is caught below.
    const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (reference.isNull()) {
        writePicture(rendered, actualPath);
        return ::testing::AssertionFailure()
            << "no reference picture " << referencePath.toStdString() << "; rendered " << actualPath.toStdString()
            << " (scripts/update-reference-pictures.sh makes the references)";
    }
    // The loop below indexes both pictures by the rendered size, so a smaller reference would be
    // read past its end.
    if (reference.size() != rendered.size()) {
        writePicture(rendered, actualPath);
        return ::testing::AssertionFailure()
            << name.toStdString() << ": rendered " << rendered.width() << "x" << rendered.height()
            << ", reference " << reference.width() << "x" << reference.height() << "; see " << actualPath.toStdString();
    }

    QImage diff(rendered.size(), QImage::Format_ARGB32);
    int outside = 0;
    int largest = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < rendered.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(rendered.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(diff.scanLine(y));
        for (int x = 0; x < rendered.width(); ++x) {
            const int difference = channelDifference(a[x], b[x]);
            largest = std::max(largest, difference);
            if (difference > tolerance) {
                // Only the first miss finds the count at 0, so `first` is the topmost such pixel,
                // and the leftmost in its row.
                if (outside++ == 0)
                    first = QPoint(x, y);
                out[x] = qRgb(255, 0, 255);
                continue;
            }
            // Eight times the difference, capped: 2 shows as 16, and 32 or more as 255. Alpha has
            // no colour here, so a tolerated difference in alpha alone stays black.
            const auto magnified = [](int u, int v) { return std::min(255, 8 * std::abs(u - v)); };
            out[x] = qRgb(magnified(qRed(a[x]), qRed(b[x])), magnified(qGreen(a[x]), qGreen(b[x])),
                magnified(qBlue(a[x]), qBlue(b[x])));
        }
    }
    if (outside == 0)
        return ::testing::AssertionSuccess();
    writePicture(rendered, actualPath);
    writePicture(diff, diffPath);
    // `first` is a real position here, because a count of 0 has already returned. The values print
    // as premultiplied hex words, alpha first: qRgba(100, 50, 20, 200) reads c8643214.
    const QRgb got = reinterpret_cast<const QRgb*>(rendered.constScanLine(first.y()))[first.x()];
    const QRgb want = reinterpret_cast<const QRgb*>(reference.constScanLine(first.y()))[first.x()];
    return ::testing::AssertionFailure()
        << name.toStdString() << ": " << outside << " pixels differ by more than " << tolerance << " (largest "
        << largest << "); first at (" << first.x() << ", " << first.y() << "): rendered " << std::hex << got
        << ", reference " << want << std::dec << "; see " << actualPath.toStdString() << " and "
        << diffPath.toStdString();
}

} // namespace vorlane::test
