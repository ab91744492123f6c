/*
 * Keeps the editable rows behind one candidate list, each with a saved value, a draft and a
 * validation state under a key that survives moves. Typing goes through setDraft, which turns the
 * trailing placeholder into a real row; commit checks the draft and copies it to the saved value,
 * and savedValuesChanged tells listeners that savedValues has changed. m_savedCount has to match
 * the number of rows with a saved value, because it decides whether a saved row may be removed.
 * The last row has to stay the placeholder, since moves and placeholder changes count from the
 * end.
 */
#include "app/ui/editor/CompletionCandidateModel.h"

#include "app/ui/editor/EditorCompletionCandidates.h"
#include "app/ui/editor/EditorInputAssist.h"

using namespace Qt::StringLiterals;
using vorlane::editor_assist::CompletionCandidateKind;

namespace vorlane::ui {

namespace {

bool isSuffixKind(int kind)
{
    return kind == int(CompletionCandidateKind::DurationSuffix);
}

const QList<int> kDraftRoles { CompletionCandidateModel::DraftValueRole,
    CompletionCandidateModel::ValidationMessageRole };
const QList<int> kRowRoles { CompletionCandidateModel::DraftValueRole, CompletionCandidateModel::PlaceholderRowRole,
    CompletionCandidateModel::RemovableRole, CompletionCandidateModel::ValidationMessageRole };
const QList<int> kRemovableRole { CompletionCandidateModel::RemovableRole };
const QList<int> kMessageRole { CompletionCandidateModel::ValidationMessageRole };

} // namespace

CompletionCandidateModel::CompletionCandidateModel(int kind, QObject* parent)
    : QAbstractListModel(parent)
    , m_kind(kind)
{
    // m_rows is still empty here, so the list is built even without forceReset.
    setSavedValues(editor_assist::defaultCompletionCandidateList(kind), false);
}

int CompletionCandidateModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CompletionCandidateModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.column() < 0
        || index.row() >= m_rows.size())
        return {};
    const CompletionCandidateRow& row = m_rows.at(index.row());
    switch (role) {
    case CandidateKeyRole:
        return row.candidateKey;
    case DraftValueRole:
        // Suffixes are stored as ":1" but shown as "1"; canonicalForm puts the colon back when the
        // text returns.
        return isSuffixKind(m_kind) && row.draftValue.startsWith(u':') ? row.draftValue.sliced(1) : row.draftValue;
    case PlaceholderRowRole:
        return row.placeholderRow;
    case RemovableRole:
        // Depends on m_savedCount as well as on the row, so a change of the count must announce
        // this role for the other rows too.
        return isRemovable(row);
    case ValidationMessageRole:
        // The text is looked up at each read, so a change of language needs no more than a new
        // announcement.
        switch (row.validationState) {
        case CandidateValidationState::Duplicate:
            return qtTrId("preferences.completion.duplicate");
        case CandidateValidationState::Invalid:
            if (m_kind == int(CompletionCandidateKind::Duration))
                return qtTrId("preferences.completion.invalid_duration");
            if (m_kind == int(CompletionCandidateKind::Division))
                return qtTrId("preferences.completion.invalid_division");
            return qtTrId("preferences.completion.invalid_duration_suffix");
        case CandidateValidationState::Valid:
            break;
        }
        return QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> CompletionCandidateModel::roleNames() const
{
    return {
        { CandidateKeyRole, "candidateKey" },
        { DraftValueRole, "draftValue" },
        { PlaceholderRowRole, "placeholderRow" },
        { RemovableRole, "removable" },
        { ValidationMessageRole, "validationMessage" },
    };
}

// Brings text to the form in which drafts are stored and compared. For a suffix, "1" and ":1" both
// become ":1", while ":" alone becomes empty and so counts as no input.
QString CompletionCandidateModel::canonicalForm(const QString& text) const
{
    QString form = m_fullWidthCorrection ? editor_assist::toHalfWidthText(text) : text;
    // Stripping follows the width conversion, so a bracket or blank that the conversion produces
    // is dropped as well.
    form = editor_assist::stripCandidateInput(form);
    if (isSuffixKind(m_kind)) {
        if (form.startsWith(u':'))
            form.remove(0, 1);
        if (!form.isEmpty())
            form.prepend(u':');
    }
    return form;
}

QString CompletionCandidateModel::normalizeInput(const QString& text) const
{
    const QString form = canonicalForm(text);
    return isSuffixKind(m_kind) && form.startsWith(u':') ? form.sliced(1) : form;
}

// The counter is not reset with the rows, so a key held from before a rebuild finds no row instead
// of a different one.
QString CompletionCandidateModel::nextKey()
{
    return QString::number(++m_keyCounter);
}

qsizetype CompletionCandidateModel::rowOf(const QString& key) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).candidateKey == key)
            return i;
    }
    return -1;
}

