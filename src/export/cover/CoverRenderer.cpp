/*
 * Turns the composer's inputs into a finished cover image on disk. exportCoverImage drives the
 * work: it checks the folder, has renderCoverComposition draw the QML scene through an offscreen
 * OpenGL context, picks a free name and moves a fully written temporary file onto it. The drawing
 * loads CoverComposer.qml, writes the inputs on its root, lets the event loop run and reads the
 * pixels back. Because the event loop runs inside a render, other pending events of the thread are
 * handled meanwhile. A failed render comes back as a null image plus a text.
 */
#include "export/cover/CoverRenderer.h"

#include "app/runtime/export/IntroBanner.h"
#include "app/runtime/media/files/StagingMoves.h"
#include "compat/QmlModuleLoading.h"
#include "export/cover/CoverChartImageProvider.h"
#include "export/cover/CoverLayoutModel.h"
#include "export/video_export/render/ExportReadback.h"
#include "export/video_export/render/OffscreenQuickContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <memory>

using namespace Qt::StringLiterals;

namespace vorlane::cover_export {

namespace {

constexpr int kSettleRounds = 12;
constexpr int kSettleEventsMs = 20;
constexpr int kSettleSleepMs = 3;
constexpr int kJpegQuality = 95;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Gives the scene time by the clock, without asking whether it is complete: 12 rounds of up to
// about 20 ms of events and 3 ms of sleep, so at least 36 ms and nominally at most 276 ms.
void settle()
{
    for (int round = 0; round < kSettleRounds; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kSettleEventsMs);
        QThread::msleep(kSettleSleepMs);
    }
}

// The scene offscreen: the render context first to go, then the engine that
// made the scene (the scene lives in the render window).
struct OffscreenCover {
    std::unique_ptr<QQmlEngine> engine;
    video_export::OffscreenQuickContext gl { u"Cover render"_s };
    QString sceneGraphError;
};

// Draws one frame and copies it out of the framebuffer, which ensureFramebuffer must have set up
// before. The context is made current here and given back on the way out.
QImage readCover(OffscreenCover& cover, QString* error)
{
    QString detail;
    if (!cover.gl.makeCurrent(&detail)) {
        setError(error, detail);
        return {};
    }
    QImage image;
    QByteArray bytes;
    if (cover.gl.renderFrame(nullptr, &detail) && cover.gl.readPixels(&bytes, &detail)) {
        const QSize size = cover.gl.framebuffer()->size();
        cover.gl.framebuffer()->release();
        // Rows are tightly packed at four bytes a pixel, so a width of 1920 gives a stride of 7680
        // bytes.
        if (!video_export::convertRgbaReadback(reinterpret_cast<const uchar*>(bytes.constData()),
                qsizetype(size.width()) * 4, size, false, true, &image, &detail, video_export::kOpenGlReadbackTexts))
            image = QImage();
    }
    cover.gl.doneCurrent();
    if (image.isNull())
        setError(error, detail);
    return image;
}

} // namespace

QUrl sceneImageUrl(const QString& path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QFileInfo info(trimmed);
    // A leading ':' marks a Qt resource, for which existing is enough. On disk isFile() turns away
    // folders, pipes and devices, but follows links, so a link to a regular file passes.
    if (!(trimmed.startsWith(u':') ? info.exists() : info.isFile()))
        return {};
    return runtime::introImageUrl(trimmed);
}

// The names must match properties declared by the QML root: setProperty with an unknown name only
// adds a dynamic property that the scene's bindings do not see. A null root is ignored.
void applyComposerInputs(QObject* root, QObject* layoutModel, const CoverComposerInputs& inputs, bool editable)
{
    if (root == nullptr)
        return;
    root->setProperty("coverLayout", QVariant::fromValue(layoutModel));
    root->setProperty("coverTemplate", inputs.coverTemplate);
    root->setProperty("trackOverrides", inputs.trackOverrides);
    root->setProperty("jacketImage", sceneImageUrl(inputs.jacketImage));
    root->setProperty("backgroundImage", sceneImageUrl(inputs.backgroundImage));
    root->setProperty("backgroundMode", inputs.backgroundMode);
    root->setProperty("blurEnabled", inputs.blurEnabled);
    root->setProperty("coverBgBrightness", inputs.coverBgBrightness);
    root->setProperty("cardShadowEnabled", inputs.cardShadowEnabled);
    root->setProperty("chartFrameBgEnabled", inputs.chartFrameBgEnabled);
    root->setProperty("chartFrameBgTransparency", inputs.chartFrameBgTransparency);
    root->setProperty("chartFrameBgBrightness", inputs.chartFrameBgBrightness);
    root->setProperty("chartFrameDiskDiameter", inputs.chartFrameDiskDiameter);
    root->setProperty("activeChartFrameKey", QString());
    root->setProperty("editable", editable);
}

