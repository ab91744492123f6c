/*
 * Declares the item through which keys, clicks, input-method text and navigation requests reach
 * the Scintilla core, and from which caret, layout and overview values go back to QML. An event is
 * handled on the spot, offered to the controller, whose answer goes through applyEditResult(), or
 * left to the base class; noteCaretMoved() picks up the caret changes that follow. Rectangles and
 * overview values are cached in members behind plain getters, so they need a refresh before a
 * reader relies on them. Navigation waits as a single stored request until it is applied or the
 * user's own interaction cancels it.
 */
#pragma once

#include "app/services/sync/EditorSyncController.h"
#include "app/ui/commands/SelectionEditResult.h"
#include "app/ui/document/DocumentModel.h"
#include "app/ui/editor/EditorController.h"
#include "app/ui/editor/bridge/EditorMarkers.h"
#include "app/ui/editor/bridge/ScintillaDocumentAdapter.h"
#include "app/ui/editor/bridge/SimaiSyntaxStyler.h"
#include "editor/item/ScintillaQuick_item.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>

namespace vorlane::ui {

// The chart editor: the editing item bound to the open chart. It shows the
// current difficulty's text with one core document per difficulty, writes every
// edit back to the document model, colours simai, draws diagnostics and the
// played range, routes typing through the editor controller and carries out
// the sync controller's requests. Positions exchanged with QML and the models
// are UTF-16 offsets, lines and columns 1-based. GUI thread only.
class ScintillaEditorBridge : public ScintillaQuick_item {
    Q_OBJECT
    Q_PROPERTY(vorlane::ui::DocumentModel* documentSession READ documentSession WRITE setDocumentSession NOTIFY
            bindingsChanged)
    Q_PROPERTY(vorlane::ui::EditorController* controller READ controller WRITE setController NOTIFY bindingsChanged)
    Q_PROPERTY(vorlane::EditorSyncController* syncController READ syncController WRITE setSyncController NOTIFY
            bindingsChanged)
    // Any object: the pages hand the analysis model on as `var`, and their stand-ins
    // are plain objects; only an AnalysisModel marks findings.
    Q_PROPERTY(QObject* analysisSession READ analysisSession WRITE setAnalysisSession NOTIFY bindingsChanged)
    Q_PROPERTY(bool navigationVisible READ navigationVisible WRITE setNavigationVisible NOTIFY bindingsChanged)
    Q_PROPERTY(QColor sceneBackgroundColor READ sceneBackgroundColor CONSTANT)
    Q_PROPERTY(QVariantMap editorColors READ editorColors WRITE setEditorColors NOTIFY editorColorsChanged)
    Q_PROPERTY(int blockSpacing READ blockSpacing WRITE setBlockSpacing NOTIFY appearanceChanged)
    Q_PROPERTY(bool autoWrap READ autoWrap WRITE setAutoWrap NOTIFY appearanceChanged)
    Q_PROPERTY(bool scrollPastEnd READ scrollPastEnd WRITE setScrollPastEnd NOTIFY appearanceChanged)
    Q_PROPERTY(QFont effectiveFont READ effectiveFont NOTIFY layoutChanged)
    Q_PROPERTY(int lineHeight READ lineHeight NOTIFY layoutChanged)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY selectionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY selectionChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY selectionChanged)
    Q_PROPERTY(QRectF cursorRectangle READ cursorRectangle NOTIFY cursorRectangleChanged)
    Q_PROPERTY(QRectF currentLineRectangle READ currentLineRectangle NOTIFY currentLineRectangleChanged)
    Q_PROPERTY(QRectF followCursorRectangle READ followCursorRectangle NOTIFY followVisualChanged)
    Q_PROPERTY(bool followCaretVisible READ followCaretVisible NOTIFY followVisualChanged)
    Q_PROPERTY(int cursorLine READ cursorLine NOTIFY selectionChanged)
    Q_PROPERTY(int cursorColumn READ cursorColumn NOTIFY selectionChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY availabilityChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY availabilityChanged)
    Q_PROPERTY(bool canPaste READ canPaste NOTIFY availabilityChanged)
    Q_PROPERTY(QVariantList bookmarks READ bookmarks NOTIFY bookmarksChanged)
    // Lane, first and last display line of each overview mark, one after another:
    // a chart with a mark on every line makes no map per mark.
    Q_PROPERTY(QList<int> overviewMarkers READ overviewMarkers NOTIFY overviewChanged)
    Q_PROPERTY(int overviewDisplayLineCount READ overviewDisplayLineCount NOTIFY overviewChanged)
    Q_PROPERTY(int overviewCurrentDisplayLine READ overviewCurrentDisplayLine NOTIFY overviewChanged)
    Q_PROPERTY(bool overviewFollowing READ overviewFollowing NOTIFY overviewChanged)
    Q_PROPERTY(bool imeComposing READ imeComposing NOTIFY imeComposingChanged)

public:
    explicit ScintillaEditorBridge(QQuickItem* parent = nullptr);
    ~ScintillaEditorBridge() override;

