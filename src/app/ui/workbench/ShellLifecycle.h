#pragma once

#include <QObject>
#include <QString>

namespace vorlane {
class EditorPageRouter;
}

namespace vorlane::ui {

// Decides whether the main window may close. The window refuses its first close
// and calls requestClose; the document session answers (at once, or after asking
// the user) through closeDecided; on approval the window closes again and calls
// notifyRootCloseAccepted, which starts the orderly shutdown. GUI thread only.
class ShellLifecycle : public QObject {
    Q_OBJECT
public:
    // `routerSlot` is the service container's slot, read at every use (null: no router).
    explicit ShellLifecycle(EditorPageRouter* const* routerSlot, QObject* parent = nullptr);

    Q_INVOKABLE void requestClose();
    Q_INVOKABLE void notifyRootCloseAccepted(const QString& source);

    bool asking() const { return m_asking; }

signals:
    // A question is open; the window should come forward so the user sees it.
    void closeConfirmationRequested();
    void closeDecided(bool accepted);
    void rootCloseAccepted(const QString& source);

private:
    EditorPageRouter* const* m_routerSlot;
    bool m_asking = false;
};

} // namespace vorlane::ui
