#pragma once

#include "app/services/sync/EditorFollowState.h"

#include <QChar>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace vorlane {

// Meeting point of the chart-text editor and the playback/preview side. It knows
// which difficulty and revision the visible editor shows, carries numbered
// navigation requests to the editor, publishes caret, pointer, seek, anchor and
// export events only while they refer to what the editor shows, holds the follow
// state and queues touch-pad authoring requests.
//
// No signal leaves inside the call that caused it: every emission is posted to
// the controller's thread and re-checks readiness when it runs. GUI thread only.
class EditorSyncController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool followActive READ followActive NOTIFY followChanged)
    Q_PROPERTY(int followDifficultyId READ followDifficultyId NOTIFY followChanged)
    Q_PROPERTY(qulonglong followRevision READ followRevision NOTIFY followChanged)
    Q_PROPERTY(int followStart READ followStart NOTIFY followChanged)
    Q_PROPERTY(int followEnd READ followEnd NOTIFY followChanged)
    Q_PROPERTY(int followCaret READ followCaret NOTIFY followChanged)
    Q_PROPERTY(bool followReveal READ followReveal NOTIFY followChanged)
    Q_PROPERTY(bool followPlaybackActive READ followPlaybackActive NOTIFY followChanged)

public:
    explicit EditorSyncController(QObject* parent = nullptr);
    ~EditorSyncController() override;

    bool followActive() const { return m_follow.active; }
    int followDifficultyId() const { return m_follow.difficultyId; }
    qulonglong followRevision() const { return m_follow.revision; }
    int followStart() const { return m_follow.start; }
    int followEnd() const { return m_follow.end; }
    int followCaret() const { return m_follow.caret; }
    bool followReveal() const { return m_follow.reveal; }
    bool followPlaybackActive() const { return m_follow.playbackActive; }
    const EditorFollowState& followState() const { return m_follow; }

    // Returns the request's sequence number, 0 when refused. Each accepted request
    // ends exactly once with navigationFinished.
    Q_INVOKABLE qulonglong requestNavigation(
        int difficultyId, qulonglong revision, int start, int end, bool focus, bool reveal);
    Q_INVOKABLE void setEditorReadiness(int difficultyId, qulonglong revision, bool visible);
    Q_INVOKABLE void setEditorContext(int difficultyId, qulonglong revision, int anchor, int position, bool focused,
        bool imeComposing, int line, int column, bool publishCaret);
    Q_INVOKABLE void acknowledgeNavigation(qulonglong sequence, bool applied);
    Q_INVOKABLE void setTouchPadControlHold(bool active);
    Q_INVOKABLE bool beginPointerInteraction(int difficultyId, qulonglong revision);
    Q_INVOKABLE bool seekPreviewToEditorLocation(int difficultyId, qulonglong revision, int line, int column);
    Q_INVOKABLE bool requestSelectionRangeExport(
        int difficultyId, qulonglong revision, int selectionStart, int selectionEnd, bool asGif);
    Q_INVOKABLE bool requestSelectionRangeExport(
        int difficultyId, qulonglong revision, int selectionStart, int selectionEnd);

    void setFollowState(const EditorFollowState& state);
    void setFollowPlaybackActive(bool active);
    // Queues a touch-sensor name to be written at the caret; false unless the editor can take it.
    bool requestTouchPadAuthoring(const QString& pad, QChar separator);
    // The editor reported itself visible for the current editor context's difficulty and revision.
    bool isEditorReady() const;
    bool touchPadAuthoringAvailable() const;
    bool publishTouchPadPreviewAnchor(int difficultyId, qulonglong revision, int line, int column);

signals:
    void followChanged();
    void navigationRequested(
        qulonglong sequence, int difficultyId, qulonglong revision, int start, int end, bool focus, bool reveal);
    void navigationFinished(qulonglong sequence, bool applied);
    void touchPadAuthoringRequested(
        const QString& pad, QChar separator, int difficultyId, qulonglong revision, int anchor, int position);
    void caretLocationPublished(int difficultyId, qulonglong revision, int line, int column);
    void pointerInteractionStarted(int difficultyId);
    void touchPadControlHoldChanged(bool active);
    void touchPadPreviewAnchorPublished(int difficultyId, int line, int column);
    void previewSeekPublished(int difficultyId, int line, int column);
    void selectionRangeExportRequested(int difficultyId, int selectionStart, int selectionEnd);
    void selectionRangeGifExportRequested(int difficultyId, int selectionStart, int selectionEnd);
    void editorContextChanged();

private:
    struct Navigation {
        qulonglong sequence = 0;
        int difficultyId = -1;
        qulonglong revision = 0;
        int start = 0;
        int end = 0;
        bool focus = false;
        bool reveal = false;
    };
    struct Location {
        int difficultyId = -1;
        qulonglong revision = 0;
        int line = 1;
        int column = 1;
        bool operator==(const Location&) const = default;
    };
    struct SelectionExport {
        int difficultyId = -1;
        qulonglong revision = 0;
        int selectionStart = 0;
        int selectionEnd = 0;
        bool asGif = false;
    };
    struct TouchPadRequest {
        QString pad;
        QChar separator;
        int difficultyId = -1;
        qulonglong revision = 0;
        int anchor = 0;
        int position = 0;
    };
    template <typename T> struct Pending {
        T value {};
        bool pending = false;
    };

    bool isReady(int difficultyId, qulonglong revision) const;
    // Posts `delivery` unless one of its kind is already queued.
    void schedule(bool& queued, std::function<void()> delivery);
    void scheduleFollowChanged();
    void scheduleContextChanged();
    void scheduleHoldEvaluation();
    void scheduleNavigationDelivery();
    void scheduleCaretDelivery();
    void scheduleTouchPadDelivery();
    void queueNavigationFinished(qulonglong sequence, bool applied);
    void finishPendingNavigation();

    void deliverNavigation();
    void deliverCaret();
    void deliverTouchPadRequest();
    void evaluateHold();

    EditorFollowState m_follow;

    int m_readyDifficulty = -1;
    qulonglong m_readyRevision = 0;
    bool m_editorVisible = false;

    int m_contextDifficulty = -1;
    qulonglong m_contextRevision = 0;
    int m_anchor = 0;
    int m_position = 0;
    bool m_focused = false;
    bool m_imeComposing = false;

    qulonglong m_lastSequence = 0;
    Pending<Navigation> m_navigation;
    qulonglong m_outstandingSequence = 0;

    Pending<Location> m_caret;
    Location m_lastCaret;
    bool m_lastCaretValid = false;

    Pending<Location> m_pointer;
    Pending<Location> m_previewAnchor;
    Pending<Location> m_previewSeek;
    Pending<SelectionExport> m_selectionExport;

    bool m_holdRequested = false;
    bool m_holdEffective = false;

    QList<TouchPadRequest> m_touchPadQueue;

    bool m_followQueued = false;
    bool m_contextQueued = false;
    bool m_navigationQueued = false;
    bool m_caretQueued = false;
    bool m_pointerQueued = false;
    bool m_holdQueued = false;
    bool m_previewAnchorQueued = false;
    bool m_previewSeekQueued = false;
    bool m_selectionExportQueued = false;
    bool m_touchPadQueued = false;
};

} // namespace vorlane
