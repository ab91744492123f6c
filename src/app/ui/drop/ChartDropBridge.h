#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QMimeData;

namespace vorlane::ui {

// What one drop came to; the bridge passes it on unread.
struct ChartDropResult {
    quint64 dropId = 0;
    quint64 epoch = 0;
    bool flagA = false;
    bool flagB = false;
    bool flagC = false;
    qint32 valueA = 0;
    qint32 valueB = 0;
    QString message;
};

// An existing regular file with one of the track audio suffixes (any letter case).
bool isSupportedAudioFile(const QString& path);

// Watches the main window's drag-and-drop events, accepts a drag of exactly one
// chart text or audio file, publishes the drag state for the drop hint and hands
// an accepted drop to the drop handler, keeping at most one drop in progress.
// Also takes focus away from the source editor when the user presses outside it.
// GUI thread only.
class ChartDropBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dragActive READ dragActive NOTIFY dragActiveChanged)
    Q_PROPERTY(bool chartDocumentDrag READ chartDocumentDrag NOTIFY acceptedPathsChanged)
    Q_PROPERTY(QStringList acceptedPaths READ acceptedPaths NOTIFY acceptedPathsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    using Completion = std::function<void(const ChartDropResult& result)>;
    using Prepare = std::function<void()>;
    // Called with exactly one path; must call the completion once, now or later, on the GUI thread.
    using DropHandler = std::function<void(const QStringList& paths, quint64 dropId, quint64 epoch, Completion done)>;
    using CompletionObserver = std::function<void(const ChartDropResult& result)>;

    static constexpr int dragEndDelayMs = 160;

    ChartDropBridge(QObject* window, Prepare prepare, DropHandler dropHandler, CompletionObserver observer,
        QObject* parent = nullptr);
    ~ChartDropBridge() override;

    bool dragActive() const { return m_dragActive; }
    bool chartDocumentDrag() const;
    QStringList acceptedPaths() const { return m_acceptedPaths; }
    bool busy() const { return m_busy; }

    // Detaches from the window; later completions have no effect.
    void shutdown();

    // The one path of the mime data's local files that a drop would take, or none.
    static QStringList acceptedPathsOf(const QMimeData* mime);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void dragActiveChanged();
    void acceptedPathsChanged();
    void busyChanged();
    void dropBusy();
    void dropCompleted(const vorlane::ui::ChartDropResult& result);

private:
    void setDragState(bool active, const QStringList& paths);
    void submitDrop(const QStringList& paths);
    void complete(quint64 dropId, quint64 epoch, const ChartDropResult& result);
    void releaseEditorFocus(QEvent* event);

    QPointer<QObject> m_window;
    Prepare m_prepare;
    DropHandler m_dropHandler;
    CompletionObserver m_observer;
    QTimer m_dragEndTimer;
    QStringList m_acceptedPaths;
    quint64 m_dropCounter = 0;
    quint64 m_activeDropId = 0;
    quint64 m_epoch = 1;
    bool m_dragActive = false;
    bool m_busy = false;
    bool m_shutDown = false;
};

} // namespace vorlane::ui

Q_DECLARE_METATYPE(vorlane::ui::ChartDropResult)
