/*
 * Turns analysis snapshots into what the user interface shows: a view state with validation rows
 * and counts, and a list model of muri findings. A snapshotChanged signal runs refresh(), which
 * rebuilds both for the workspace's selected difficulty and revision and then emits changed().
 * Activation runs the other way: activateRow() checks a row map against the current rows, stores
 * it as the single pending activation and emits rowActivated(). It stays pending until
 * completeRowActivation() or cancelRowActivation() is called with matching values, or until a
 * rebuild finds that its row is gone.
 */
#include "app/ui/analysis/AnalysisModel.h"

#include "app/services/analysis/AnalysisService.h"
#include "app/services/workspace/ChartWorkspace.h"
#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/FindingsMerge.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

constexpr int kModelDataRole = Qt::UserRole; // 256

// Only severity 1 is a warning; any other value, 0 or 2 for instance, is shown and counted as an
// error.
bool isWarning(int severity)
{
    return severity == 1;
}

// Same finding list: the same shared list object, not equal contents.
bool sameFindings(const AnalysisSnapshot& a, const AnalysisSnapshot& b)
{
    return a.revision == b.revision && a.difficultyId == b.difficultyId && a.validationLocale == b.validationLocale
        && a.issueRows.isSharedWith(b.issueRows);
}

// Compares the fields that activateRow() reads back from a row map. Severity, alert and code are
// not among them, so a difference there would go unnoticed.
bool sameShownRow(const AnalysisRow& a, const AnalysisRow& b)
{
    return a.line == b.line && a.column == b.column && a.endColumn == b.endColumn && a.second == b.second
        && a.difficultyId == b.difficultyId && a.revision == b.revision && a.title == b.title && a.detail == b.detail;
}

} // namespace

QVariantMap analysisRowToMap(const AnalysisRow& row)
{
    return {
        { u"line"_s, row.line },
        { u"column"_s, row.column },
        { u"endColumn"_s, row.endColumn },
        { u"second"_s, row.second },
        { u"severity"_s, row.severity },
        { u"alert"_s, row.alert },
        { u"code"_s, row.code },
        { u"title"_s, row.title },
        { u"detail"_s, row.detail },
        { u"difficultyId"_s, row.difficultyId },
        { u"revision"_s, QVariant::fromValue<qulonglong>(row.revision) },
    };
}

// Removes one leading tag, matched with its exact letter case, and the space around it: " [ERROR]
// Bad note " becomes "Bad note". Text without a tag is only trimmed.
QString stripSeverityPrefix(const QString& text)
{
    static const QString tags[] = { u"[ERROR]"_s, u"[WARNING]"_s, u"[错误]"_s, u"[エラー]"_s, u"[警告]"_s };
    const QString trimmed = text.trimmed();
    for (const QString& tag : tags) {
        if (trimmed.startsWith(tag))
            return trimmed.mid(tag.size()).trimmed();
    }
    return trimmed;
}