// The last saved candidate has to stay, which keeps the saved list from becoming empty; a real row
// that was never saved can go at any time.
bool CompletionCandidateModel::isRemovable(const CompletionCandidateRow& row) const
{
    if (row.placeholderRow)
        return false;
    return row.savedValue.isEmpty() || m_savedCount >= 2;
}

CompletionCandidateRow CompletionCandidateModel::placeholder()
{
    CompletionCandidateRow row;
    row.candidateKey = nextKey();
    row.placeholderRow = true;
    return row;
}

void CompletionCandidateModel::announceRow(qsizetype row, const QList<int>& roles)
{
    const QModelIndex at = index(int(row));
    emit dataChanged(at, at, roles);
}

void CompletionCandidateModel::announceAll(const QList<int>& roles)
{
    if (m_rows.isEmpty())
        return;
    emit dataChanged(index(0), index(int(m_rows.size()) - 1), roles);
}

// Stores typed text without validating it and clears an earlier error. Two cases change the row
// structure: text in the placeholder makes it a real row and appends a new placeholder, and
// emptying a never-saved row makes that row the placeholder again. Emptying a saved row keeps it,
// so finishEditing can still restore its saved value.
void CompletionCandidateModel::setDraft(const QString& key, const QString& text)
{
    const qsizetype row = rowOf(key);
    if (row < 0)
        return;
    CompletionCandidateRow& entry = m_rows[row];
    entry.draftValue = canonicalForm(text);
    entry.validationState = CandidateValidationState::Valid;
    if (entry.placeholderRow && !entry.draftValue.isEmpty()) {
        entry.placeholderRow = false;
        announceRow(row, kRowRoles);
        const int end = int(m_rows.size());
        beginInsertRows(QModelIndex(), end, end);
        // The append may reallocate the list, so entry must not be used after this line.
        m_rows.append(placeholder());
        endInsertRows();
        return;
    }
    // This row takes over as the placeholder and keeps its key, so the old placeholder at the end
    // has to go, or there would be two.
    if (!entry.placeholderRow && entry.savedValue.isEmpty() && entry.draftValue.isEmpty()) {
        entry.placeholderRow = true;
        const int last = int(m_rows.size()) - 1;
        beginRemoveRows(QModelIndex(), last, last);
        m_rows.removeLast();
        endRemoveRows();
        const int end = int(m_rows.size()) - 1;
        if (row != end) {
            // Qt counts the destination as it is before the move, hence end + 1: in A, B, C with B
            // emptied, row 1 goes to index 2 and beginMoveRows gets 3. A row already at the end
            // skips this, because Qt refuses a move onto itself.
            beginMoveRows(QModelIndex(), int(row), int(row), QModelIndex(), end + 1);
            m_rows.move(row, end);
            endMoveRows();
        }
        // The row is at end now whether it moved or not, and its placeholder and removable flags
        // have both changed.
        announceRow(end, kRowRoles);
        return;
    }
    announceRow(row, kDraftRoles);
}