    DocumentModel* documentSession() const { return m_documentSession; }
    // The document, controller, sync controller and analysis properties share bindingsChanged, so
    // a QML binding on one of them is evaluated again when that signal is emitted for another.
    void setDocumentSession(DocumentModel* document);
    EditorController* controller() const { return m_controller; }
    void setController(EditorController* controller);
    EditorSyncController* syncController() const { return m_syncController; }
    void setSyncController(EditorSyncController* controller);
    QObject* analysisSession() const { return m_analysisSession; }
    void setAnalysisSession(QObject* analysis);
    bool navigationVisible() const { return m_navigationVisible; }
    void setNavigationVisible(bool visible);
    QColor sceneBackgroundColor() const { return Qt::transparent; }
    QVariantMap editorColors() const { return m_editorColors; }
    void setEditorColors(const QVariantMap& colours);
    int blockSpacing() const { return m_blockSpacing; }
    void setBlockSpacing(int spacing);
    bool autoWrap() const { return m_autoWrap; }
    void setAutoWrap(bool on);
    bool scrollPastEnd() const { return m_scrollPastEnd; }
    void setScrollPastEnd(bool on);
    QFont effectiveFont() const { return m_effectiveFont; }
    int lineHeight() const { return m_lineHeight; }
    int cursorPosition();
    void setCursorPosition(int position);
    int selectionStart();
    int selectionEnd();
    QString text() const { return m_adapter.text(); }
    QString selectedText();
    // Cached value, only as fresh as the last refresh. Code that needs the caret's place within
    // the same event runs updatePolish() first, as keyPressEvent() does before it positions the
    // context menu.
    QRectF cursorRectangle() const { return m_cursorRectangle; }
    QRectF currentLineRectangle() const { return m_currentLineRectangle; }
    QRectF followCursorRectangle() const { return m_followRectangle; }
    bool followCaretVisible() const;
    int cursorLine();
    int cursorColumn();
    bool canUndo();
    bool canRedo();
    bool canPaste();
    QVariantList bookmarks() const { return m_bookmarks; }
    QList<int> overviewMarkers() const { return m_overviewMarkers; }
    // Counts display lines, not text lines. With wrapping on, a text line can take several: if the
    // first takes three, the second text line begins three display lines below it, not one.
    int overviewDisplayLineCount() const { return m_overviewDisplayLineCount; }
    int overviewCurrentDisplayLine() const { return m_overviewCurrentDisplayLine; }
    bool overviewFollowing() const { return m_overviewFollowing; }
    bool imeComposing() const { return m_imeComposing; }

    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void cut();
    Q_INVOKABLE void copy();
    Q_INVOKABLE void paste();
    Q_INVOKABLE void selectAll();
    // To be called when the user takes over the view. It drops a waiting viewport restore and
    // answers a waiting navigation request with false, so that neither pulls the view away from
    // where the user is going. Mouse presses and the page keys both come through here.
    Q_INVOKABLE void beginViewportInteraction();
    Q_INVOKABLE void select(int anchor, int position);
    Q_INVOKABLE void continueAtFollowCaret();
    Q_INVOKABLE void selectCurrentLine();
    Q_INVOKABLE void jumpToLine(int line);
    Q_INVOKABLE int positionAt(double x, double y);
    Q_INVOKABLE QRectF textPositionRectangle(int position);
    Q_INVOKABLE QRectF lineRectangle(int line);
    Q_INVOKABLE int lineAtPosition(int position);
    Q_INVOKABLE int overviewDisplayLineForPosition(int utf16Position);
    Q_INVOKABLE void acceptCompletionFromPopup();
    Q_INVOKABLE void dropDocument(const QString& key);
    Q_INVOKABLE void configureSearch(const QString& query, const QString& replacement, bool matchCase, bool wholeWord);
    Q_INVOKABLE void exportSelectionRange();
    Q_INVOKABLE void exportSelectionGif();
    Q_INVOKABLE bool applyNormalization(const QVariantMap& options);
    Q_INVOKABLE bool applyChartTransform(const QString& operation);
    Q_INVOKABLE bool createBookmarkAtLine(int line, const QString& title);
    Q_INVOKABLE bool renameBookmarkAtLine(int line, const QString& title);
    Q_INVOKABLE bool deleteBookmarkAtLine(int line);

