/*
 * Holds one open chart as a parsed document next to a baseline of what was last saved, and answers
 * what differs between the two. Loads and text edits replace m_document, render it again and end
 * in bump(), which raises the revision and emits changed. The dirty flag compares rendered with
 * saved text, while the baseline serves finer questions: which charts changed, whether metadata
 * changed, and what documentForSave puts together for one scope. Once a document is written,
 * markSaved makes it the new baseline.
 */
#include "app/services/workspace/ChartWorkspace.h"

#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using vorlane::simai::SimaiDocument;

namespace vorlane {

namespace {

// Moves an issue from chart-relative to whole-text positions, both counted from 1. Only the
// chart's first line shares its line with the field name, so only there are the columns shifted:
// with base 10:10, issue 1:3 becomes 10:12 and issue 2:3 becomes 11:3.
WorkspaceDiagnostic shifted(const SimaiValidationIssue& issue, const ChartTextPosition& base)
{
    WorkspaceDiagnostic diagnostic;
    diagnostic.line = base.line + issue.line - 1;
    const qint32 shift = issue.line == 1 ? base.column - 1 : 0;
    diagnostic.column = issue.column + shift;
    diagnostic.endColumn = issue.endColumn + shift;
    diagnostic.severity = issue.severity == 1 ? 1 : 0;
    diagnostic.message = issue.displayText;
    return diagnostic;
}

} // namespace

DifficultyFieldPositions locateDifficultyFields(const QString& text)
{
    // Blanks may precede the field, but line breaks are kept out of the class, so a match cannot
    // begin on an earlier line.
    static const QRegularExpression pattern(
        u"^[^\\S\\r\\n]*&(inote|lv)_(\\d+)="_s, QRegularExpression::MultilineOption);
    DifficultyFieldPositions positions;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        bool ok = false;
        const int id = match.captured(2).toInt(&ok, 10);
        // Digits too large for an int are skipped.
        if (!ok)
            continue;
        const qsizetype end = match.capturedEnd(0);
        const QStringView before = QStringView(text).left(end);
        const qsizetype lastFeed = before.lastIndexOf(u'\n');
        // Points just behind the "=". In "&title=a", a line feed and "&inote_5=", the feed is at 8
        // and the match ends at 18, giving 2:10. On the first line lastIndexOf gives -1, which
        // makes the column end + 1. A repeated field keeps its last position.
        const ChartTextPosition position { qint32(before.count(u'\n') + 1), qint32(end - lastFeed) };
        (match.captured(1) == u"inote"_s ? positions.inote : positions.lv).insert(id, position);
    }
    return positions;
}

ParsedChartDocument parseChartDocument(const QString& text, SimaiValidationLocale locale)
{
    ParsedChartDocument parsed;
    parsed.document = SimaiDocument::parse(text);
    const simai::SimaiTimingMetadata timing = simai::timingMetadataFromDocument(parsed.document);
    const DifficultyFieldPositions positions = locateDifficultyFields(text);
    for (const int id : parsed.document.difficultyIndexes()) {
        const SimaiValidationReport report
            = SimaiParser::buildValidationReport(parsed.document.difficulty(id)->chart, locale, timing);
        // Without an inote field the issues are placed at the level field, and failing that at the
        // default position.
        const ChartTextPosition base = positions.inote.value(id, positions.lv.value(id, ChartTextPosition {}));
        for (const SimaiValidationIssue& issue : report.issues)
            parsed.diagnostics.append(shifted(issue, base));
        // One chart with errors makes the whole text invalid; issues not counted as errors do not.
        parsed.valid = parsed.valid && report.errorCount == 0;
    }
    return parsed;
}

// Keeps the requested index if the document has it, and returns 0 only if there are no
// difficulties at all.
int resolveSelectedDifficulty(const SimaiDocument& document, int requested)
{
    if (document.difficulty(requested))
        return requested;
    const QList<int> present = document.difficultyIndexes();
    if (present.isEmpty())
        return 0;
    // A fixed order of preference, not the highest index: with 2 and 4 present it picks 4, with 5
    // and 7 it picks 5.
    for (const int id : { 5, 6, 4, 7, 3, 2, 1 }) {
        if (document.difficulty(id))
            return id;
    }
    // Reached only when every index present lies outside 1..7.
    return present.first();
}

ChartWorkspace::ChartWorkspace(QObject* parent)
    : QObject(parent)
{
}

ChartWorkspace::~ChartWorkspace() = default;

// Has to run after a change to m_document and before bump(), so that a slot called by changed
// reads text and dirty flag that fit the document. Returns true when the text equals the saved
// one.
bool ChartWorkspace::refreshRenderedText()
{
    m_renderedText = m_document.toText();
    m_dirty = m_renderedText != m_savedText;
    return !m_dirty;
}

// The revision also keys the list cached in state(): changing m_document or m_baseline without a
// bump would leave that list stale.
void ChartWorkspace::bump()
{
    ++m_revision;
    emit changed(m_revision);
}

WorkspaceEditResult ChartWorkspace::result(bool applied, QList<WorkspaceDiagnostic> diagnostics) const
{
    // Reads the revision as it is now, so callers that changed something call bump() first.
    return WorkspaceEditResult { applied, m_revision, std::move(diagnostics) };
}

