#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>

class ScintillaQuick_item;
struct ScintillaQuick_notification;

namespace vorlane::ui {

// One editing-core document per scope (a difficulty, "difficulty:%1") so each
// keeps its own undo history, selection and scroll; the UTF-16 mirror of the
// attached document with fast position conversions; and the selection a
// deletion removed, put back when the deletion is undone.
class ScintillaDocumentAdapter {
public:
    explicit ScintillaDocumentAdapter(ScintillaQuick_item* editor);
    ~ScintillaDocumentAdapter();
    ScintillaDocumentAdapter(const ScintillaDocumentAdapter&) = delete;
    ScintillaDocumentAdapter& operator=(const ScintillaDocumentAdapter&) = delete;

    // Attaches the scope's document (created when new) and makes it hold
    // modelText; for the attached scope a differing text replaces the whole
    // document as one undo action.
    void bindScope(const QString& scope, const QString& modelText);
    void dropScope(const QString& scope);
    void resetDocuments();
    void reloadText();
    // Mirror update after one core modification at a byte position.
    void applyModification(int bytePosition, int deletedUnits, int deletedBytes, const QByteArray& insertedBytes);

    int toBytePosition(int utf16Position);
    int toUtf16Position(int bytePosition);
    int lineOfUtf16Position(int utf16Position) const;

    void saveSelection();
    void saveView();
    // Scrolls to the attached scope's stored view once after a bind; true when it did.
    bool restoreView();
    void undoRestoringSelection();

    const QString& text() const { return m_text; }
    const QString& currentScope() const { return m_currentScope; }
    bool hasScope(const QString& scope) const { return m_scopes.contains(scope); }
    int scopeCount() const { return int(m_scopes.size()); }
    int checkpointCount();

private:
    struct Utf16Checkpoint {
        int utf16Offset = 0;
        int bytePosition = 0;
    };
    struct SelectionSnapshot {
        int anchor = 0;
        int caret = 0;
    };
    struct ScopeDocument {
        qintptr document = 0;
        int anchor = 0;
        int caret = 0;
        int topPosition = 0;
        int xOffset = 0;
        QHash<int, SelectionSnapshot> selectionTokens;
    };

    void onNotification(const ScintillaQuick_notification& notification);
    void ensureCheckpoints();
    // Replaces the attached document's text, which starts a fresh undo history.
    void setWholeText(const QString& modelText);
    void attachEmptyView();
    qintptr send(unsigned int message, quintptr wParam = 0, qintptr lParam = 0) const;

    QList<Utf16Checkpoint> m_checkpoints;
    bool m_checkpointsValid = false;
    bool m_settingWholeText = false;
    ScintillaQuick_item* m_editor;
    QHash<QString, ScopeDocument> m_scopes;
    QString m_currentScope;
    QString m_text;
    bool m_viewRestorePending = false;
    QMetaObject::Connection m_notificationConnection;
    SelectionSnapshot m_pendingSelection;
    bool m_pendingSelectionValid = false;
    int m_nextSelectionToken = -1;
};

} // namespace vorlane::ui
