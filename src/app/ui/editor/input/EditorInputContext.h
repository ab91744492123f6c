#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

class QKeyEvent;

namespace vorlane::ui {

// Tells the workbench's QML which text field the edit commands act on and when
// workbench commands may run, and routes input: a press outside a focused text
// field ends its editing, and printable typing that reaches the window's content
// item while no field takes it lands in the chart editor (`typingTarget`, any
// item with a "readonly" property). QML items steer it with the boolean
// properties "preservesEditTarget", "reservesPlainSpace", "blocksWorkbenchShortcuts"
// and "chartEditorInput" on themselves or an ancestor. GUI thread only.
class EditorInputContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QQuickItem* typingTarget READ typingTarget WRITE setTypingTarget NOTIFY typingTargetChanged)
    Q_PROPERTY(bool workbenchCommandsAllowed READ workbenchCommandsAllowed NOTIFY contextChanged)
    Q_PROPERTY(QObject* textInput READ textInput NOTIFY contextChanged)
    Q_PROPERTY(bool modalBlocked READ modalBlocked NOTIFY contextChanged)
    Q_PROPERTY(bool editingCommandsAllowed READ editingCommandsAllowed NOTIFY contextChanged)
    Q_PROPERTY(bool nonTextCommandsAllowed READ nonTextCommandsAllowed NOTIFY contextChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY contextChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY contextChanged)
    Q_PROPERTY(bool canCut READ canCut NOTIFY contextChanged)
    Q_PROPERTY(bool canCopy READ canCopy NOTIFY contextChanged)
    Q_PROPERTY(bool canPaste READ canPaste NOTIFY contextChanged)
    Q_PROPERTY(bool canSelectAll READ canSelectAll NOTIFY contextChanged)

public:
    explicit EditorInputContext(QObject* parent = nullptr);
    ~EditorInputContext() override;

    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);
    QQuickItem* typingTarget() const { return m_typingTarget; }
    void setTypingTarget(QQuickItem* item);

    bool workbenchCommandsAllowed() const;
    QObject* textInput() const { return m_textInput; }
    bool modalBlocked() const { return m_modalBlocked; }
    bool editingCommandsAllowed() const;
    bool nonTextCommandsAllowed() const;
    bool canUndo() const { return canPerformEdit(QStringLiteral("undo")); }
    bool canRedo() const { return canPerformEdit(QStringLiteral("redo")); }
    bool canCut() const { return canPerformEdit(QStringLiteral("cut")); }
    bool canCopy() const { return canPerformEdit(QStringLiteral("copy")); }
    bool canPaste() const { return canPerformEdit(QStringLiteral("paste")); }
    bool canSelectAll() const { return canPerformEdit(QStringLiteral("selectAll")); }

    // Commits the input method and the first commitPendingEdit() from the focused
    // item up to `editorPane`, when the focus lies inside the pane.
    Q_INVOKABLE void commitPendingEdits(QQuickItem* editorPane);
    // Runs one of "undo", "redo", "cut", "copy", "paste", "selectAll" on the text
    // field when it is allowed there; false otherwise.
    Q_INVOKABLE bool performEdit(const QString& operation);

    // True when the object or an ancestor (object or visual parents) has a
    // property `name` that reads true.
    static bool hasInheritedFlag(const QObject* object, const char* name);
    // True when a visible item under `scenePoint` in the subtree of `item` (or the
    // object parent of such an item) reads "preservesEditTarget" true.
    static bool preservesEditTargetAt(const QQuickItem* item, const QPointF& scenePoint);

public slots:
    void refresh();

signals:
    void windowChanged();
    void typingTargetChanged();
    void contextChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool canPerformEdit(const QString& operation) const;
    bool redirectTyping(QKeyEvent* event);
    void reconnectRefreshSignals(
        QObject* source, const QList<QByteArray>& signatures, QList<QMetaObject::Connection>& connections);

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_typingTarget;
    QPointer<QObject> m_textInput;
    QPointer<QObject> m_focusItem;
    QMetaObject::Connection m_windowConnection;
    QList<QMetaObject::Connection> m_textInputConnections;
    QList<QMetaObject::Connection> m_focusItemConnections;
    bool m_modalBlocked = false;
    bool m_composing = false;
};

} // namespace vorlane::ui