WorkspaceEditResult ChartWorkspace::loadDocument(const QString& text, const QString& path, int preferredDifficulty,
    ChartDocumentOrigin origin, Diagnostics diagnostics)
{
    // Deferred skips validation, and the result then carries no diagnostics.
    if (diagnostics == Diagnostics::Deferred)
        return loadParsedDocument(SimaiDocument::parse(text), path, preferredDifficulty, origin);
    ParsedChartDocument parsed = parseChartDocument(text, SimaiValidationLocale::English);
    WorkspaceEditResult loaded = loadParsedDocument(std::move(parsed.document), path, preferredDifficulty, origin);
    // Errors do not stop a load: the document is taken and its diagnostics are handed over.
    // replaceDocumentText, in contrast, refuses such text.
    loaded.diagnostics = std::move(parsed.diagnostics);
    return loaded;
}

WorkspaceEditResult ChartWorkspace::loadParsedDocument(
    SimaiDocument document, const QString& path, int preferredDifficulty, ChartDocumentOrigin origin)
{
    m_document = std::move(document);
    // With a preference of 0 or less, the current selection is kept if the new document has it.
    m_selectedDifficulty
        = resolveSelectedDifficulty(m_document, preferredDifficulty <= 0 ? m_selectedDifficulty : preferredDifficulty);
    m_filePath = path;
    m_origin = origin;
    m_hasDocument = true;
    // Counts loads and closes only; edits raise just the revision.
    ++m_generation;
    m_unifiedDesigner = false;
    m_renderedText = m_document.toText();
    // The saved text is the rendered form, not the text passed in, so a file formatted differently
    // does not start out dirty.
    m_savedText = m_renderedText;
    m_baseline = m_document;
    m_dirty = false;
    bump();
    return result(true);
}

WorkspaceEditResult ChartWorkspace::closeDocument()
{
    // Closing without a document still reports success, but raises no revision and emits nothing.
    if (m_hasDocument) {
        m_document = SimaiDocument();
        m_baseline = SimaiDocument();
        m_renderedText.clear();
        m_savedText.clear();
        m_filePath.clear();
        m_origin = ChartDocumentOrigin::LocalFile;
        m_dirty = false;
        m_unifiedDesigner = false;
        m_selectedDifficulty = 0;
        m_hasDocument = false;
        ++m_generation;
        bump();
    }
    return result(true);
}

bool ChartWorkspace::selectDifficulty(int id)
{
    // Selecting the current difficulty again, or one the document lacks, returns false without a
    // signal.
    if (!m_hasDocument || id == m_selectedDifficulty || !m_document.difficulty(id))
        return false;
    m_selectedDifficulty = id;
    bump();
    return true;
}

ChartWorkspaceState ChartWorkspace::state() const
{
    ChartWorkspaceState snapshot;
    snapshot.renderedText = m_renderedText;
    snapshot.filePath = m_filePath;
    snapshot.selectedDifficulty = m_selectedDifficulty;
    snapshot.revision = m_revision;
    snapshot.dirty = m_dirty;
    snapshot.hasDocument = m_hasDocument;
    snapshot.generation = m_generation;
    snapshot.origin = m_origin;
    if (m_hasDocument) {
        // The comparison runs once per revision; later snapshots of the same revision reuse the
        // list.
        if (!m_changedIdsKnown || m_changedIdsRevision != m_revision) {
            m_changedIds.clear();
            for (const int id : m_document.difficultyIndexes()) {
                const simai::SimaiDifficulty* saved = m_baseline.difficulty(id);
                // Only chart text counts: a changed level does not list the id, a new difficulty
                // does even with an empty chart, and a removed one is never visited.
                if (!saved || saved->chart != m_document.difficulty(id)->chart)
                    m_changedIds.append(id);
            }
            m_changedIdsRevision = m_revision;
            m_changedIdsKnown = true;
        }
        snapshot.changedDifficultyIds = m_changedIds;
    }
    return snapshot;
}

bool ChartWorkspace::hasUnsavedChanges() const
{
    return differsFromBaseline(true);
}

bool ChartWorkspace::hasUnsavedCommitChanges() const
{
    return differsFromBaseline(false);
}

// Compares the header fields, levels and designers, but not the chart text, whose changes state()
// lists by id. countRemovals decides whether a difficulty missing from the document counts as a
// difference.
bool ChartWorkspace::differsFromBaseline(bool countRemovals) const
{
    if (!m_hasDocument)
        return false;
    if (m_document.title != m_baseline.title || m_document.artist != m_baseline.artist
        || m_document.first != m_baseline.first || m_document.designer != m_baseline.designer
        || m_document.video != m_baseline.video || m_document.extraProperties != m_baseline.extraProperties)
        return true;
    for (int id = 1; id <= 7; ++id) {
        const simai::SimaiDifficulty* current = m_document.difficulty(id);
        const simai::SimaiDifficulty* saved = m_baseline.difficulty(id);
        if (saved && !current) {
            if (countRemovals)
                return true;
            continue;
        }
        // A difficulty new to the document is measured against an empty level, so adding one
        // without a level is no difference at this point.
        if (current && current->level != (saved ? saved->level : QString()))
            return true;
        if (m_document.difficultyDesigner(id) != m_baseline.difficultyDesigner(id))
            return true;
    }
    return false;
}

