/*
 * Tracks which item holds keyboard focus and derives from it whether shortcuts, editing commands
 * and redirected typing may run. Focus changes, window changes and a few property signals lead to
 * refresh(), which recomputes the cached modal, composing and text-field state and then emits
 * contextChanged(). The permission queries combine that cached state with properties read live. An
 * application-wide event filter uses the same state to drop text focus on outside clicks and to
 * pass unclaimed key presses to the typing target.
 */
#include "app/ui/editor/input/EditorInputContext.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace vorlane::ui {

namespace {

bool isTextField(const QObject* object)
{
    // Matching by class name also covers derived types, so a Controls TextField counts as a
    // QQuickTextInput.
    return object && (object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit"));
}

bool readsTrue(const QObject* object, const char* name)
{
    // A property the object lacks gives an invalid QVariant, which reads as false, so callers can
    // probe any object.
    return object && object->property(name).toBool();
}

bool objectChainHasFlag(const QObject* object, const char* name)
{
    for (const QObject* o = object; o; o = o->parent()) {
        if (readsTrue(o, name))
            return true;
    }
    return false;
}

bool declaresMethod(const QObject* object, const char* signature)
{
    // The signature needs its parentheses, as in "commitPendingEdit()"; inherited methods are
    // found too.
    return object && object->metaObject()->indexOfMethod(signature) >= 0;
}

} // namespace

EditorInputContext::EditorInputContext(QObject* parent)
    : QObject(parent)
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::focusObjectChanged, this, &EditorInputContext::refresh);
        connect(app, &QGuiApplication::focusWindowChanged, this, &EditorInputContext::refresh);
        app->installEventFilter(this);
    }
}

EditorInputContext::~EditorInputContext() = default;

void EditorInputContext::setWindow(QQuickWindow* window)
{
    if (window == m_window)
        return;
    disconnect(m_windowConnection);
    m_window = window;
    if (window)
        m_windowConnection = connect(window, &QQuickWindow::activeFocusItemChanged, this, &EditorInputContext::refresh);
    emit windowChanged();
    refresh();
}

void EditorInputContext::setTypingTarget(QQuickItem* item)
{
    if (item == m_typingTarget)
        return;
    m_typingTarget = item;
    emit typingTargetChanged();
}

// An item's QObject parent and its visual parent can differ, so each visual ancestor has its own
// QObject parent chain searched. A flag set on either kind of ancestor is found.
bool EditorInputContext::hasInheritedFlag(const QObject* object, const char* name)
{
    if (!object)
        return false;
    if (objectChainHasFlag(object, name))
        return true;
    if (const auto* item = qobject_cast<const QQuickItem*>(object)) {
        for (const QQuickItem* visual = item; visual; visual = visual->parentItem()) {
            if (objectChainHasFlag(visual, name))
                return true;
        }
    }
    return false;
}

bool EditorInputContext::preservesEditTargetAt(const QQuickItem* item, const QPointF& scenePoint)
{
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return false;
    // The flag also counts on the QObject parent, so an inner item can answer for the control that
    // owns it. Children are searched even when this item misses the point, since they may extend
    // beyond its bounds.
    if (item->contains(item->mapFromScene(scenePoint))
        && (readsTrue(item, "preservesEditTarget") || readsTrue(item->parent(), "preservesEditTarget")))
        return true;
    const QList<QQuickItem*> children = item->childItems();
    for (const QQuickItem* child : children) {
        if (preservesEditTargetAt(child, scenePoint))
            return true;
    }
    return false;
}

// Replaces the connections held in the list, so one list serves one source at a time; a null
// source only clears it. Signals are looked up by signature at run time, and those the source's
// type does not declare are skipped.
void EditorInputContext::reconnectRefreshSignals(
    QObject* source, const QList<QByteArray>& signatures, QList<QMetaObject::Connection>& connections)
{
    for (const QMetaObject::Connection& connection : std::as_const(connections))
        disconnect(connection);
    connections.clear();
    if (!source)
        return;
    const QMetaObject* meta = source->metaObject();
    const QMetaMethod refreshSlot = metaObject()->method(metaObject()->indexOfSlot("refresh()"));
    for (const QByteArray& signature : signatures) {
        const int index = meta->indexOfSignal(signature.constData());
        if (index < 0)
            continue;
        connections.append(connect(source, meta->method(index), this, refreshSlot));
    }
    // Queued, so refresh() runs from the event loop after the destructor has finished, not against
    // a half-destroyed object.
    connections.append(connect(source, &QObject::destroyed, this, &EditorInputContext::refresh, Qt::QueuedConnection));
}