// Validates the draft of one row and, on success, makes it the saved value; a failure leaves the
// saved value alone and records the state that data turns into a message. A row marked for removal
// is refused, so an edit that ends while its row is being deleted can't save it. The placeholder
// and an unchanged valid row return true without a signal.
bool CompletionCandidateModel::commit(const QString& key)
{
    const qsizetype row = rowOf(key);
    if (row < 0 || key == m_pendingRemovalKey)
        return false;
    CompletionCandidateRow& entry = m_rows[row];
    if (entry.placeholderRow
        || (entry.draftValue == entry.savedValue && entry.validationState == CandidateValidationState::Valid))
        return true;
    const QString value = canonicalForm(entry.draftValue);
    entry.draftValue = value;
    bool saved = false;
    bool changed = false;
    if (!editor_assist::isValidCompletionCandidate(m_kind, value)) {
        entry.validationState = CandidateValidationState::Invalid;
    } else {
        bool duplicate = false;
        for (const CompletionCandidateRow& other : std::as_const(m_rows)) {
            // Both values of the other rows count: if another row is saved as "16" but is being
            // edited to "24", neither "16" nor "24" is free.
            if (other.candidateKey != key && (other.savedValue == value || other.draftValue.trimmed() == value)) {
                duplicate = true;
                break;
            }
        }
        if (duplicate) {
            entry.validationState = CandidateValidationState::Duplicate;
        } else {
            entry.validationState = CandidateValidationState::Valid;
            // Has to run before savedValue is set below, while an empty value still marks a first
            // save.
            if (entry.savedValue.isEmpty())
                ++m_savedCount;
            changed = entry.savedValue != value;
            entry.savedValue = value;
            saved = true;
        }
    }
    announceRow(row, kDraftRoles);
    if (changed) {
        // A first save can raise the count from 1 to 2, which makes the other saved row removable
        // as well.
        announceAll(kRemovableRole);
        // Emitted last, when rows and count agree, because a slot may read or rebuild the rows;
        // entry isn't touched afterwards.
        emit savedValuesChanged();
    }
    return saved;
}

// Settles the open edits from top to bottom, with the later drafts still in place. If two new
// division rows both hold "64", the first is a duplicate and is dropped, and then the second is
// saved.
void CompletionCandidateModel::finishEditing()
{
    // The keys are gathered first, since dropping rows shifts the positions of those that follow.
    QStringList open;
    for (const CompletionCandidateRow& row : std::as_const(m_rows)) {
        if (!row.placeholderRow
            && (row.draftValue != row.savedValue || row.validationState != CandidateValidationState::Valid))
            open.append(row.candidateKey);
    }
    for (const QString& key : std::as_const(open)) {
        commit(key);
        // Looked up again because a slot on savedValuesChanged may have replaced the rows.
        const qsizetype row = rowOf(key);
        if (row < 0)
            continue;
        CompletionCandidateRow& entry = m_rows[row];
        // A row without a saved value was never counted, so m_savedCount stays as it is.
        if (entry.savedValue.isEmpty()) {
            beginRemoveRows(QModelIndex(), int(row), int(row));
            m_rows.removeAt(row);
            endRemoveRows();
        } else {
            entry.draftValue = entry.savedValue;
            entry.validationState = CandidateValidationState::Valid;
            announceRow(row, kDraftRoles);
        }
    }
    m_pendingRemovalKey.clear();
    announceAll(kRemovableRole);
}

// Marks a row so that commit refuses it until cancelRemoval, finishEditing, removeCandidate or a
// rebuild clears the mark. There is one mark, so a second key replaces the first.
void CompletionCandidateModel::prepareRemoval(const QString& key)
{
    m_pendingRemovalKey = key;
}

void CompletionCandidateModel::cancelRemoval()
{
    m_pendingRemovalKey.clear();
}