SimaiDocument ChartWorkspace::documentForSave(int saveScope) const
{
    if (saveScope == 0)
        return m_document;
    // Starting from the baseline keeps unsaved work outside the chosen scope out of the result.
    SimaiDocument copy = m_baseline;
    if (saveScope == -1 || saveScope == MetadataCommitScope) {
        copy.title = m_document.title;
        copy.artist = m_document.artist;
        copy.first = m_document.first;
        copy.designer = m_document.designer;
        copy.video = m_document.video;
        copy.extraProperties = m_document.extraProperties;
        for (int id = 1; id <= 7; ++id) {
            // Only the level moves over, and the chart stays as saved. A new difficulty gets a
            // slot only if its level is not empty. One removed from the document stays untouched
            // under MetadataCommitScope, while scope -1 removes it.
            const simai::SimaiDifficulty* current = m_document.difficulty(id);
            const simai::SimaiDifficulty* saved = m_baseline.difficulty(id);
            if (current && saved)
                copy.mutableDifficulty(id)->level = current->level;
            else if (current && !current->level.isEmpty())
                copy.ensureDifficulty(id).level = current->level;
            else if (!current && saved && saveScope == MetadataCommitScope)
                continue;
            else if (!current && saved)
                copy.removeDifficulty(id);
            copy.setDifficultyDesigner(id, m_document.difficultyDesigner(id));
        }
        return copy;
    }
    if (const simai::SimaiDifficulty* current = m_document.difficulty(saveScope)) {
        const simai::SimaiDifficulty* saved = m_baseline.difficulty(saveScope);
        simai::SimaiDifficulty& slot = copy.ensureDifficulty(saveScope);
        // Takes the whole difficulty, then puts back the saved level and designer, which belong to
        // the metadata scopes. With chart and level of 5 both edited, scope 5 gives the new chart
        // with the old level.
        slot = *current;
        slot.level = saved ? saved->level : QString();
        slot.designer = m_baseline.difficultyDesigner(saveScope);
    }
    return copy;
}

bool ChartWorkspace::markSaved(const SimaiDocument& written, const QString& path, const QString& video)
{
    if (!m_hasDocument)
        return false;
    const QString newPath = path.isEmpty() ? m_filePath : path;
    // written may hold just one scope of the edits. The saved text comes from it and not from
    // m_document, so edits left out of the save keep the workspace dirty.
    const QString text = written.toText();
    m_baseline = written;
    // The video field can differ from the one in the open document, so it is taken over and
    // rendered again before the dirty check below.
    if (m_document.video != video) {
        m_document.video = video;
        m_renderedText = m_document.toText();
    }
    m_savedText = text;
    if (newPath != m_filePath) {
        m_origin = ChartDocumentOrigin::LocalFile;
        m_filePath = newPath;
    }
    m_dirty = m_renderedText != m_savedText;
    bump();
    return true;
}

bool ChartWorkspace::setSavedText(const QString& text)
{
    if (!m_hasDocument)
        return false;
    // Kept exactly as given, so the workspace counts as unchanged only if this text equals the
    // rendering character for character.
    m_savedText = text;
    m_baseline = SimaiDocument::parse(text);
    m_dirty = m_renderedText != m_savedText;
    bump();
    return true;
}

WorkspaceEditResult ChartWorkspace::replaceDocumentText(const QString& text)
{
    if (!m_hasDocument)
        return result(false);
    ParsedChartDocument parsed = parseChartDocument(text, SimaiValidationLocale::English);
    // Text with errors is refused before any member changes; the caller gets the diagnostics and
    // the open document stays.
    if (!parsed.valid)
        return result(false, std::move(parsed.diagnostics));
    // Text that renders the same counts as applied, but raises no revision and emits nothing.
    if (parsed.document.toText() == m_renderedText)
        return result(true);
    m_document = std::move(parsed.document);
    // The selection survives if its difficulty still exists; otherwise the preference order picks
    // a new one.
    if (!m_document.difficulty(m_selectedDifficulty))
        m_selectedDifficulty = resolveSelectedDifficulty(m_document, 0);
    refreshRenderedText();
    bump();
    return result(true);
}

QDebug operator<<(QDebug debug, const WorkspaceDiagnostic& diagnostic)
{
    // Restores the stream's own spacing on return, so nospace() does not carry over to what the
    // caller prints next.
    QDebugStateSaver saver(debug);
    debug.nospace() << "WorkspaceDiagnostic(" << diagnostic.line << ':' << diagnostic.column << '-'
                    << diagnostic.endColumn << " severity=" << diagnostic.severity << ' ' << diagnostic.message << ')';
    return debug;
}

QDebug operator<<(QDebug debug, const ChartTextPosition& position)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "ChartTextPosition(" << position.line << ':' << position.column << ')';
    return debug;
}

} // namespace vorlane
