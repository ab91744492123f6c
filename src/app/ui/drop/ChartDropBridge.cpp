/*
 * Watches a window's events and turns a drop of a single chart or audio file into a call of the
 * drop handler. While a file is dragged over the window, the drag state follows it; a drop then
 * sets the busy state until the handler reports back through complete(). Drop id and epoch
 * identify the running drop, so that late or repeated answers are ignored. Shutting down is final:
 * it removes the event filter, ends a running drop and lets go of the handler and observer.
 */
#include "app/ui/drop/ChartDropBridge.h"

#include "app/runtime/document/DocumentFileFlow.h"
#include "app/services/workspace/ChartFolderLayout.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

// Linux names are case-sensitive: only Windows and macOS fold case when they
// compare two dropped paths.
constexpr Qt::CaseSensitivity kPathCase =
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

} // namespace

// A folder named like a track is refused by isFile(). The suffix is lower-cased before the lookup,
// so Song.MP3 is looked up as mp3.
bool isSupportedAudioFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && trackAudioSuffixes().contains(info.suffix().toLower());
}

ChartDropBridge::ChartDropBridge(
    QObject* window, Prepare prepare, DropHandler dropHandler, CompletionObserver observer, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_prepare(std::move(prepare))
    , m_dropHandler(std::move(dropHandler))
    , m_observer(std::move(observer))
{
    // Lets the result type be carried by queued signal connections.
    qRegisterMetaType<ChartDropResult>();
    m_dragEndTimer.setSingleShot(true);
    m_dragEndTimer.setInterval(dragEndDelayMs);
    // A drag's end takes effect only after the delay. An acceptable drag event within that time
    // stops the timer, so a brief leave does not make the state flicker.
    connect(&m_dragEndTimer, &QTimer::timeout, this, [this] { setDragState(false, {}); });
    if (m_prepare)
        m_prepare();
    if (m_window)
        m_window->installEventFilter(this);
}

ChartDropBridge::~ChartDropBridge()
{
    shutdown();
}

// True only for one accepted chart document; an accepted audio file gives false.
bool ChartDropBridge::chartDocumentDrag() const
{
    return m_acceptedPaths.size() == 1 && runtime::isChartDocumentFile(m_acceptedPaths.constFirst());
}

// Yields one path or none. Remote and unsupported entries are skipped without counting, so a chart
// dropped with a text file still passes, and so does the same file listed twice. Two different
// supported files give an empty list.
QStringList ChartDropBridge::acceptedPathsOf(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    QStringList paths;
    const QList<QUrl> urls = mime->urls();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString candidate = QFileInfo(url.toLocalFile()).absoluteFilePath();
        if (!runtime::isChartDocumentFile(candidate) && !isSupportedAudioFile(candidate))
            continue;
        if (!paths.contains(candidate, kPathCase))
            paths.append(candidate);
    }
    return paths.size() == 1 ? paths : QStringList();
}

// Both members are set before either signal goes out, so a slot reading them sees the new pair,
// and unchanged values emit nothing.
void ChartDropBridge::setDragState(bool active, const QStringList& paths)
{
    const bool activeChanged = m_dragActive != active;
    const bool pathsChanged = m_acceptedPaths != paths;
    m_dragActive = active;
    m_acceptedPaths = paths;
    if (pathsChanged)
        emit acceptedPathsChanged();
    if (activeChanged)
        emit dragActiveChanged();
}

// Returning true consumes the event; false lets the window handle it as usual, which is how
// unsupported drags and mouse presses pass through.
bool ChartDropBridge::eventFilter(QObject* watched, QEvent* event)
{
    if (m_shutDown || !m_window || watched != m_window || !event)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QStringList paths = acceptedPathsOf(drag->mimeData());
        if (paths.isEmpty()) {
            m_dragEndTimer.start();
            return false;
        }
        m_dragEndTimer.stop();
        setDragState(true, paths);
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        m_dragEndTimer.start();
        return false;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = acceptedPathsOf(drop->mimeData());
        if (paths.isEmpty()) {
            m_dragEndTimer.start();
            return false;
        }
        // Consumed but ignored: the drag source learns that the drop was not taken, and the window
        // does not get to handle it.
        if (m_busy) {
            setDragState(false, {});
            emit dropBusy();
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        submitDrop(paths);
        return true;
    }
    case QEvent::MouseButtonPress:
        releaseEditorFocus(event);
        return false;
    default:
        return QObject::eventFilter(watched, event);
    }
}

// Takes the focus from the active item when the press lands outside it, provided the window says
// that the source editor is focused and no overlay holds it.
void ChartDropBridge::releaseEditorFocus(QEvent* event)
{
    auto* window = qobject_cast<QQuickWindow*>(m_window.data());
    if (!window || !window->property("sourceEditorFocused").toBool()
        || window->property("sourceEditorOverlayHeld").toBool())
        return;
    QQuickItem* item = window->activeFocusItem();
    if (!item)
        return;
    // The cast relies on eventFilter calling this for MouseButtonPress alone.
    const auto* press = static_cast<QMouseEvent*>(event);
    // contains() expects the item's own coordinates, hence the mapping from the scene position.
    if (!item->contains(item->mapFromScene(press->scenePosition())))
        item->setFocus(false);
}

void ChartDropBridge::submitDrop(const QStringList& paths)
{
    m_dragEndTimer.stop();
    setDragState(false, {});
    // Tested here as well as in eventFilter, so that one drop at a time holds for a direct call
    // too.
    if (m_busy) {
        emit dropBusy();
        return;
    }
    m_busy = true;
    emit busyChanged();
    const quint64 dropId = ++m_dropCounter;
    m_activeDropId = dropId;
    const quint64 epoch = m_epoch;
    if (m_dropHandler) {
        // The handler may answer after the bridge has been destroyed; the guarded pointer is then
        // null and the answer is dropped.
        const QPointer<ChartDropBridge> self(this);
        m_dropHandler(paths, dropId, epoch, [self, dropId, epoch](const ChartDropResult& result) {
            if (self)
                self->complete(dropId, epoch, result);
        });
        return;
    }
    // Without a handler the drop is completed at once with a fixed result, so the busy state does
    // not stay set.
    ChartDropResult result;
    result.dropId = dropId;
    result.epoch = epoch;
    result.flagA = true;
    result.flagB = true;
    result.valueB = 1;
    complete(dropId, epoch, result);
}

void ChartDropBridge::complete(quint64 dropId, quint64 epoch, const ChartDropResult& result)
{
    // Accepts only the answer to the running drop. A second answer finds m_busy false, or another
    // id if a new drop has begun.
    if (m_shutDown || !m_busy || m_activeDropId != dropId || m_epoch != epoch)
        return;
    // Reset before the signals and the observer, so that whoever reacts to them can submit the
    // next drop.
    m_busy = false;
    m_activeDropId = 0;
    emit busyChanged();
    if (m_observer)
        m_observer(result);
    emit dropCompleted(result);
}

// Also called by the destructor, hence harmless to repeat. The flag is set before any signal is
// emitted, so a slot that calls back in returns at once.
void ChartDropBridge::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // Answers still carrying the earlier epoch no longer match in complete().
    ++m_epoch;
    m_dragEndTimer.stop();
    if (m_window)
        m_window->removeEventFilter(this);
    setDragState(false, {});
    // A drop cut short here announces the end of the busy state but no dropCompleted.
    if (m_busy) {
        m_busy = false;
        m_activeDropId = 0;
        emit busyChanged();
    }
    // Clearing the callbacks releases whatever they captured.
    m_dropHandler = nullptr;
    m_observer = nullptr;
}

} // namespace vorlane::ui
