#pragma once

#include "app/services/analysis/AnalysisSnapshot.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace vorlane {
class AnalysisService;
class ChartWorkspace;
} // namespace vorlane

namespace vorlane::ui {

// One row of the syntax list, the playability list or the metadata row.
struct AnalysisRow {
    qint32 line = 1;
    qint32 column = 1;
    qint32 endColumn = 1;
    double second = -1.0; // -1: the row has no time
    QString severity; // "error" or "warning"
    QString alert; // playability: "muri" or "warning"; metadata row: "metadata"; syntax: empty
    QString title;
    QString detail;
    qint32 difficultyId = 0;
    quint64 revision = 0;
    QString code; // "missing_difficulty_level" for the metadata row

    friend bool operator==(const AnalysisRow&, const AnalysisRow&) = default;
};

// The map QML receives: the eleven fixed keys.
QVariantMap analysisRowToMap(const AnalysisRow& row);

// The syntax half of the analysis model.
struct AnalysisViewState {
    bool available = false;
    bool pending = true;
    bool validationPending = true;
    qint32 difficultyId = 0;
    quint64 revision = 0;
    QList<AnalysisRow> validationRows;
    // Every syntax finding, the metadata row included, also those the report
    // counts without keeping; `omittedCount` is how many have no row.
    qint32 errorCount = 0;
    qint32 warningCount = 0;
    qint32 omittedCount = 0;
    QList<TimelineNoteMarker> notes;
};

AnalysisViewState buildAnalysisViewState(const AnalysisSnapshot& snapshot, qint32 difficultyId, quint64 revision);

// The text without one leading severity tag ("[ERROR]", "[WARNING]", "[错误]",
// "[エラー]", "[警告]") and the blanks around it.
QString stripSeverityPrefix(const QString& text);

// Where a finding sits in the source, for the editor's issue marks.
struct MuriIssueMarker {
    qint32 line = 1;
    qint32 column = 1;
    qint32 endColumn = 1; // always the column
    bool warning = false;

    friend bool operator==(const MuriIssueMarker&, const MuriIssueMarker&) = default;
};

// The playability findings of the current snapshot as a list model with the one
// role 256 "modelData"; rows are built from the snapshot on each request.
class MuriRowsModel : public QAbstractListModel {
public:
    explicit MuriRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    AnalysisRow rowAt(int index) const;
    int warningCount() const { return m_warningCount; }
    // Distinct (line, column, warning) positions in row order; computed once per reset.
    QList<MuriIssueMarker> issueMarkers() const;

    const AnalysisSnapshot& snapshot() const { return m_snapshot; }
    // Takes the snapshot with a model reset, unless it shows the same findings.
    void takeSnapshot(const AnalysisSnapshot& snapshot);

private:
    AnalysisSnapshot m_snapshot;
    int m_warningCount = 0;
    mutable QList<MuriIssueMarker> m_markers;
    mutable bool m_markersValid = false;
};

// The two findings lists of the selected difficulty for the bottom panel, and
// the handshake by which a clicked row moves the editor to its finding. Reads
// the workspace and the analysis service; rebuilt on every published snapshot.
// GUI thread only.
class AnalysisModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList validationRows READ validationRows NOTIFY changed)
    Q_PROPERTY(int validationErrorCount READ validationErrorCount NOTIFY changed)
    Q_PROPERTY(int validationWarningCount READ validationWarningCount NOTIFY changed)
    Q_PROPERTY(int validationOmittedCount READ validationOmittedCount NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* muriRows READ muriRows CONSTANT)
    Q_PROPERTY(int muriRowCount READ muriRowCount NOTIFY changed)
    Q_PROPERTY(int muriWarningCount READ muriWarningCount NOTIFY changed)
    Q_PROPERTY(int muriIssueCount READ muriIssueCount NOTIFY changed)
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(bool validationPending READ validationPending NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(int difficultyId READ difficultyId NOTIFY changed)
    Q_PROPERTY(qulonglong revision READ revision NOTIFY changed)
    Q_PROPERTY(int markerCount READ markerCount NOTIFY changed)

public:
    AnalysisModel(ChartWorkspace* workspace, AnalysisService* analysis, QObject* parent = nullptr);

    QVariantList validationRows() const;
    int validationErrorCount() const { return m_view.errorCount; }
    int validationWarningCount() const { return m_view.warningCount; }
    int validationOmittedCount() const { return m_view.omittedCount; }
    QAbstractItemModel* muriRows() { return &m_rows; }
    MuriRowsModel& rowsModel() { return m_rows; }
    int muriRowCount() const { return m_rows.rowCount(); }
    int muriWarningCount() const { return m_rows.warningCount(); }
    int muriIssueCount() const { return muriRowCount() - muriWarningCount(); }
    bool pending() const { return m_view.pending; }
    bool validationPending() const { return m_view.validationPending; }
    bool available() const { return m_view.available; }
    int difficultyId() const { return m_view.difficultyId; }
    qulonglong revision() const { return m_view.revision; }
    int markerCount() const { return int(m_view.notes.size()); }
    QList<MuriIssueMarker> issueMarkers() const { return m_rows.issueMarkers(); }

    Q_INVOKABLE void activateRow(const QVariantMap& row);
    Q_INVOKABLE bool completeRowActivation(
        int difficultyId, qulonglong revision, int line, int column, int endColumn, double second);
    Q_INVOKABLE void cancelRowActivation(
        int difficultyId, qulonglong revision, int line, int column, int endColumn, double second);

    // Rebuilds from the workspace and the service's snapshot, then emits changed.
    void refresh();

signals:
    void changed();
    void rowActivated(int difficultyId, qulonglong revision, int line, int column, int endColumn, double second);

private:
    void rebuild();
    bool rowMatchesCurrent(const AnalysisRow& candidate, int rowIndex) const;
    bool pendingMatches(int difficultyId, qulonglong revision, int line, int column, int endColumn, double second) const;

    ChartWorkspace* m_workspace;
    AnalysisService* m_analysis;
    MuriRowsModel m_rows;
    int m_activeRowIndex = -1;
    AnalysisViewState m_view;
    std::optional<AnalysisRow> m_pendingActivation;
};

} // namespace vorlane::ui
