#pragma once

#include "core/chart/parser/SimaiValidationReport.h"
#include "core/chart/parser/document/SimaiDocument.h"

#include <QDebug>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

namespace vorlane {

// Where the open document came from.
enum class ChartDocumentOrigin : qint32 { LocalFile = 0, NetPreview = 1 };

// A finding in chart text with its position in the whole chart file.
struct WorkspaceDiagnostic {
    qint32 line = 1;
    qint32 column = 1;
    qint32 endColumn = 1;
    qint32 severity = 0; // 0 error, 1 warning
    QString message;
    QString displayText;

    friend bool operator==(const WorkspaceDiagnostic&, const WorkspaceDiagnostic&) = default;
};

struct WorkspaceEditResult {
    bool applied = false;
    // The workspace revision after the call.
    quint64 revision = 0;
    QList<WorkspaceDiagnostic> diagnostics;
};

struct ChartWorkspaceState {
    QString renderedText;
    QString filePath;
    qint32 selectedDifficulty = 0;
    quint64 revision = 0;
    bool dirty = false;
    bool hasDocument = false;
    // Difficulties whose chart text differs from the saved one (or that are new), ascending.
    QList<qint32> changedDifficultyIds;
    quint64 generation = 0;
    ChartDocumentOrigin origin = ChartDocumentOrigin::LocalFile;
};

struct ParsedChartDocument {
    simai::SimaiDocument document;
    // Positions counted in the whole chart text.
    QList<WorkspaceDiagnostic> diagnostics;
    // No difficulty's chart text has an error.
    bool valid = true;
};

// A 1-based line and column in chart text.
struct ChartTextPosition {
    qint32 line = 1;
    qint32 column = 1;

    friend bool operator==(const ChartTextPosition&, const ChartTextPosition&) = default;
};

// Where each difficulty's "inote_N=" and "lv_N=" values start.
struct DifficultyFieldPositions {
    QMap<int, ChartTextPosition> inote;
    QMap<int, ChartTextPosition> lv;
};

// The one open chart: the document being edited, the baseline it was last
// loaded or saved as, their texts, the file path, the selected difficulty and
// the origin. Every accepted change raises `revision` by exactly one and then
// emits changed() once; a refused or empty call changes nothing and emits
// nothing. GUI thread only.
class ChartWorkspace : public QObject {
    Q_OBJECT
public:
    explicit ChartWorkspace(QObject* parent = nullptr);
    ~ChartWorkspace() override;

    const simai::SimaiDocument& document() const { return m_document; }
    // The document's text as a save writes it, kept with every change; empty
    // without a document.
    const QString& renderedText() const { return m_renderedText; }
    bool hasDocument() const { return m_hasDocument; }

    // Parses the text (a text with errors loads all the same; its
    // diagnostics are reported) and makes it the document and the baseline.
    // preferredDifficulty <= 0 keeps the current selection if the document has it.
    // Deferred: no diagnostics are built here; the caller finds them itself
    // (parseChartDocument), for example off the interface thread.
    enum class Diagnostics { Reported, Deferred };
    WorkspaceEditResult loadDocument(const QString& text, const QString& path, int preferredDifficulty,
        ChartDocumentOrigin origin, Diagnostics diagnostics = Diagnostics::Reported);
    // The same with the text already parsed (SimaiDocument::parse), for example
    // on another thread; no diagnostics.
    WorkspaceEditResult loadParsedDocument(
        simai::SimaiDocument document, const QString& path, int preferredDifficulty, ChartDocumentOrigin origin);
    WorkspaceEditResult closeDocument();
    bool selectDifficulty(int id);
    ChartWorkspaceState state() const;
    // The save scope of the automatic commit of metadata edits.
    static constexpr int MetadataCommitScope = -2;
    // Metadata, extra fields, the set of difficulties, levels or designers
    // differ from the baseline (chart texts are not compared).
    bool hasUnsavedChanges() const;
    // The same without the difficulties removed since the save: what the
    // metadata commit writes.
    bool hasUnsavedCommitChanges() const;
    // The document a save writes: 0 the current one; -1 the current metadata,
    // extra fields, set of difficulties, levels and designers over the saved
    // chart texts; 1..7 the saved document with only that difficulty's chart
    // text taken over; MetadataCommitScope as -1, with each removed difficulty
    // kept as saved: a removal waits for a save that the user asks for.
    simai::SimaiDocument documentForSave(int saveScope) const;
    // After a successful write of `written` to `path` (empty: the current path).
    bool markSaved(const simai::SimaiDocument& written, const QString& path, const QString& video);
    // Makes `text` the saved text and the baseline, the document staying as it is.
    bool setSavedText(const QString& text);
    // Replaces the document by the parse of `text`, refused when any difficulty has an error.
    WorkspaceEditResult replaceDocumentText(const QString& text);

    // Edits of the open document.
    WorkspaceEditResult setSelectedChartText(const QString& text);
    // Field: 0 title, 1 artist, 2 first, 3 designer, 4 video.
    bool setMetadataField(int field, const QString& value);
    bool setExtraField(const QString& key, const QString& value);
    // clockCount: a null string when the chart has none to keep.
    WorkspaceEditResult setExtraFieldsText(const QString& text, const QString& clockCount);
    // Field: 0 level, 1 designer.
    bool setDifficultyField(int id, int field, const QString& value);
    bool setDifficultyDesigner(int id, const QString& name);
    bool setUnifiedDesigner(const QString& name);
    bool setUnifiedDesignerEnabled(bool on);
    bool unifiedDesignerEnabled() const { return m_unifiedDesigner; }
    bool addDifficulty(int id);
    bool removeDifficulty(int id);
    // id <= 0: the whole document.
    WorkspaceEditResult revertDifficulty(int id);

signals:
    void changed(qulonglong revision);

private:
    bool differsFromBaseline(bool countRemovals) const;
    // Re-renders the document; true when the result equals the saved text.
    bool refreshRenderedText();
    void bump();
    WorkspaceEditResult result(bool applied, QList<WorkspaceDiagnostic> diagnostics = {}) const;

    simai::SimaiDocument m_document;
    QString m_renderedText;
    QString m_savedText;
    simai::SimaiDocument m_baseline;
    QString m_filePath;
    qint32 m_selectedDifficulty = 0;
    quint64 m_revision = 0;
    bool m_hasDocument = false;
    bool m_dirty = false;
    bool m_unifiedDesigner = false;
    quint64 m_generation = 0;
    ChartDocumentOrigin m_origin = ChartDocumentOrigin::LocalFile;
    // The difficulties whose chart text differs from the baseline, as of a
    // revision: every change bumps the revision, and comparing long chart
    // texts at each state read would cost the interface thread per key.
    mutable QList<int> m_changedIds;
    mutable quint64 m_changedIdsRevision = 0;
    mutable bool m_changedIdsKnown = false;
};

// Parses chart text and builds every difficulty's validation report for
// `locale`; each finding's message is the report's display text ("[ERROR] ..."),
// shifted to its place in the whole text. A blank chart text is an error.
ParsedChartDocument parseChartDocument(const QString& text, SimaiValidationLocale locale);
// The requested difficulty when present; else 5, 6, 4, 7, 3, 2, 1 in that
// order, else the lowest present; 0 for a document without difficulties.
int resolveSelectedDifficulty(const simai::SimaiDocument& document, int requested);
DifficultyFieldPositions locateDifficultyFields(const QString& text);

QDebug operator<<(QDebug debug, const WorkspaceDiagnostic& diagnostic);
QDebug operator<<(QDebug debug, const ChartTextPosition& position);

} // namespace vorlane