void EditorInputContext::refresh()
{
    QQuickWindow* focusWindow = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
    // With no Quick window focused, as when the application is in the background, the main
    // window's own focus item stands in, and the window test below then does not block.
    if (!focusWindow)
        focusWindow = m_window;
    QQuickItem* focusItem = focusWindow ? focusWindow->activeFocusItem() : nullptr;

    if (focusItem != m_focusItem) {
        m_focusItem = focusItem;
        reconnectRefreshSignals(focusItem,
            { QByteArrayLiteral("inputMethodComposingChanged()"), QByteArrayLiteral("imeComposingChanged()") },
            m_focusItemConnections);
    }

    // The order matters: a modal window or a blocking flag wins even inside the main window. After
    // that, another focused window blocks unless it is the detached preview.
    if (QGuiApplication::modalWindow() || hasInheritedFlag(focusItem, "blocksWorkbenchShortcuts"))
        m_modalBlocked = true;
    else if (!focusWindow || focusWindow == m_window)
        m_modalBlocked = false;
    else
        m_modalBlocked = focusWindow->objectName() != QLatin1String("detachedPreviewWindow");

    m_composing = focusItem && (readsTrue(focusItem, "inputMethodComposing") || readsTrue(focusItem, "imeComposing"));

    // While focus sits on an item that preserves the edit target, the previous m_textInput is
    // kept, so a button flagged this way can still act on the field the user just left.
    if (!hasInheritedFlag(focusItem, "preservesEditTarget")) {
        QObject* candidate
            = isTextField(focusItem) && !hasInheritedFlag(focusItem, "chartEditorInput") ? focusItem : nullptr;
        if (candidate != m_textInput) {
            m_textInput = candidate;
            reconnectRefreshSignals(candidate,
                { QByteArrayLiteral("textChanged()"), QByteArrayLiteral("selectionChanged()"),
                    QByteArrayLiteral("selectionStartChanged()"), QByteArrayLiteral("selectionEndChanged()"),
                    QByteArrayLiteral("readOnlyChanged()"), QByteArrayLiteral("canUndoChanged()"),
                    QByteArrayLiteral("canRedoChanged()"), QByteArrayLiteral("canPasteChanged()"),
                    QByteArrayLiteral("echoModeChanged()"), QByteArrayLiteral("enabledChanged()") },
                m_textInputConnections);
        }
    }
    emit contextChanged();
}

bool EditorInputContext::workbenchCommandsAllowed() const
{
    return m_window && !m_modalBlocked && !m_composing && !m_textInput;
}

// Unlike workbench commands, these stay allowed while a text field is held, because that field is
// what they act on.
bool EditorInputContext::editingCommandsAllowed() const
{
    return !m_modalBlocked && !m_composing;
}

// m_textInput leaves out chart editor inputs, so the focus item is tested again here to keep plain
// keys away from them.
bool EditorInputContext::nonTextCommandsAllowed() const
{
    return workbenchCommandsAllowed() && !isTextField(m_focusItem)
        && !hasInheritedFlag(m_focusItem, "reservesPlainSpace")
        && !hasInheritedFlag(m_focusItem, "preservesEditTarget");
}

bool EditorInputContext::canPerformEdit(const QString& operation) const
{
    const QObject* field = m_textInput;
    if (!field)
        return false;
    if (!field->property("enabled").toBool())
        return false;
    const bool readOnly = field->property("readOnly").toBool();
    // A caret without a selection has equal ends, for example 5 and 5, which rules out cut and
    // copy.
    const bool noSelection = field->property("selectionStart") == field->property("selectionEnd");
    const QVariant echoMode = field->property("echoMode");
    // Zero is the normal echo mode. A field without the property gives an invalid value and counts
    // as unmasked, while a password field refuses cut and copy.
    const bool masked = echoMode.isValid() && echoMode.toInt() != 0;
    if (operation == QLatin1String("undo"))
        return !readOnly && field->property("canUndo").toBool();
    if (operation == QLatin1String("redo"))
        return !readOnly && field->property("canRedo").toBool();
    if (operation == QLatin1String("cut"))
        return !readOnly && !masked && !noSelection;
    if (operation == QLatin1String("copy"))
        return !masked && !noSelection;
    if (operation == QLatin1String("paste"))
        return !readOnly && field->property("canPaste").toBool();
    if (operation == QLatin1String("selectAll"))
        return !field->property("text").toString().isEmpty();
    return false;
}