AnalysisViewState buildAnalysisViewState(const AnalysisSnapshot& snapshot, qint32 difficultyId, quint64 revision)
{
    AnalysisViewState view;
    view.difficultyId = difficultyId;
    view.revision = revision;
    // Without a selected difficulty no result can arrive, so the view must not look as if it were
    // waiting for one.
    if (difficultyId <= 0) {
        view.available = false;
        view.pending = false;
        view.validationPending = false;
        return view;
    }
    // A snapshot of another difficulty or revision, or one with neither report nor analysis ready,
    // contributes nothing; the view keeps its defaults besides the two identifying values.
    if (snapshot.difficultyId != difficultyId || snapshot.revision != revision
        || !(snapshot.reportReady || snapshot.analysisReady))
        return view;
    view.available = true;
    view.pending = snapshot.pending;
    view.validationPending = false;
    view.notes = snapshot.timelineNotes;
    const SimaiValidationReport& report = snapshot.report;
    const QString warningTitle = qtTrId("validation.severity.warning");
    const QString errorTitle = qtTrId("validation.severity.error");
    qint32 keptErrors = 0;
    // One more than the issues, for the row that AnalysisModel::rebuild() may append.
    view.validationRows.reserve(report.issues.size() + 1);
    for (const SimaiValidationIssue& issue : report.issues) {
        const bool warning = isWarning(issue.severity);
        keptErrors += warning ? 0 : 1;
        AnalysisRow row;
        row.line = issue.line;
        row.column = issue.column;
        row.endColumn = issue.endColumn;
        row.severity = warning ? u"warning"_s : u"error"_s;
        row.title = warning ? warningTitle : errorTitle;
        row.detail = stripSeverityPrefix(issue.displayText);
        row.difficultyId = difficultyId;
        row.revision = revision;
        view.validationRows.append(row);
    }
    // A report counts at least what it lists.
    const qint32 kept = qint32(view.validationRows.size());
    // The list may hold fewer issues than the report counted. With 5 errors and 2 warnings counted
    // but 3 errors and 1 warning listed, kept is 4, the counts stay 5 and 2, and 3 are omitted.
    view.errorCount = std::max(report.errorCount, keptErrors);
    view.warningCount = std::max(report.warningCount, kept - keptErrors);
    view.omittedCount = view.errorCount + view.warningCount - kept;
    return view;
}

MuriRowsModel::MuriRowsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int MuriRowsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_snapshot.issueRows.size());
}

QVariant MuriRowsModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || index.model() != this || index.row() >= rowCount()
        || role != kModelDataRole)
        return {};
    QVariantMap map = analysisRowToMap(rowAt(index.row()));
    // The position marks the map as a muri row; activateRow() takes a map without it for a
    // validation row.
    map.insert(u"rowIndex"_s, index.row());
    return map;
}

QHash<int, QByteArray> MuriRowsModel::roleNames() const
{
    return { { kModelDataRole, QByteArrayLiteral("modelData") } };
}

// Builds the row anew on each call by following the reference into one of two lists, the static
// check's results or the analysis markers. A reference that points outside its list gives a
// default row, so the row count still equals the number of references.
AnalysisRow MuriRowsModel::rowAt(int index) const
{
    AnalysisRow row;
    if (index < 0 || index >= m_snapshot.issueRows.size())
        return row;
    const muri::MuriFindingRef& ref = m_snapshot.issueRows.at(index);
    const qsizetype count
        = ref.fromStaticCheck ? m_snapshot.staticReferences.size() : m_snapshot.analysis.markers.size();
    if (ref.index < 0 || ref.index >= count)
        return row;
    const muri::MuriFinding finding
        = muri::findingForRef(ref, m_snapshot.analysis.markers, m_snapshot.staticReferences);
    row.line = std::max(finding.line, 1);
    row.column = std::max(finding.column, 1);
    row.endColumn = row.column;
    row.second = finding.time;
    const bool warning = isWarning(finding.severity);
    row.severity = warning ? u"warning"_s : u"error"_s;
    row.alert = warning ? u"warning"_s : u"muri"_s;
    row.title = muri::issueKindLabel(finding.kind);
    const QString localized
        = muri::localizeFindingText(finding.textCode, finding.text, int(m_snapshot.validationLocale)).trimmed();
    // The finding's own message stands in when there is no localized text.
    row.detail = localized.isEmpty() ? finding.message : localized;
    row.difficultyId = m_snapshot.difficultyId;
    row.revision = m_snapshot.revision;
    return row;
}

