#include "app/ui/bootstrap/PipelineWarmup.h"

#include "compat/OpenGLHelperThreads.h"
#include "platform/AtomicFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QSGRectangleNode>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

namespace vorlane::ui {

namespace {

// Small: what is compiled depends on the content, not on the number of pixels.
constexpr int kSamplerSize = 64;

// What a finished warm-up notes: the program's and Qt's versions, whose
// sampler and shaders it warmed.
QByteArray doneNote()
{
    return QCoreApplication::applicationVersion().toUtf8() + ' ' + qVersion() + '\n';
}

// What items draw besides Qt Quick's rectangles and text: flat rectangles (of
// one colour, and of colours per corner as Qt Quick's rectangles) and images
// of their own texture (the editor's lines, the title row), opaque and see
// through, each filtered as they are. The driver compiles a shader per pixel
// format and texture kind, and tells textures with sides of a power of two
// from others, so the images come in both kinds of size.
class SamplerNodes : public QQuickItem {
public:
    explicit SamplerNodes(QQuickItem* parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents);
        setSize(QSizeF(kSamplerSize, kSamplerSize));
    }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        if (old)
            return old;
        QQuickWindow* host = window();
        auto* root = new QSGNode;
        auto* seeThrough = new QSGOpacityNode;
        seeThrough->setOpacity(0.5);
        for (QSGNode* parent : { root, static_cast<QSGNode*>(seeThrough) }) {
            for (const QColor& colour : { QColor(32, 33, 36), QColor(255, 255, 255, 102) }) {
                QSGRectangleNode* rectangle = host->createRectangleNode();
                rectangle->setRect(QRectF(0, 0, 12, 12));
                rectangle->setColor(colour);
                parent->appendChildNode(rectangle);
                auto* flat = new QSGGeometryNode;
                auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4);
                QSGGeometry::updateRectGeometry(geometry, QRectF(0, 0, 12, 12));
                flat->setGeometry(geometry);
                flat->setFlag(QSGNode::OwnsGeometry);
                auto* material = new QSGFlatColorMaterial;
                material->setColor(colour);
                flat->setMaterial(material);
                flat->setFlag(QSGNode::OwnsMaterial);
                parent->appendChildNode(flat);
            }
            for (const QSize& size : { QSize(16, 16), QSize(13, 14), QSize(12, 16) }) {
                for (const QImage::Format format : { QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied }) {
                    QImage image(size, format);
                    image.fill(QColor(128, 128, 128, 128));
                    for (const QSGTexture::Filtering filtering : { QSGTexture::Nearest, QSGTexture::Linear }) {
                        // A texture of its own, and one in the atlas that icons share.
                        for (const QQuickWindow::CreateTextureOptions options : { QQuickWindow::CreateTextureOptions(),
                                 QQuickWindow::CreateTextureOptions(QQuickWindow::TextureCanUseAtlas) }) {
                            QSGImageNode* node = host->createImageNode();
                            node->setTexture(host->createTextureFromImage(image, options));
                            node->setOwnsTexture(true);
                            node->setRect(QRectF(QPointF(0, 0), QSizeF(size)));
                            node->setFiltering(filtering);
                            parent->appendChildNode(node);
                        }
                    }
                }
            }
            QImage image(QSize(17, 17), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(128, 128, 128, 128));
            QSGImageNode* mipmapped = host->createImageNode();
            mipmapped->setTexture(host->createTextureFromImage(image, QQuickWindow::TextureHasMipmaps));
            mipmapped->setOwnsTexture(true);
            mipmapped->setRect(QRectF(0, 0, 8, 8));
            mipmapped->setFiltering(QSGTexture::Linear);
            mipmapped->setMipmapFiltering(QSGTexture::Linear);
            parent->appendChildNode(mipmapped);
        }
        root->appendChildNode(seeThrough);
        return root;
    }
};

} // namespace

// The warm-up's side on its own thread: the render control's graphics device,
// the target and the one frame.
class PipelineWarmupRenderer : public QObject {
public:
    PipelineWarmupRenderer(QQuickRenderControl* control, QQuickWindow* window)
        : m_control(control)
        , m_window(window)
    {
    }

    // The graphics device and the target; false when no device came up.
    bool prepare()
    {
        m_timer.start();
        if (!m_control->initialize())
            return false;
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (!context)
            return false;
        // The window's own format (blue first, with alpha): the driver compiles a
        // shader for the pixel format it writes, so another format would warm
        // shaders the window never asks for.
        QOpenGLFunctions* gl = context->functions();
        gl->glGenTextures(1, &m_texture);
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSamplerSize, kSamplerSize, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
        m_window->setRenderTarget(QQuickRenderTarget::fromOpenGLTexture(m_texture, QSize(kSamplerSize, kSamplerSize)));
        return true;
    }

    // Takes the items' scene; the interface thread waits meanwhile, as the
    // items' properties live in its QML engine.
    void sync()
    {
        m_control->beginFrame();
        m_control->sync();
    }

    // The one frame, drawn while the interface thread goes on.
    void draw()
    {
        m_control->render();
        m_control->endFrame();
        QOpenGLContext::currentContext()->functions()->glFinish();
        m_drawMs = m_timer.elapsed();
    }