    // Applies an edit computed elsewhere; false when it was not applied.
    bool applyEditResult(const SelectionEditResult& result);

    // For tests and benchmarks.
    ScintillaDocumentAdapter& documentAdapter() { return m_adapter; }
    // Hands out the member itself, not a copy: changes made through the reference act on the live
    // editor, and the reference must not outlive the item.
    SimaiSyntaxStyler& syntaxStyler() { return m_styler; }
    QList<DiagnosticMarker> syntaxMarkers() const { return m_syntaxMarkers; }
    int pendingPreviewAnchor() const { return m_pendingPreviewAnchor; }

    void componentComplete() override;

signals:
    void bindingsChanged();
    void editorColorsChanged();
    void appearanceChanged();
    void layoutChanged();
    void scenePositionChanged();
    void selectionChanged();
    void cursorRectangleChanged();
    void currentLineRectangleChanged();
    void followVisualChanged();
    void availabilityChanged();
    void bookmarksChanged();
    void overviewChanged();
    void imeComposingChanged();
    void findRequested();
    void contextMenuRequested(double x, double y);
    void bookmarkMenuRequested(int line, double x, double y);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Runs in Qt Quick's polish step before a frame, but keyPressEvent() and mousePressEvent()
    // also call it directly to get current rectangles before a menu opens. It therefore has to
    // stay correct when run outside that step or several times for one frame.
    void updatePolish() override;

private:
    struct ViewportAnchor {
        int position = 0;
        double y = 0;
    };
    // A navigation request kept until it can be applied. The fields match the arguments of
    // onNavigationRequested() except openGeneration, which the request does not carry and which
    // has to be filled in on this side. The sequence number is what the sync controller gets back
    // in acknowledgeNavigation().
    struct NavigationRequest {
        quint64 sequence = 0;
        int difficultyId = 0;
        quint64 revision = 0;
        quint64 openGeneration = 0;
        int start = 0;
        int end = 0;
        bool focus = false;
        bool reveal = false;
    };
    // The position starts at -1 because 0 is a real offset, the start of the text, and could not
    // stand for an unset one.
    struct FollowTokenEntry {
        QString scope;
        int followPosition = -1;
    };
    // Keeps two results apart that one bool would merge: the defaults describe no request taken,
    // while taken with applied still false describes a request that was picked up but not carried
    // out. The sequence number tells which request the result belongs to.
    struct NavigationOutcome {
        bool taken = false;
        quint64 sequence = 0;
        bool applied = false;
    };

    // Sends one message to the core. Its positions are UTF-8 byte offsets, so they need m_adapter
    // to become the UTF-16 offsets used elsewhere: in a text that starts with "é1", the digit is
    // at byte 2 but at UTF-16 offset 1. Mixing the two works for plain ASCII and goes wrong after
    // the first other character.
    qintptr sci(unsigned int message, quintptr wParam = 0, qintptr lParam = 0);
    void requestOverviewRefresh(int flags);
    void syncFromDocument();
    void writeBackToDocument();
    void onEditorNotification(const ScintillaQuick_notification& notification);
    void refreshBookmarks();
    void onUpdateUi(int updated);
    void syncCaretLineHighlight();
    void publishPreviewAnchor(int position);
    void onTouchPadAuthoringRequested(
        const QString& pad, QChar separator, int difficultyId, qulonglong revision, int anchor, int position);
    void onNavigationRequested(
        qulonglong sequence, int difficultyId, qulonglong revision, int start, int end, bool focus, bool reveal);
    NavigationOutcome applyPendingNavigation();
    // Called after the base class has processed an event, when the core already holds the new
    // caret. Key presses pass true; mouse events pass the inverse of m_suppressCaretPublish.
    void noteCaretMoved(bool publishCaret);
    // inputMethodEvent() passes false while text is being composed, so the context goes out
    // without publishing a caret that belongs to unfinished text.
    void publishEditorContext(bool publishCaret);
    void revealPosition(int position, bool alwaysCentre);
    // The text (without its line end) and UTF-16 start of a 1-based line; false
    // without a controller or for a line outside the text.
    bool bookmarkLine(int line, QString* text, int* start);
    QRectF caretRectangleAt(int bytePosition);
    void applyControllerModes();
    void refreshDiagnosticMarkers();
    void updateFollow(bool reveal);
    void updateOverview();
    void updateLayoutMetrics();
    void snapshotViewportAnchor();
    void trackScenePosition();
    void resetInputMethod();
    bool followMatches() const;
    // Marks the border between margin and text for right clicks: an x from 0 up to, but not
    // including, this width opens the bookmark menu, and any other x opens the context menu.
    int textMarginsWidth();
    int normalisedBytePosition(int bytePosition);
    QFont itemFont() const;
    bool runAppearanceStep(bool changed);