QList<MuriIssueMarker> MuriRowsModel::issueMarkers() const
{
    // Built on first use and kept until takeSnapshot() brings other findings.
    if (m_markersValid)
        return m_markers;
    m_markers.clear();
    QSet<quint64> seen;
    for (const muri::MuriFindingRef& ref : m_snapshot.issueRows) {
        const qint32 line = std::max(ref.line, 1);
        const qint32 column = std::max(ref.column, 1);
        const bool warning = isWarning(ref.severity);
        const quint64 key = (quint64(quint32(line)) << 32) | (quint64(quint32(column)) << 1) | (warning ? 1 : 0);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        m_markers.append({ line, column, column, warning });
    }
    m_markersValid = true;
    return m_markers;
}

void MuriRowsModel::takeSnapshot(const AnalysisSnapshot& snapshot)
{
    // A reset makes attached views drop and rebuild their rows, so it is skipped when the findings
    // are the same.
    if (sameFindings(snapshot, m_snapshot))
        return;
    beginResetModel();
    m_snapshot = snapshot;
    m_warningCount = 0;
    // Read through a const view: a detached copy would no longer be the shared list.
    for (const muri::MuriFindingRef& ref : std::as_const(m_snapshot.issueRows)) {
        if (isWarning(ref.severity))
            ++m_warningCount;
    }
    m_markers.clear();
    // Inside the reset, so that views reading the model again afterwards cannot get markers of the
    // previous findings.
    m_markersValid = false;
    endResetModel();
}