    // Leaves the graphics device ready to be destroyed on the interface thread.
    void release()
    {
        QOpenGLContext* context = QOpenGLContext::currentContext();
        if (context && m_texture != 0)
            context->functions()->glDeleteTextures(1, &m_texture);
        m_texture = 0;
        m_control->invalidate();
        if (context) {
            context->doneCurrent();
            context->moveToThread(QCoreApplication::instance()->thread());
        }
    }

    qint64 drawMs() const { return m_drawMs; }

private:
    QQuickRenderControl* m_control;
    QQuickWindow* m_window;
    unsigned int m_texture = 0;
    QElapsedTimer m_timer;
    qint64 m_drawMs = -1;
};

// One share: its item, offscreen window, render control and thread.
struct PipelineWarmup::Share {
    QQuickItem* item = nullptr;
    QQuickRenderControl* control = nullptr;
    QQuickWindow* window = nullptr;
    QThread* thread = nullptr;
    PipelineWarmupRenderer* renderer = nullptr;

    // Lets the thread finish what it has queued (the frame comes first),
    // release its graphics device and end.
    void stop()
    {
        if (!thread || thread->isFinished())
            return;
        QMetaObject::invokeMethod(
            renderer, [renderer = renderer] { renderer->release(); }, Qt::BlockingQueuedConnection);
        thread->quit();
        thread->wait();
    }

    ~Share()
    {
        stop();
        delete thread;
        delete item;
        delete control;
        delete window;
        delete renderer;
    }
};

bool PipelineWarmup::machineHasCoresToSpare()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 && load < double(QThread::idealThreadCount());
}

PipelineWarmup::PipelineWarmup(
    QQmlEngine& engine, const QUrl& sampler, const QString& donePath, bool coresToSpare, QObject* parent)
    : QObject(parent)
    , m_donePath(donePath)
{
    // Where the windows do not draw with OpenGL, the shares would warm nothing
    // they use (and, on the offscreen platform, make hidden windows of their
    // off-screen surfaces on their threads, which only this one may make).
    if (!coresToSpare || !compat::prepareOpenGLForHelperThreads())
        return;
    QFile done(m_donePath);
    if (done.open(QIODevice::ReadOnly) && done.readAll() == doneNote())
        return;
    QQmlComponent component(&engine, sampler);
    // A sampler that does not load (a broken installation) draws nothing; an
    // errored component must not be asked for objects.
    if (!component.isReady())
        return;
    for (int part = 0; part < kShares; ++part) {
        auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties({ { u"part"_s, part } }));
        if (!item)
            break;
        auto share = std::make_shared<Share>();
        share->item = item;
        // The last share draws what our own items draw.
        if (part == kShares - 1)
            new SamplerNodes(item);
        share->control = new QQuickRenderControl;
        share->window = new QQuickWindow(share->control);
        share->window->resize(kSamplerSize, kSamplerSize);
        item->setParentItem(share->window->contentItem());
        // Laid out now: the thread reads the items as they stand.
        share->control->polishItems();
        share->thread = new QThread;
        share->thread->setObjectName(QStringLiteral("PipelineWarmup"));
        share->renderer = new PipelineWarmupRenderer(share->control, share->window);
        share->renderer->moveToThread(share->thread);
        share->control->prepareThread(share->thread);
        share->thread->start();
        QMetaObject::invokeMethod(
            share->renderer,
            [this, renderer = share->renderer] {
                if (renderer->prepare())
                    QMetaObject::invokeMethod(this, [this, renderer] { drawShare(renderer); }, Qt::QueuedConnection);
                else
                    QMetaObject::invokeMethod(this, &PipelineWarmup::shareDrawn, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        ++m_sharesDrawing;
        m_shares.append(std::move(share));
    }
}

PipelineWarmup::~PipelineWarmup()
{
    release();
}

void PipelineWarmup::drawShare(PipelineWarmupRenderer* renderer)
{
    // A share released meanwhile has nothing left to draw.
    const bool held = std::any_of(m_shares.cbegin(), m_shares.cend(),
        [renderer](const std::shared_ptr<Share>& share) { return share->renderer == renderer; });
    if (!held)
        return;
    QMetaObject::invokeMethod(renderer, [renderer] { renderer->sync(); }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(
        renderer,
        [this, renderer] {
            renderer->draw();
            QMetaObject::invokeMethod(this, &PipelineWarmup::shareDrawn, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void PipelineWarmup::shareDrawn()
{
    if (--m_sharesDrawing != 0)
        return;
    release();
    QDir().mkpath(QFileInfo(m_donePath).absolutePath());
    platform::writeFileAtomically(m_donePath, doneNote());
    emit finished();
}

void PipelineWarmup::release()
{
    qint64 slowest = -1;
    for (const std::shared_ptr<Share>& share : std::as_const(m_shares)) {
        share->stop();
        slowest = std::max(slowest, share->renderer->drawMs());
    }
    m_shares.clear();
    m_drawMs = std::max(m_drawMs, slowest);
}

} // namespace vorlane::ui
