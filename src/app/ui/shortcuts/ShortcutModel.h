#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

namespace vorlane {
class ShortcutRegistry;
}

namespace vorlane::ui {

// What QML reads and edits of the keyboard and wheel shortcuts, over the shortcut
// registry: portable and native texts, the collision rule, the keys reserved for
// the file and edit commands, and rebinding that releases every binding it
// overlaps. `revision` grows after each change so bindings that read it
// re-evaluate. GUI thread only.
class ShortcutModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(qulonglong revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(bool captureActive READ captureActive WRITE setCaptureActive NOTIFY captureActiveChanged)
    // The last write of the user's shortcuts file failed; the bindings stay in force.
    Q_PROPERTY(bool lastSaveFailed READ lastSaveFailed NOTIFY saveFinished)

public:
    // Over the process-wide registry.
    explicit ShortcutModel(QObject* parent = nullptr);
    ShortcutModel(ShortcutRegistry& registry, QObject* parent = nullptr);

    qulonglong revision() const { return m_revision; }
    bool captureActive() const { return m_captureActive; }
    void setCaptureActive(bool active);
    bool lastSaveFailed() const;

    Q_INVOKABLE QString sequence(const QString& id, const QString& fallback = QString()) const;
    Q_INVOKABLE QString gestureText(const QString& id, const QString& fallback = QString()) const;
    // True when another editable action's binding collides with this one's.
    Q_INVOKABLE bool overlapsOtherShortcut(const QString& id) const;
    // The translation id of the command that keeps the key, or empty.
    Q_INVOKABLE QString reservedShortcutOwner(const QString& shortcutText) const;
    Q_INVOKABLE QString displayText(const QString& id, const QString& fallback = QString()) const;
    Q_INVOKABLE QString nativeText(const QString& shortcutText) const;
    Q_INVOKABLE QString standardDisplayText(int standardKey) const;
    Q_INVOKABLE void reload();
    Q_INVOKABLE QVariantList editableShortcuts() const;
    // False for a reserved key and for what the registry refuses.
    Q_INVOKABLE bool setShortcutText(const QString& id, const QString& shortcutText);
    Q_INVOKABLE void resetShortcut(const QString& id);
    Q_INVOKABLE void resetAllShortcuts();
    // One chord in portable text; the keypad and group-switch bits are dropped.
    Q_INVOKABLE QString shortcutTextForKeyEvent(int key, int modifiers) const;

    // Two bindings collide: equal wheel gestures, or key sequences of which one
    // begins the other (a sequence collides with itself).
    static bool shortcutsOverlap(const QString& a, const QString& b);

signals:
    void revisionChanged();
    void captureActiveChanged();
    void saveFinished(bool ok);

private:
    void releaseConflictingShortcuts(const QString& id);
    void bumpRevision();

    ShortcutRegistry* m_registry;
    qulonglong m_revision = 1;
    bool m_captureActive = false;
};

} // namespace vorlane::ui