// Draws the scene at `drawn`, which may be smaller than `size`, and brings the result to exactly
// `size` at the end. Everything made on the way belongs to `cover` or its window, so an early
// return needs no cleanup of its own.
QImage renderCoverComposition(QObject* layoutModel, const CoverComposerInputs& inputs, QSize size, QString* error)
{
    size = QSize(std::max(1, size.width()), std::max(1, size.height()));
    if (!inputs.coverTemplate.contains(u"card"_s)) {
        setError(error, u"banner template missing or invalid (no \"card\" entry)"_s);
        return {};
    }
    const bool transparent = inputs.backgroundMode == 2;

    OffscreenCover cover;
    QString detail;
    if (!cover.gl.create(QSurfaceFormat::defaultFormat(), nullptr, &detail)) {
        setError(error, detail);
        return {};
    }
    // Larger than the GPU's textures: laid out at what fits and scaled up.
    GLint maxTexture = 0;
    // The query needs a current context, so it has to stay between create and doneCurrent.
    cover.gl.context()->functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    cover.gl.doneCurrent();
    QSize drawn = size;
    // With a limit of 16384, a 20000 x 20000 cover is laid out at 16384 x 16384 and enlarged after
    // the read-back. A limit reported as 0 leaves the size alone.
    if (maxTexture > 0)
        drawn = QSize(std::min(size.width(), int(maxTexture)), std::min(size.height(), int(maxTexture)));

    QQuickWindow* window = cover.gl.window();
    // Without a connected handler Qt Quick ends the program on a scene graph error. Here the
    // message is kept and looked at after each settle().
    QObject::connect(window, &QQuickWindow::sceneGraphError, window,
        [&cover](QQuickWindow::SceneGraphError, const QString& message) { cover.sceneGraphError = message; });
    window->setColor(transparent ? QColor(Qt::transparent) : QColor(Qt::black));
    window->resize(drawn);

    cover.engine = std::make_unique<QQmlEngine>();
    compat::addProgramImportPaths(*cover.engine);
    // The provider has to be on the engine before the scene is created, since the scene may ask
    // for its images from then on. The cast gives null when the model is of another type.
    installCoverChartImageProvider(cover.engine.get(), qobject_cast<CoverLayoutModel*>(layoutModel));
    QQmlComponent component(cover.engine.get(), QUrl(u"qrc:/intro/qml/CoverComposer.qml"_s));
    if (component.isError()) {
        setError(error, u"failed to load CoverComposer.qml: %1"_s.arg(component.errorString().trimmed()));
        return {};
    }
    QObject* object = component.create(cover.engine->rootContext());
    auto* root = qobject_cast<QQuickItem*>(object);
    // The cast is null both when create() made nothing and when the root is no item; deleting a
    // null object does nothing.
    if (root == nullptr) {
        delete object;
        setError(error, u"CoverComposer.qml root is not a QQuickItem"_s);
        return {};
    }
    // The parent item puts the scene into the window's visual tree but does not own it. The
    // QObject parent does, so the scene is deleted with the window, while the engine still exists.
    root->setParentItem(window->contentItem());
    root->setParent(window->contentItem());
    root->setSize(drawn);
    applyComposerInputs(root, layoutModel, inputs, false);

    QImage image;
    // A second attempt follows only when the first read-back gave no image. Scene graph and
    // framebuffer errors end the render at once.
    for (int attempt = 0; attempt < 2 && image.isNull(); ++attempt) {
        settle();
        if (!cover.sceneGraphError.isEmpty()) {
            setError(error, cover.sceneGraphError);
            return {};
        }
        if (!cover.gl.makeCurrent(&detail) || !cover.gl.ensureFramebuffer(drawn, &detail)) {
            cover.gl.doneCurrent();
            setError(error, detail);
            return {};
        }
        // readCover makes the context current again by itself.
        cover.gl.doneCurrent();
        image = readCover(cover, &detail);
    }
    if (image.isNull()) {
        setError(error, u"grabWindow returned an empty image"_s);
        return {};
    }
    image.setDevicePixelRatio(1.0);
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// Only the part after the last dot counts, in any case. An opaque "cover.JPG" is kept and a
// transparent one becomes "cover.png"; an opaque "mix.v2" becomes "mix.v2.jpg", because an unknown
// suffix is taken as part of the name.
QString coverOutputPathForFormat(const QString& path, bool transparent)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString suffix = dot >= 0 ? name.mid(dot + 1).toLower() : QString();
    if (suffix == u"png"_s)
        return info.absoluteFilePath();
    if (suffix == u"jpg"_s || suffix == u"jpeg"_s) {
        if (!transparent)
            return info.absoluteFilePath();
        return QDir(folder).filePath(name.left(dot) + u".png"_s);
    }
    return QDir(folder).filePath(name + (transparent ? u".png"_s : u".jpg"_s));
}