    // Declared before m_styler, so it is constructed first and destroyed last of the two. Both are
    // gone before the base class is destroyed, so the text core must not call back into them from
    // then on.
    ScintillaDocumentAdapter m_adapter;
    SimaiSyntaxStyler m_styler;
    // The four bound objects are not owned here. A QPointer turns null when its object is
    // destroyed, so each use needs a null test, also when a binding was set earlier.
    QPointer<DocumentModel> m_documentSession;
    QPointer<EditorController> m_controller;
    QPointer<EditorSyncController> m_syncController;
    QPointer<QObject> m_analysisSession;
    QVariantMap m_editorColors;
    QVariantList m_bookmarks;
    QList<int> m_overviewMarkers;
    QList<DiagnosticMarker> m_syntaxMarkers;
    QList<DiagnosticMarker> m_analysisMarkers;
    // The conversion gives 18446744073709551615, the largest quint64, so the start value cannot be
    // mistaken for a low generation number such as 0.
    quint64 m_markerGeneration = quint64(-1);
    int m_markerDifficultyId = -1;
    int m_overviewDisplayLineCount = 0;
    int m_overviewCurrentDisplayLine = -1;
    bool m_overviewFollowing = false;
    // Starts with the same value geometryChange() requests after a resize, so the first refresh
    // covers as much as one after a new size.
    int m_overviewRefreshFlags = 7;
    bool m_polishScheduled = false;
    QFont m_effectiveFont;
    int m_lineHeight = 0;
    QSizeF m_layoutSize;
    QRectF m_cursorRectangle;
    QRectF m_currentLineRectangle;
    QRectF m_anchorRectangle;
    QRectF m_followRectangle;
    int m_followCaret = 0;
    ViewportAnchor m_viewportAnchor;
    ViewportAnchor m_savedViewportAnchor;
    // Cleared by beginViewportInteraction(), so a restore still waiting at that moment does not
    // undo the user's scrolling.
    bool m_viewportRestorePending = false;
    QList<QMetaObject::Connection> m_scenePositionConnections;
    NavigationRequest m_navigationRequest;
    // m_navigationRequest has meaning only while this is true. Clear it together with an
    // acknowledgement, or the sync controller is left without an answer for that sequence number.
    bool m_navigationPending = false;
    quint64 m_boundGeneration = 0;
    quint64 m_boundRevision = quint64(-1);
    bool m_componentCompleted = false;
    bool m_syncingText = false;
    bool m_bindingScope = false;
    // While true, mouse presses and releases still report a caret move to noteCaretMoved() but ask
    // it not to publish the caret. Key presses do not look at this flag.
    bool m_suppressCaretPublish = false;
    // True only while there is preedit text and nothing has been committed. inputMethodEvent()
    // holds back its write to the document during that time.
    bool m_imeComposing = false;
    // Also raised for the length of inputMethodEvent(), which puts the earlier value back rather
    // than false, so an event that arrives during a reset does not end the reset's own marking.
    bool m_resettingInputMethod = false;
    bool m_navigationVisible = false;
    // Neither start value is a valid offset, so even a first selection with anchor and caret at 0
    // differs from the stored pair.
    int m_lastAnchor = -1;
    int m_lastCaret = -1;
    double m_wheelRemainder = 0;
    int m_blockSpacing = 0;
    bool m_autoWrap = true;
    bool m_scrollPastEnd = true;
    QHash<int, FollowTokenEntry> m_followTokens;
    int m_nextFollowToken = 1;
    int m_pendingPreviewAnchor = -1;
};

} // namespace vorlane::ui