AnalysisModel::AnalysisModel(ChartWorkspace* workspace, AnalysisService* analysis, QObject* parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_analysis(analysis)
    , m_rows(this)
{
    // Filled before connecting, so the model has its contents without waiting for a first signal.
    // Workspace and service may both be null; rebuild() then uses difficulty 0 or an empty
    // snapshot.
    rebuild();
    if (m_analysis)
        connect(m_analysis, &AnalysisService::snapshotChanged, this, &AnalysisModel::refresh);
}

QVariantList AnalysisModel::validationRows() const
{
    QVariantList rows;
    rows.reserve(m_view.validationRows.size());
    for (const AnalysisRow& row : m_view.validationRows)
        rows.append(analysisRowToMap(row));
    return rows;
}

void AnalysisModel::refresh()
{
    rebuild();
    emit changed();
}

void AnalysisModel::rebuild()
{
    qint32 difficulty = 0;
    quint64 revision = 0;
    if (m_workspace) {
        const ChartWorkspaceState state = m_workspace->state();
        difficulty = state.selectedDifficulty;
        revision = state.revision;
    }
    const AnalysisSnapshot snapshot = m_analysis ? m_analysis->snapshot() : AnalysisSnapshot {};
    // Stricter than the test for the view state: muri rows need a finished analysis, while
    // validation rows can already show when only the report is ready. Until then the list is
    // emptied instead of keeping rows of an older revision.
    const bool current = snapshot.analysisReady && !snapshot.pending && snapshot.difficultyId == difficulty
        && snapshot.revision == revision;
    m_view = buildAnalysisViewState(snapshot, difficulty, revision);
    m_rows.takeSnapshot(current ? snapshot : AnalysisSnapshot {});

    // Adds a row of its own for a difficulty without a level, which is not part of the report. It
    // names no place in the text, hence line and column 0.
    if (m_view.available && m_workspace) {
        const simai::SimaiDifficulty* slot = m_workspace->document().difficulty(difficulty);
        if (slot && slot->level.trimmed().isEmpty()) {
            AnalysisRow row;
            row.line = 0;
            row.column = 0;
            row.endColumn = 0;
            row.severity = u"warning"_s;
            row.alert = u"metadata"_s;
            row.code = u"missing_difficulty_level"_s;
            row.title = qtTrId("validation.difficulty_level_missing_type");
            row.detail = qtTrId("validation.difficulty_level_missing");
            row.difficultyId = difficulty;
            row.revision = revision;
            m_view.validationRows.append(row);
            // Row and count grow together, so the omitted count computed earlier stays right.
            ++m_view.warningCount;
        }
    }
    // Must come after the rows and the appended level row are in place, as it looks the pending
    // row up among them.
    if (m_pendingActivation && !rowMatchesCurrent(*m_pendingActivation, m_activeRowIndex))
        m_pendingActivation.reset();
}

// Validation rows have no index and are searched by content, and only while the view is available
// for the same difficulty and revision. A muri row must still stand at its index with the same
// content, so a list that has shifted does not match.
bool AnalysisModel::rowMatchesCurrent(const AnalysisRow& candidate, int rowIndex) const
{
    if (rowIndex < 0) {
        if (candidate.difficultyId != m_view.difficultyId || !m_view.available || candidate.difficultyId <= 0
            || candidate.revision != m_view.revision)
            return false;
        for (const AnalysisRow& row : m_view.validationRows) {
            if (sameShownRow(row, candidate))
                return true;
        }
        return false;
    }
    // While an analysis is pending the muri rows are not current.
    if (rowIndex >= m_rows.rowCount() || m_view.pending)
        return false;
    return sameShownRow(m_rows.rowAt(rowIndex), candidate);
}

void AnalysisModel::activateRow(const QVariantMap& map)
{
    AnalysisRow candidate;
    candidate.difficultyId = map.value(u"difficultyId"_s).toInt();
    candidate.revision = map.value(u"revision"_s).toULongLong();
    candidate.line = map.value(u"line"_s).toInt();
    candidate.column = map.value(u"column"_s).toInt();
    // Optional keys: a map without an end marks only its start column, and one without a time
    // carries -1.
    candidate.endColumn = map.contains(u"endColumn"_s) ? map.value(u"endColumn"_s).toInt() : candidate.column;
    candidate.second = map.contains(u"second"_s) ? map.value(u"second"_s).toDouble() : -1.0;
    candidate.title = map.value(u"title"_s).toString();
    candidate.detail = map.value(u"detail"_s).toString();
    const int rowIndex = map.contains(u"rowIndex"_s) ? map.value(u"rowIndex"_s).toInt() : -1;
    // The map may come from a list drawn before the last rebuild; a row that no longer exists is
    // ignored without a signal.
    if (!rowMatchesCurrent(candidate, rowIndex))
        return;
    m_activeRowIndex = rowIndex;
    // Stored before the signal, because a directly connected receiver may complete or cancel the
    // activation while the emit is still running. A newer activation replaces an older one.
    m_pendingActivation = candidate;
    emit rowActivated(candidate.difficultyId, candidate.revision, std::max(candidate.line, 1),
        std::max(candidate.column, 1), std::max(candidate.column, candidate.endColumn), candidate.second);
}

bool AnalysisModel::pendingMatches(
    int difficultyId, qulonglong revision, int line, int column, int endColumn, double second) const
{
    if (!m_pendingActivation)
        return false;
    const AnalysisRow& p = *m_pendingActivation;
    // The time is compared exactly, so callers must pass back the value they were given, not a
    // rounded one.
    return p.difficultyId == difficultyId && p.revision == revision && p.line == line && p.column == column
        && p.endColumn == endColumn && p.second == second;
}

bool AnalysisModel::completeRowActivation(
    int difficultyId, qulonglong revision, int line, int column, int endColumn, double second)
{
    if (!pendingMatches(difficultyId, revision, line, column, endColumn, second))
        return false;
    // Taken out before the check, so an activation can be completed only once. The result is true
    // only if the row is still shown, as the chart may have changed in between.
    const AnalysisRow taken = *m_pendingActivation;
    m_pendingActivation.reset();
    return rowMatchesCurrent(taken, m_activeRowIndex);
}

void AnalysisModel::cancelRowActivation(
    int difficultyId, qulonglong revision, int line, int column, int endColumn, double second)
{
    // Values of an earlier activation do not match, so a late cancel leaves a newer one pending.
    if (m_pendingActivation && pendingMatches(difficultyId, revision, line, column, endColumn, second))
        m_pendingActivation.reset();
}

} // namespace vorlane::ui
