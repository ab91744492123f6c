#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorlane::ui {

enum class CandidateValidationState {
    Valid = 0,
    Invalid = 1,
    Duplicate = 2,
};

// One row of a candidate editor: a committed candidate, or the trailing empty
// row into which a new one is typed.
struct CompletionCandidateRow {
    QString candidateKey;
    QString savedValue; // canonical; empty for the placeholder and for rows never committed
    QString draftValue; // canonical
    bool placeholderRow = false;
    CandidateValidationState validationState = CandidateValidationState::Valid;
};

// The editable list of one kind of completion candidates (durations,
// divisions or duration suffixes): committed rows followed by exactly one
// placeholder row. Drafts change on typing; a commit validates a draft and
// saves it. The model never touches the preferences. GUI thread only.
class CompletionCandidateModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        CandidateKeyRole = Qt::UserRole + 1,
        DraftValueRole,
        PlaceholderRowRole,
        RemovableRole,
        ValidationMessageRole,
    };

    // kind is an editor_assist::CompletionCandidateKind number; the model starts
    // with that kind's default list.
    explicit CompletionCandidateModel(int kind, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The display form of text: canonical, a suffix without its leading ":".
    Q_INVOKABLE QString normalizeInput(const QString& text) const;
    Q_INVOKABLE void setDraft(const QString& key, const QString& text);
    // True when the row holds a valid, unique saved value afterwards.
    Q_INVOKABLE bool commit(const QString& key);
    // Commits every open edit; new rows that fail are dropped, saved rows fall
    // back to their saved value.
    Q_INVOKABLE void finishEditing();
    Q_INVOKABLE void prepareRemoval(const QString& key);
    Q_INVOKABLE void cancelRemoval();
    Q_INVOKABLE void removeCandidate(const QString& key);
    Q_INVOKABLE void moveCandidate(const QString& key, int destination);

    // Replaces the rows by a stored list (canonical, sanitised); without
    // forceReset an equal list changes nothing. Never emits savedValuesChanged.
    void setSavedValues(const QStringList& values, bool forceReset);
    QStringList savedValues() const;
    void setFullWidthCorrection(bool on);
    // Announces the validation texts again (after a language change).
    void notifyValidationMessagesChanged();

    int kind() const { return m_kind; }
    const QList<CompletionCandidateRow>& rows() const { return m_rows; }

signals:
    void savedValuesChanged();

private:
    QString canonicalForm(const QString& text) const;
    QString nextKey();
    qsizetype rowOf(const QString& key) const;
    bool isRemovable(const CompletionCandidateRow& row) const;
    CompletionCandidateRow placeholder();
    void announceRow(qsizetype row, const QList<int>& roles);
    void announceAll(const QList<int>& roles);

    int m_kind = 0;
    QList<CompletionCandidateRow> m_rows;
    quint64 m_keyCounter = 0;
    int m_savedCount = 0;
    QString m_pendingRemovalKey;
    bool m_fullWidthCorrection = true;
};

} // namespace vorlane::ui