void CompletionCandidateModel::removeCandidate(const QString& key)
{
    // Set before the rows change, so a commit that the removal itself sets off for this key is
    // refused.
    m_pendingRemovalKey = key;
    const qsizetype row = rowOf(key);
    if (row < 0 || m_rows.at(row).placeholderRow || (!m_rows.at(row).savedValue.isEmpty() && m_savedCount <= 1)) {
        m_pendingRemovalKey.clear();
        return;
    }
    // Read while the row still exists, since it decides about the signal at the end.
    const bool hadSaved = !m_rows.at(row).savedValue.isEmpty();
    if (hadSaved)
        --m_savedCount;
    beginRemoveRows(QModelIndex(), int(row), int(row));
    m_rows.removeAt(row);
    endRemoveRows();
    m_pendingRemovalKey.clear();
    announceAll(kRemovableRole);
    if (hadSaved)
        emit savedValuesChanged();
}

void CompletionCandidateModel::moveCandidate(const QString& key, int destination)
{
    const qsizetype row = rowOf(key);
    if (row < 0 || m_rows.at(row).placeholderRow)
        return;
    // The upper bound is size - 2 because the last index belongs to the placeholder. With four
    // candidates and the placeholder, moving row 0 to 9 stops at 3, and beginMoveRows gets 4.
    const qsizetype target = std::max<qsizetype>(std::min<qsizetype>(destination, m_rows.size() - 2), 0);
    if (target == row)
        return;
    const QStringList before = savedValues();
    beginMoveRows(QModelIndex(), int(row), int(row), QModelIndex(), int(target > row ? target + 1 : target));
    m_rows.move(row, target);
    endMoveRows();
    // Moving a never-saved row leaves the saved order as it was, so listeners aren't told.
    if (savedValues() != before)
        emit savedValuesChanged();
}

void CompletionCandidateModel::setSavedValues(const QStringList& values, bool forceReset)
{
    // The canonical form comes before the check, because a suffix stored as "1" would fail
    // validation without its colon.
    QStringList canonical;
    canonical.reserve(values.size());
    for (const QString& value : values)
        canonical.append(canonicalForm(value));
    const QStringList sanitized = editor_assist::sanitizeCompletionCandidateList(m_kind, canonical);
    // An equal list returns here and so keeps drafts, keys and error states, which a rebuild
    // throws away.
    if (!forceReset && !m_rows.isEmpty() && savedValues() == sanitized)
        return;
    beginResetModel();
    m_rows.clear();
    // A known kind gets its default list when nothing valid is left, so the count starts at 1 or
    // more.
    m_savedCount = int(sanitized.size());
    for (const QString& value : sanitized) {
        CompletionCandidateRow row;
        row.candidateKey = nextKey();
        row.savedValue = value;
        row.draftValue = value;
        m_rows.append(row);
    }
    m_rows.append(placeholder());
    m_pendingRemovalKey.clear();
    endResetModel();
}

QStringList CompletionCandidateModel::savedValues() const
{
    QStringList values;
    for (const CompletionCandidateRow& row : m_rows) {
        if (!row.savedValue.isEmpty())
            values.append(row.savedValue);
    }
    return values;
}

// Brings the stored drafts to the new rule while saved values stay as they are, so a draft changed
// here is an open edit until it is committed. Switching the correction off changes no draft, since
// they are already stripped and prefixed.
void CompletionCandidateModel::setFullWidthCorrection(bool on)
{
    if (m_fullWidthCorrection == on)
        return;
    m_fullWidthCorrection = on;
    bool changed = false;
    for (CompletionCandidateRow& row : m_rows) {
        const QString form = canonicalForm(row.draftValue);
        if (form != row.draftValue) {
            row.draftValue = form;
            row.validationState = CandidateValidationState::Valid;
            changed = true;
        }
    }
    if (changed)
        announceAll(kDraftRoles);
}

void CompletionCandidateModel::notifyValidationMessagesChanged()
{
    announceAll(kMessageRole);
}

} // namespace vorlane::ui