QString uniqueCoverOutputPath(const QString& path)
{
    const QFileInfo info(path);
    const QString absolute = info.absoluteFilePath();
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is
    // needed to count that name as taken.
    if (!QFileInfo::exists(absolute) && !info.isSymLink())
        return absolute;
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString stem = dot >= 0 ? name.left(dot) : name;
    const QString suffix = dot >= 0 ? name.mid(dot + 1) : QString();
    const QDir folder(info.absolutePath());
    // "cover.jpg" leads to "cover(1).jpg", then "cover(2).jpg" and so on. The name is free only at
    // the moment of the check, which is why the export still moves its file in without replacing.
    for (int counter = 1;; ++counter) {
        const QString candidate = folder.filePath(stem + u'(' + QString::number(counter) + u")."_s + suffix);
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

CoverImageExportResult exportCoverImage(
    QObject* layoutModel, const CoverComposerInputs& inputs, QSize size, const QString& outputPath)
{
    CoverImageExportResult result;
    const QString trimmed = outputPath.trimmed();
    const QFileInfo info(trimmed);
    const QString folder = info.absolutePath();
    // The folder is created before the render, so an unusable path fails without the cost of
    // drawing.
    if (trimmed.isEmpty() || info.fileName().isEmpty() || !QDir().mkpath(folder)) {
        result.error = u"invalid output file: %1"_s.arg(outputPath);
        return result;
    }
    QString renderError;
    const QImage image = renderCoverComposition(layoutModel, inputs, size, &renderError);
    if (image.isNull()) {
        result.error = renderError.isEmpty() ? u"failed to render the cover"_s : renderError;
        return result;
    }
    const QString wanted = coverOutputPathForFormat(trimmed, inputs.backgroundMode == 2);
    QString chosen = uniqueCoverOutputPath(wanted);
    const bool png = QFileInfo(chosen).suffix().compare(u"png"_s, Qt::CaseInsensitive) == 0;

    // Written in full beside the final name, then moved in without replacing.
    QTemporaryFile staged(QDir(folder).filePath(u".vorlane-cover-XXXXXX"_s));
    // The temporary file lies in the target folder, so the move stays within one file system. The
    // flush brings write errors to light before the file gets its final name.
    const bool written = staged.open() && image.save(&staged, png ? "PNG" : "JPEG", png ? -1 : kJpegQuality)
        && staged.flush();
    if (!written) {
        result.error = u"failed to write image: %1"_s.arg(chosen);
        return result;
    }
    // QTemporaryFile creates files for the owner alone; this lets the group and others read the
    // finished cover.
    staged.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    staged.close();
    int failure = media::renameWithoutReplacing(staged.fileName(), chosen);
    // EEXIST means that the name was taken after it was chosen. Each retry starts again from
    // `wanted`, so it yields "cover(2).jpg" and not "cover(1)(1).jpg". Another error ends the loop
    // at once.
    for (int attempt = 0; failure == EEXIST && attempt < 64; ++attempt) {
        chosen = uniqueCoverOutputPath(wanted);
        failure = media::renameWithoutReplacing(staged.fileName(), chosen);
    }
    if (failure != 0) {
        result.error = u"failed to write image: %1"_s.arg(chosen);
        return result;
    }
    // Up to here each return lets QTemporaryFile delete the staged file. After the move there is
    // nothing left to remove under the temporary name.
    staged.setAutoRemove(false);
    result.ok = true;
    result.path = chosen;
    return result;
}

} // namespace vorlane::cover_export
