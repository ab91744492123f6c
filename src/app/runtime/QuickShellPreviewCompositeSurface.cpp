/*
 * Loads a QML scene into a QQuickView of its own and mirrors the runtime and the media host onto
 * the scene's root item. The setters may be called before the QML is ready: they store the value
 * and call pushProperties, which does nothing until bindRoot has found the root.
 */
#include "app/runtime/QuickShellPreviewCompositeSurface.h"

#include "app/entry/binding/WindowGraphicsBinding.h"
#include "common/WindowVisibilityObserver.h"
#include "compat/QmlModuleLoading.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickView>
#include <QSurfaceFormat>

QUrl QuickShellPreviewCompositeSurface::defaultSource()
{
    return QUrl(QStringLiteral("qrc:/preview/runtime/qml/PreviewSurface.qml"));
}

QuickShellPreviewCompositeSurface::QuickShellPreviewCompositeSurface(QObject* parent, const QUrl& source)
    : QObject(parent)
    , m_view(new QQuickView())
{
    const QString surfaceName = QStringLiteral("quick_shell_preview_composite");
    vorlane::app::entry::applyGpuPolicyToWindow(m_view, surfaceName, true);
    vorlane::app::entry::scheduleGpuAdapterProbe(m_view, surfaceName);

    QSurfaceFormat format = m_view->format();
    // An alpha size of 0 asks for a window without transparency.
    format.setAlphaBufferSize(0);
    m_view->setFormat(format);
    m_view->setColor(QColor(QStringLiteral("#000000")));
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);

    vorlane::app::window_diag::installWindowVisibilityObserver(m_view, QStringLiteral("preview_composite"));
    vorlane::app::window_diag::logGraphicsPersistence(QStringLiteral("preview_composite"), true, true);

    connect(m_view, &QQuickView::statusChanged, this, [this](QQuickView::Status status) {
        if (status == QQuickView::Ready)
            bindRoot();
    });
    // The surface imports the program's own modules, as the main window does.
    vorlane::compat::addProgramImportPaths(*m_view->engine());
    // A local source can be ready as soon as setSource returns. bindRoot may then run twice, which
    // just pushes the same values again.
    m_view->setSource(source);
    if (m_view->status() == QQuickView::Ready)
        bindRoot();
}

QuickShellPreviewCompositeSurface::~QuickShellPreviewCompositeSurface()
{
    // The view was made without a parent, so it is deleted by hand.
    delete m_view;
    m_view = nullptr;
    m_rootItem.clear();
    m_mediaHost.clear();
    m_runtime.clear();
}

void QuickShellPreviewCompositeSurface::setRuntime(QObject* runtime)
{
    // A destroyed runtime reads as null here, so passing nullptr after its death counts as no
    // change.
    if (m_runtime.data() == runtime)
        return;
    m_runtime = runtime;
    pushProperties();
}

void QuickShellPreviewCompositeSurface::setMediaHost(QObject* mediaHost)
{
    if (m_mediaHost.data() == mediaHost)
        return;
    m_mediaHost = mediaHost;
    pushProperties();
}

void QuickShellPreviewCompositeSurface::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    pushProperties();
}

void QuickShellPreviewCompositeSurface::bindRoot()
{
    if (m_view == nullptr || m_view->status() != QQuickView::Ready)
        return;
    m_rootItem = m_view->rootObject();
    pushProperties();
}

void QuickShellPreviewCompositeSurface::pushProperties()
{
    if (!m_rootItem)
        return;
    // While inactive the root receives null for both, which also makes it let go of objects it was
    // given earlier.
    QObject* runtime = m_active && m_runtime ? m_runtime.data() : nullptr;
    QObject* mediaHost = m_active && m_mediaHost ? m_mediaHost.data() : nullptr;
    m_rootItem->setProperty("runtime", QVariant::fromValue(runtime));
    m_rootItem->setProperty("mediaHost", QVariant::fromValue(mediaHost));
}