bool EditorInputContext::performEdit(const QString& operation)
{
    // Only a name accepted above can reach the field's methods.
    if (!canPerformEdit(operation))
        return false;
    // The operation name doubles as the method name, so "selectAll" calls the field's selectAll().
    // The result is false if the call cannot be made.
    return QMetaObject::invokeMethod(m_textInput, operation.toUtf8().constData(), Qt::DirectConnection);
}

void EditorInputContext::commitPendingEdits(QQuickItem* editorPane)
{
    if (!m_window || !editorPane)
        return;
    // Committing the input method can run handlers that delete the item; the QPointer then turns
    // null and the loop below does not start.
    const QPointer<QQuickItem> focused = m_window->activeFocusItem();
    if (!focused || (focused != editorPane && !editorPane->isAncestorOf(focused)))
        return;
    QGuiApplication::inputMethod()->commit();
    // Walks outward from the focus item and stops at the nearest one that can commit. The pane
    // itself is asked last, and nothing above it is reached.
    for (QQuickItem* item = focused; item; item = item->parentItem()) {
        if (declaresMethod(item, "commitPendingEdit()")) {
            QMetaObject::invokeMethod(item, "commitPendingEdit", Qt::DirectConnection);
            break;
        }
        if (item == editorPane)
            break;
    }
}

bool EditorInputContext::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* window = qobject_cast<QQuickWindow*>(watched);
        if (!window)
            break;
        QQuickItem* item = window->activeFocusItem();
        if (!isTextField(item) || hasInheritedFlag(item, "chartEditorInput"))
            break;
        const QPointF scenePoint = static_cast<QMouseEvent*>(event)->scenePosition();
        if (!item->contains(item->mapFromScene(scenePoint))
            && !preservesEditTargetAt(window->contentItem(), scenePoint)) {
            // Composed text is committed while the field still has focus, so that it lands there.
            // The press itself is not consumed and goes on to whatever was clicked.
            QGuiApplication::inputMethod()->commit();
            item->setFocus(false);
        }
        break;
    }
    case QEvent::KeyPress:
        // The content item is the root of the scene, so a key gets here from a focused descendant
        // only after the items on the way have left it unaccepted.
        if (m_window && watched == m_window->contentItem())
            return redirectTyping(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::InputMethod:
        // The filter runs before the receiver handles the event, so the composing state is read on
        // the next event loop pass, once it has been updated.
        QTimer::singleShot(0, this, &EditorInputContext::refresh);
        break;
    default:
        break;
    }
    return false;
}

// Returns true only when the key was handed to the typing target; any false leaves normal delivery
// to continue.
bool EditorInputContext::redirectTyping(QKeyEvent* event)
{
    QQuickItem* target = m_typingTarget;
    if (!target || target->window() != m_window)
        return false;
    if (!target->isVisible() || !target->isEnabled() || target->property("readonly").toBool())
        return false;
    if (!workbenchCommandsAllowed())
        return false;
    QQuickItem* focused = m_window->activeFocusItem();
    for (const QQuickItem* item = focused; item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem"))
            return false;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Backspace is let through by key because its text is not printable. Other keys need printable
    // text: "a" passes, Return does not. The empty check is needed because all_of is true for an
    // empty string.
    if (event->key() != Qt::Key_Backspace) {
        const QString text = event->text();
        if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); }))
            return false;
    }
    // Focus already inside the target means it has had its chance at this key, and sending it
    // again could apply it twice.
    if (focused && (focused == target || target->isAncestorOf(focused)))
        return false;
    if (declaresMethod(target, "continueAtFollowCaret()"))
        QMetaObject::invokeMethod(target, "continueAtFollowCaret", Qt::DirectConnection);
    target->forceActiveFocus(Qt::OtherFocusReason);
    if (!target->hasActiveFocus())
        return false;
    const std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(target, copy.get());
    event->accept();
    return true;
}

} // namespace vorlane::ui
