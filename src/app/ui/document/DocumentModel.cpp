/*
 * Presents the open chart document to the interface by reading the workspace, sending edits into
 * it and turning the results into change signals. The document itself stays in the workspace; the
 * model holds derived state such as the tab state, an extra-field text that was rejected, caches
 * for bookmarks and line starts, and generation counters. An edit runs with m_editInProgress
 * raised so that the workspace's own change signal is not answered as well, then schedules a
 * commit, refreshes the tab state and emits. Changes made elsewhere reach the same publication
 * through the workspace, analysis and shell signals. Getters read the selected difficulty from the
 * tab state, so it has to be refreshed before a signal goes out.
 */
#include "app/ui/document/DocumentModel.h"

#include "app/runtime/export/IntroBanner.h"
#include "app/runtime/export/IntroTrackInfo.h"

#include "app/services/ShellNotifications.h"
#include "app/services/analysis/AnalysisService.h"
#include "app/services/requests/UiRequestService.h"
#include "app/services/workspace/ChartWorkspace.h"
#include "app/ui/commands/ChartTransformLibrary.h"
#include "app/ui/commands/DocumentBridgeAdapters.h"
#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/playback/ports/DocumentBridge.h"
#include "app/ui/document/ChartDialogDirectories.h"
#include "app/ui/editor/BookmarkComment.h"
#include "app/ui/settings/LocaleService.h"
#include "common/Logging.h"
#include "core/chart/parser/document/DifficultyNames.h"
#include "core/chart/parser/document/SimaiProperties.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QJsonObject>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace vorlane::ui {
namespace {

QString trText(const char* id)
{
    return LocalizedText::translated(id).toString();
}

bool sameKey(const QString& key, QStringView wanted)
{
    return key.compare(wanted, Qt::CaseInsensitive) == 0;
}

// A blank level returns the bare name, so no trailing space appears. The two-argument form of arg
// fills both places in one pass, so a "%2" inside a name is not replaced.
QString withLevel(const QString& name, const QString& level)
{
    return level.trimmed().isEmpty() ? name : u"%1 %2"_s.arg(name, level);
}

// A number typed with a decimal comma, as many locales write it, in the form
// the chart format reads ("0,5" as "0.5"); the format would read the comma as
// the end of the number. Any other text stays as it is.
QString withDecimalPoint(const QString& value)
{
    // Anchored at both ends, so the whole text must be one number: "-1,25" becomes "-1.25", while
    // "1,2,3" and ",5" stay untouched. The captures keep the sign and the surrounding blanks.
    static const QRegularExpression number(u"^([ \t]*[+-]?[0-9]+),([0-9]+[ \t]*)$"_s);
    const QRegularExpressionMatch match = number.match(value);
    return match.hasMatch() ? match.captured(1) + u'.' + match.captured(2) : value;
}

// The same for the values of the decimal fields among extra field lines.
QString withDecimalPoints(const QString& fieldsText)
{
    // The multiline option lets ^ and $ match at each line, so "&pvstart=1,5" is rewritten on its
    // own line while a comma in another field is kept. Blanks are matched as space and tab only,
    // because \s would also match line breaks and let a match run across lines.
    static const QRegularExpression field(
        u"^([ \t]*&(?:wholebpm|pvstart|pvlen)[ \t]*=[ \t]*[+-]?[0-9]+),([0-9]+[ \t]*)$"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    QString text = fieldsText;
    return text.replace(field, u"\\1.\\2"_s);
}

} // namespace

// The order matters: bridge handlers first, then a first publication for a workspace that may
// already hold a document, and the change signals are connected last. Workspace, analysis and
// shell may be null; each is tested before it is used. The bridge comes as a pointer to a slot
// whose content can change during the model's life.
DocumentModel::DocumentModel(ShellNotifications* shell, ChartWorkspace* workspace,
    ChartWorkspaceFileService* fileService, AnalysisService* analysis, UiRequestService* uiRequests,
    DocumentBridge* const* documentBridgeSlot, PreviewSurface* const* previewSurfaceSlot, QObject* parent)
    : QObject(parent)
    , m_shell(shell)
    , m_workspace(workspace)
    , m_fileService(fileService)
    , m_analysis(analysis)
    , m_uiRequests(uiRequests)
    , m_bridgeSlot(documentBridgeSlot)
    , m_previewSlot(previewSurfaceSlot)
    , m_selectionEdits(&chartTransformLibrary(), uiRequests,
          [this] { return m_workspace ? simai::timingMetadataFromDocument(m_workspace->document())
                                      : simai::SimaiTimingMetadata(); },
          normalizeStoreFromBridgeSlot(documentBridgeSlot))
{
    // Starting a running timer restarts its wait, so a burst of edits ends in one commit after the
    // last of them.
    m_commitTimer.setSingleShot(true);
    connect(LocaleService::instance(), &LocaleService::languageChanged, this, &DocumentModel::onLanguageChanged);
    connect(&m_commitTimer, &QTimer::timeout, this, &DocumentModel::commitPendingChanges);
    if (DocumentBridge* host = bridge()) {
        // The handlers hold the model weakly: a session that outlives the model
        // finds them inert instead of calling into a model that is gone.
        const QPointer<DocumentModel> self(this);
        host->setSaveAsHandler([self](const QString& path) { return self && self->saveToPath(path); });
        // The prompt takes over the continuation and with it the duty to answer. With the model
        // gone it is answered false here, so that the caller is not left waiting; an empty
        // function is skipped because calling one throws.
        host->setLeavePromptHandler([self](std::function<void(bool)> continuation) {
            if (self)
                self->requestLeave(std::move(continuation));
            else if (continuation)
                continuation(false);
        });
        host->setChartTextHandler([self](const QString& text) {
            if (!self || !self->m_workspace)
                return false;
            self->setChartText(text);
            // setChartText returns nothing, so success is read back from the document. Text that
            // was already in place counts as success, and text the workspace refused gives false.
            return self->chartText() == text;
        });
        // Remembered so that the destructor can tell this bridge from a later one in the same
        // slot.
        m_handlerBridge = host;
    }
    if (m_workspace) {
        scheduleCommit();
        takeUnifiedFlag();
        publishDocumentChange(DocumentEdited);
    }
    // Runs without a workspace too, so that the tab state is built from a default workspace state
    // and not left unset.
    refreshDocumentState();
    if (m_workspace)
        connect(m_workspace, &ChartWorkspace::changed, this, &DocumentModel::onWorkspaceChanged);
    if (m_analysis)
        connect(m_analysis, &AnalysisService::snapshotChanged, this, &DocumentModel::onAnalysisChanged);
    if (m_shell) {
        // Queued, so the handler runs from the event loop after the code that announced the
        // replacement has returned.
        connect(m_shell, &ShellNotifications::documentReplaced, this, &DocumentModel::onDocumentReplaced,
            Qt::QueuedConnection);
    }
}

DocumentModel::~DocumentModel()
{
    // Only the bridge that took the handlers, and only while it is still the
    // published one: a publisher empties its slot before its bridge goes.
    if (DocumentBridge* host = bridge(); host && host == m_handlerBridge) {
        host->setSaveAsHandler({});
        host->setLeavePromptHandler({});
        host->setChartTextHandler({});
    }
}

// The pointer leads into the workspace's own document, so fetch it again after an edit and don't
// store it. It is null only when there is no workspace; hasDocument tells whether a document is
// open.
const simai::SimaiDocument* DocumentModel::document() const
{
    return m_workspace ? &m_workspace->document() : nullptr;
}

// Looks up the id from the last refreshDocumentState. Right after the workspace changes its
// selection, this still finds the previous difficulty until the tab state is refreshed.
const simai::SimaiDifficulty* DocumentModel::currentDifficulty() const
{
    const simai::SimaiDocument* doc = document();
    return doc ? doc->difficulty(m_tabState.currentDifficultyId) : nullptr;
}

// ---- edit procedure and publication

bool DocumentModel::applyWorkspaceEdit(const std::function<bool()>& operation, ChangeKind kind)
{
    // The operation runs before this method returns, so callers can let their lambdas capture
    // arguments by reference. A false result means that nothing was published.
    if (!m_workspace)
        return false;
    // The workspace may announce its change while the operation runs. Without this flag
    // onWorkspaceChanged would publish in the middle of the edit, and the edit would be published
    // a second time below.
    m_editInProgress = true;
    const bool ok = operation();
    m_editInProgress = false;
    if (!ok)
        return false;
    scheduleCommit();
    // Taken before publication, because the signals lead readers to the stored flag.
    takeUnifiedFlag();
    publishDocumentChange(kind);
    return true;
}

// A rejected extra text holds back the commit, since the workspace does not contain what the user
// sees. A document without a path has no file to go to, and one that came from a net preview is
// not committed in this way.
bool DocumentModel::metadataCommitWanted() const
{
    if (!m_workspace || !m_pendingExtraText.isNull())
        return false;
    const ChartWorkspaceState state = m_workspace->state();
    return m_workspace->hasUnsavedCommitChanges() && !state.filePath.isEmpty()
        && state.origin != ChartDocumentOrigin::NetPreview;
}

// Does nothing while a leave or changed-file prompt is open or commits are held, so the timer
// can't start a write under a question the user has yet to answer.
void DocumentModel::scheduleCommit()
{
    if (!m_leavePromptPending && !m_changedFilePromptPending && !m_commitHeld && metadataCommitWanted())
        m_commitTimer.start();
}

void DocumentModel::takeUnifiedFlag()
{
    if (m_workspace)
        m_unifiedDesignerEnabled = m_workspace->unifiedDesignerEnabled();
}

void DocumentModel::clearPendingExtraText()
{
    // A null string, not just an empty one, marks that no text is pending: the user may have
    // emptied the field, so tests use isNull.
    m_pendingExtraText = QString();
    m_extraTextError.clear();
}

void DocumentModel::publishDocumentChange(ChangeKind kind)
{
    // Comes before all signals, because the getters that receivers call read the tab state built
    // here.
    refreshDocumentState();
    if (kind == ChartTextChange) {
        emit chartTextChanged();
    } else {
        // The flag is true when the source was replaced or reverted, and false for ordinary edits
        // and selection changes.
        refreshMediaPaths(kind == Reverted || kind == DocumentReplacedChange);
        // Dropped before the first signal, so that a receiver asking for bookmarks during the
        // emits gets them parsed from the present text.
        m_bookmarks.clear();
        emit chartTextChanged();
        emit metadataChanged();
        emit unifiedDesignerEnabledChanged();
        emit currentDifficultyChanged();
        emit difficultiesChanged();
        emit currentDifficultyFieldsChanged();
        ++m_bookmarkGeneration;
        emit bookmarksChanged();
    }
    emit documentTitleChanged();
    emit currentFilePathChanged();
    emit dirtyChanged();
    emit dirtyEditorKeysChanged();
    emit syntaxIssuesChanged();
    emit documentStateChanged();
}

void DocumentModel::onWorkspaceChanged()
{
    // Changes made through this model publish themselves with their own kind. What passes here
    // came from elsewhere and its extent is unknown, so it is published as a general edit with the
    // full set of signals.
    if (m_editInProgress || !m_workspace)
        return;
    scheduleCommit();
    takeUnifiedFlag();
    publishDocumentChange(DocumentEdited);
}

// New analysis results leave the document as it is, so only the validation part is announced and
// no commit is scheduled.
void DocumentModel::onAnalysisChanged()
{
    refreshDocumentState();
    emit syntaxIssuesChanged();
    emit documentStateChanged();
}

void DocumentModel::onDocumentReplaced()
{
    // A new document can have the same revision and difficulty id as the old one; raising this
    // number still makes chartPosition rebuild its line table.
    ++m_replacementGeneration;
    takeUnifiedFlag();
    publishDocumentChange(DocumentReplacedChange);
    emit documentReplaced();
    const simai::SimaiDifficulty* difficulty = currentDifficulty();
    const simai::SimaiDocument* doc = document();
    // A count of -1 stands for no document object at all, as opposed to 0 for a document without
    // difficulties.
    logging::writeLogLine(logging::LogChannel::Runtime, u"editor/document_replaced"_s,
        u"path=%1 difficulty=%2 revision=%3 chart_chars=%4 difficulties=%5"_s.arg(
            bridge() ? bridge()->currentFilePath() : QString(), QString::number(m_tabState.currentDifficultyId),
            QString::number(m_tabState.documentRevision), QString::number(difficulty ? difficulty->chart.size() : 0),
            QString::number(doc ? doc->difficulties.size() : -1)));
}

// Announces values whose text is made from translations, although the document did not change. The
// file path is among them because currentFileName falls back to a translated name when the path is
// empty.
void DocumentModel::onLanguageChanged()
{
    emit localeLabelsChanged();
    emit metadataChanged();
    emit currentFilePathChanged();
    emit documentTitleChanged();
    emit currentDifficultyChanged();
    emit difficultiesChanged();
    emit bookmarksChanged();
}

// ---- view state

void DocumentModel::refreshDocumentState()
{
    const ChartWorkspaceState state = m_workspace ? m_workspace->state() : ChartWorkspaceState{};
    // A rejected text belongs to the document it was typed into. When the generation has moved on,
    // another document is open and the text must not show up there.
    if (!m_pendingExtraText.isNull() && state.generation != m_pendingExtraGeneration)
        clearPendingExtraText();

    DocumentTabStateInput input;
    input.currentDifficultyId = state.selectedDifficulty;
    // Rejected text never reached the workspace, so it is counted here; otherwise the document
    // would look saved while the user's typing could be lost.
    input.dirty = state.dirty || !m_pendingExtraText.isNull();
    input.metadataDirty = !m_pendingExtraText.isNull() || (m_workspace && m_workspace->hasUnsavedChanges());
    input.modifiedDifficultyIds = state.changedDifficultyIds;
    input.documentRevision = state.revision;
    // Without an analysis service the summary is built from an empty snapshot, still marked with
    // the current revision.
    input.validation = m_analysis
        ? makeDocumentValidationSummary(m_analysis->snapshot(), state.selectedDifficulty, state.revision)
        : makeDocumentValidationSummary(AnalysisSnapshot{}, 0, state.revision);
    m_tabState = makeDocumentTabState(input);
}

QVariantList DocumentModel::syntaxIssues() const
{
    const DocumentValidationSummary& validation = m_tabState.validation;
    const int difficultyId = m_tabState.currentDifficultyId;
    QVariantList rows;
    for (const DocumentSyntaxIssue& issue : validation.issues) {
        // Severity 1 becomes a warning and any other number an error. Each row carries difficulty
        // and revision, so that a receiver can match it to the text it is showing.
        rows.append(QVariantMap{{u"line"_s, issue.line}, {u"column"_s, issue.column},
            {u"endColumn"_s, issue.endColumn}, {u"severity"_s, issue.severity == 1 ? u"warning"_s : u"error"_s},
            {u"message"_s, syntaxIssueMessageWithoutTag(issue)}, {u"code"_s, issue.code},
            {u"difficultyId"_s, difficultyId}, {u"revision"_s, qulonglong(validation.revision)}});
    }
    // A missing level is no finding of the analysis and has no place in the chart text, so the row
    // is made here with zero positions. It waits until a validation result is available.
    if (currentDifficultyLevelMissing() && validation.available) {
        rows.append(QVariantMap{{u"line"_s, 0}, {u"column"_s, 0}, {u"endColumn"_s, 0}, {u"severity"_s, u"warning"_s},
            {u"message"_s, trText("validation.difficulty_level_missing")}, {u"code"_s, u"missing_difficulty_level"_s},
            {u"difficultyId"_s, difficultyId}, {u"revision"_s, qulonglong(validation.revision)}});
    }
    return rows;
}

// The report's counts, not its kept findings: a report keeps only the first
// ones of a chart with very many.
int DocumentModel::syntaxIssueCount() const
{
    return syntaxErrorCount() + syntaxWarningCount();
}

// A missing level counts as one more warning: two from the report and a blank level give 3.
int DocumentModel::syntaxWarningCount() const
{
    return m_tabState.validation.warningCount + (currentDifficultyLevelMissing() ? 1 : 0);
}

void DocumentModel::setWholeSourceEditorActive(bool active)
{
    if (m_wholeSourceEditorActive == active)
        return;
    m_wholeSourceEditorActive = active;
    emit wholeSourceEditorActiveChanged();
}

void DocumentModel::finishReplacingEdit()
{
    if (!m_workspace)
        return;
    // Closing step for an edit that replaced the whole document, to be called after the workspace
    // has accepted it. Rejected text is cleared before publication, and documentReplaced is
    // emitted last, when the getters already describe the new state.
    scheduleCommit();
    clearPendingExtraText();
    ++m_replacementGeneration;
    takeUnifiedFlag();
    publishDocumentChange(DocumentReplacedChange);
    emit documentReplaced();
}

QJsonObject DocumentModel::documentStateJson()
{
    // Created at the first call and then kept for the model's lifetime, so a receiver can tell one
    // running model from another.
    if (m_workspaceId.isEmpty())
        m_workspaceId = QUuid::createUuid().toString(QUuid::Id128);
    const ChartWorkspaceState state = m_workspace ? m_workspace->state() : ChartWorkspaceState{};
    // Generation and revision are sent as strings, because a JSON number read as a double is exact
    // only up to 2^53.
    return QJsonObject{{u"workspaceId"_s, m_workspaceId},
        {u"documentOpenGeneration"_s, QString::number(state.generation)},
        {u"revision"_s, QString::number(m_tabState.documentRevision)}, {u"dirty"_s, m_tabState.dirty},
        {u"hasDocument"_s, hasDocument()},
        {u"origin"_s, state.origin == ChartDocumentOrigin::NetPreview ? u"net_preview"_s : u"local"_s}};
}

// ---- read side

QString DocumentModel::chartText() const
{
    const simai::SimaiDifficulty* difficulty = currentDifficulty();
    return difficulty ? difficulty->chart : QString();
}

QString DocumentModel::metadataTitle() const
{
    return document() ? document()->title : QString();
}

QString DocumentModel::metadataArtist() const
{
    return document() ? document()->artist : QString();
}

QString DocumentModel::metadataFirst() const
{
    return document() ? document()->first : QString();
}

QString DocumentModel::metadataDesigner() const
{
    return document() ? document()->designer : QString();
}

QString DocumentModel::metadataVideoPath() const
{
    return document() ? document()->video : QString();
}

QVariantMap DocumentModel::difficultyCardTemplate() const
{
    return runtime::loadBannerTemplate();
}

// The clock count has no member of its own in the document but is kept among the extra properties.
// The key is compared without regard to case and the first match wins.
QString DocumentModel::metadataClockCount() const
{
    if (!document())
        return {};
    for (const auto& field : document()->extraProperties) {
        if (sameKey(field.first, u"clock_count"))
            return field.second;
    }
    return {};
}

QString DocumentModel::metadataExtraText() const
{
    if (!document())
        return {};
    // Rejected text takes precedence over the stored fields, so the editor keeps what the user
    // typed and it can be corrected.
    if (!m_pendingExtraText.isNull())
        return m_pendingExtraText;
    simai::PropertyList fields;
    for (const auto& field : document()->extraProperties) {
        // Left out because it has its own getter and setter; setMetadataExtraText passes its value
        // along separately.
        if (!sameKey(field.first, u"clock_count"))
            fields.append(field);
    }
    return simai::propertiesToText(fields);
}

// The stored error serves only as a flag. The message is translated anew at each read and so
// follows a language change.
QString DocumentModel::metadataExtraError() const
{
    return m_extraTextError.isEmpty() ? QString() : trText("metadata.extra_field_format");
}

QString DocumentModel::wholeBpmText() const
{
    if (!document())
        return {};
    for (const auto& field : document()->extraProperties) {
        if (sameKey(field.first, u"wholebpm"))
            return field.second.trimmed();
    }
    return {};
}

QVariantList DocumentModel::designerSlots() const
{
    QVariantList entries;
    const simai::SimaiDocument* doc = document();
    if (!doc || !hasDocument())
        return entries;
    // Lists all seven slots, since a designer name can be asked for a slot without a chart;
    // hasChart tells the two cases apart.
    for (int id = 1; id <= 7; ++id) {
        entries.append(QVariantMap{{u"id"_s, id}, {u"name"_s, simai::difficultyDisplayName(id)},
            {u"designer"_s, doc->difficultyDesigner(id)}, {u"hasChart"_s, doc->difficulty(id) != nullptr}});
    }
    return entries;
}

QVariantList DocumentModel::difficulties() const
{
    QVariantList list;
    const simai::SimaiDocument* doc = document();
    if (!doc || !hasDocument())
        return list;
    // The loop relies on the document returning a difficulty for each id in its own index, and
    // uses the pointer without a test.
    for (int id : doc->difficultyIndexes()) {
        const simai::SimaiDifficulty* d = doc->difficulty(id);
        const QString name = simai::difficultyDisplayName(id);
        list.append(QVariantMap{{u"id"_s, id}, {u"name"_s, name}, {u"level"_s, d->level},
            {u"designer"_s, d->designer}, {u"label"_s, withLevel(name, d->level)}});
    }
    return list;
}

// The counterpart of difficulties(): with charts 3 and 5 present it lists 1, 2, 4, 6 and 7, and
// without a document all seven.
QVariantList DocumentModel::availableDifficulties() const
{
    QVariantList list;
    const simai::SimaiDocument* doc = document();
    for (int id = 1; id <= 7; ++id) {
        if (!doc || !doc->difficulty(id))
            list.append(QVariantMap{{u"id"_s, id}, {u"label"_s, simai::difficultyDisplayName(id)}});
    }
    return list;
}

bool DocumentModel::hasDocument() const
{
    return m_workspace && m_workspace->state().hasDocument;
}

QString DocumentModel::currentFilePath() const
{
    return m_workspace ? m_workspace->state().filePath : QString();
}

QString DocumentModel::currentFileName() const
{
    const QString path = currentFilePath();
    return path.isEmpty() ? trText("document.untitled") : QFileInfo(path).fileName();
}

QString DocumentModel::currentDifficultyName() const
{
    return simai::difficultyDisplayName(m_tabState.currentDifficultyId);
}

// The level is trimmed before it is joined, so " 13 " shows as "13" after the name.
QString DocumentModel::currentDifficultyLabel() const
{
    const simai::SimaiDifficulty* difficulty = currentDifficulty();
    const QString name = currentDifficultyName();
    return difficulty ? withLevel(name, difficulty->level.trimmed()) : name;
}

QString DocumentModel::currentDifficultyLevel() const
{
    const simai::SimaiDifficulty* difficulty = currentDifficulty();
    return difficulty ? difficulty->level : QString();
}

QString DocumentModel::currentDifficultyDesigner() const
{
    const simai::SimaiDifficulty* difficulty = currentDifficulty();
    return difficulty ? difficulty->designer : QString();
}

// An id below 1 means that no difficulty is selected, and then nothing is missing. A selected id
// without a difficulty behind it counts as missing, just like a blank level.
bool DocumentModel::currentDifficultyLevelMissing() const
{
    if (m_tabState.currentDifficultyId < 1)
        return false;
    const simai::SimaiDifficulty* difficulty = currentDifficulty();
    return !difficulty || difficulty->level.trimmed().isEmpty();
}

QString DocumentModel::documentTitle() const
{
    if (!hasDocument())
        return {};
    const QString title = metadataTitle();
    // The name falls back in two steps, from a blank title to the file name and from there to the
    // untitled text. The title "Song" with the label "X 13" gives "Song — X 13".
    const QString name = title.trimmed().isEmpty() ? currentFileName() : title;
    if (m_tabState.currentDifficultyId < 1)
        return name;
    const QString label = currentDifficultyLabel();
    return label.isEmpty() ? name : u"%1 \u2014 %2"_s.arg(name, label);
}

qulonglong DocumentModel::documentOpenGeneration() const
{
    return m_workspace ? m_workspace->state().generation : 0;
}

QString DocumentModel::metadataAttentionText() const
{
    const QStringList list = attentionList();
    return list.isEmpty() ? QString()
                          : LocalizedText::translated("metadata.needs_attention")
                                .arg(list.join(u'\u3001'))
                                .toString();
}

// ---- field edits

void DocumentModel::setChartText(const QString& text)
{
    // The test for equal text also stops the echo when an editor writes back what it has just
    // received through chartTextChanged.
    if (!m_workspace || text == chartText())
        return;
    m_editInProgress = true;
    const bool applied = m_workspace->setSelectedChartText(text).applied;
    m_editInProgress = false;
    if (!applied)
        return;
    scheduleCommit();
    refreshDocumentState();
    // A shorter list of signals than a full publication, as this path serves typing. The bookmark
    // cache is not cleared here; storeBookmarks replaces the list of a difficulty.
    emit chartTextChanged();
    emit documentTitleChanged();
    emit currentFilePathChanged();
    emit dirtyChanged();
    emit dirtyEditorKeysChanged();
    emit syntaxIssuesChanged();
    emit documentStateChanged();
}

// The numbers are those used by the setters below: 0 title, 1 artist, 2 first, 3 designer, 4
// video. They must agree with the workspace's numbering.
void DocumentModel::setMetadataField(int field, const QString& value)
{
    applyWorkspaceEdit([&] { return m_workspace->setMetadataField(field, value); }, DocumentEdited);
}

void DocumentModel::setMetadataTitle(const QString& value)
{
    setMetadataField(0, value);
}

void DocumentModel::setMetadataArtist(const QString& value)
{
    setMetadataField(1, value);
}

// Converted before it is stored, so typing "1,5" puts "1.5" into the document and the field then
// shows the point.
void DocumentModel::setMetadataFirst(const QString& value)
{
    setMetadataField(2, withDecimalPoint(value));
}

void DocumentModel::setMetadataDesigner(const QString& value)
{
    setMetadataField(3, value);
}

void DocumentModel::setMetadataVideoPath(const QString& value)
{
    setMetadataField(4, value);
}

void DocumentModel::setMetadataClockCount(const QString& value)
{
    applyWorkspaceEdit([&] { return m_workspace->setExtraField(u"clock_count"_s, value); }, DocumentEdited);
}

// Field 0 is the level and 1 the designer. The edit goes to the difficulty named by the tab state
// at the time of the call.
void DocumentModel::setDifficultyField(int field, const QString& value)
{
    applyWorkspaceEdit(
        [&] { return m_workspace->setDifficultyField(m_tabState.currentDifficultyId, field, value); }, DocumentEdited);
}

void DocumentModel::setCurrentDifficultyLevel(const QString& value)
{
    setDifficultyField(0, value);
}

void DocumentModel::setCurrentDifficultyDesigner(const QString& value)
{
    setDifficultyField(1, value);
}

void DocumentModel::setMetadataExtraText(const QString& typed)
{
    if (!hasDocument())
        return;
    const QString text = withDecimalPoints(typed);
    // metadataExtraText leaves the clock count out of the text the user edits, so its value has to
    // be handed over next to that text.
    QString clockCount;
    for (const auto& field : document()->extraProperties) {
        if (field.first == u"clock_count") {
            clockCount = field.second;
            break;
        }
    }
    m_editInProgress = true;
    const bool applied = m_workspace->setExtraFieldsText(text, clockCount).applied;
    m_editInProgress = false;
    if (applied) {
        // Cleared before the commit is scheduled, because metadataCommitWanted refuses while a
        // rejected text is pending.
        clearPendingExtraText();
        scheduleCommit();
        takeUnifiedFlag();
        publishDocumentChange(DocumentEdited);
        return;
    }
    // A result of not applied covers both refused text and text that changes nothing. The null
    // test is needed because metadataExtraText returns the pending text when there is one, and the
    // comparison would then be made with text that was refused earlier.
    if (text == metadataExtraText() && m_pendingExtraText.isNull())
        return; // an unchanged valid text, not a rejection
    // Keeps the text as typed, before the decimal conversion, together with the generation it
    // belongs to. The publication that follows makes the error and the unsaved state visible.
    m_pendingExtraText = typed;
    m_pendingExtraGeneration = m_workspace->state().generation;
    m_extraTextError = trText("metadata.extra_field_format");
    publishDocumentChange(DocumentEdited);
}

bool DocumentModel::finishPendingEdits()
{
    // Asks open editors to hand in what they hold. The test below sees only what receivers deliver
    // during the emit, so a queued receiver would come too late.
    emit editingFinishedRequested();
    if (m_pendingExtraText.isNull())
        return true;
    notice(UiRequestService::Error, LocalizedText::translated("qml.other_fields"),
        LocalizedText::translated("metadata.extra_field_format"));
    return false;
}

// Selecting a difficulty goes through the workspace like an edit. On success the tab state is
// already refreshed when this returns, which navigateToBookmark relies on.
void DocumentModel::selectDifficulty(int id)
{
    applyWorkspaceEdit([&] { return m_workspace->selectDifficulty(id); }, SelectionChange);
}

bool DocumentModel::addDifficulty(int id)
{
    // Open edits are settled before the workspace is touched, so a rejected extra text stops the
    // addition.
    if (!m_workspace || !finishPendingEdits())
        return false;
    if (!applyWorkspaceEdit([&] { return m_workspace->addDifficulty(id); }, DifficultiesChange))
        return false;
    // The return value says that the difficulty was added; it does not report how the save went.
    saveOrRequestPath(id, {});
    return true;
}

bool DocumentModel::removeDifficulty(int id)
{
    return applyWorkspaceEdit([&] { return m_workspace->removeDifficulty(id); }, DifficultiesChange);
}

bool DocumentModel::applyDesignerSlots(const QVariantList& slotValues, bool unified, const QString& canonicalName)
{
    if (!m_workspace)
        return false;
    QList<QPair<int, QString>> pairs;
    for (const QVariant& value : slotValues) {
        const QVariantMap entry = value.toMap();
        const int id = entry.value(u"id"_s).toInt();
        // A missing or non-numeric id reads as 0 and is dropped here along with other ids outside
        // 1 to 7.
        if (id >= 1 && id <= 7)
            pairs.append({id, entry.value(u"designer"_s).toString()});
    }
    DocumentBridge* host = bridge();
    const bool applied = applyWorkspaceEdit(
        [&] {
            // With a bridge the whole change is left to it, and its answer decides whether
            // anything is published. The steps below are the way without a bridge.
            if (host)
                return host->applyDocumentDesignerSlots(pairs, unified, canonicalName);
            const bool wasUnified = m_workspace->unifiedDesignerEnabled();
            bool changed = false;
            // Unified mode is switched off first, so that the separate names are written with it
            // off. It is switched on again after the loop if it is wanted.
            if (wasUnified)
                m_workspace->setUnifiedDesignerEnabled(false);
            // The setter stands on the left of ||, so it is called for each pair; with the
            // operands swapped, the first change would make the rest be skipped.
            for (const auto& pair : pairs)
                changed = m_workspace->setDifficultyDesigner(pair.first, pair.second) || changed;
            if (unified) {
                m_workspace->setUnifiedDesignerEnabled(true);
                changed = m_workspace->setUnifiedDesigner(canonicalName) || changed;
            }
            // A switch of the mode alone counts as an edit, even if no name changed.
            return changed || unified != wasUnified;
        },
        DocumentEdited);
    // Stored after the edit, because applyWorkspaceEdit has by then copied the new flag from the
    // workspace.
    if (applied && !host)
        storeUnifiedDesignerFlag(currentFilePath(), m_unifiedDesignerEnabled);
    return applied;
}

// ---- bookmarks and positions

QVariantList DocumentModel::bookmarksForDifficulty(int difficultyId)
{
    // An empty list is cached as well, so a chart without bookmarks is parsed once. A difficulty
    // that does not exist is not cached and is looked up again at the next call.
    const auto cached = m_bookmarks.constFind(difficultyId);
    if (cached != m_bookmarks.constEnd())
        return *cached;
    const simai::SimaiDifficulty* difficulty = document() ? document()->difficulty(difficultyId) : nullptr;
    if (!difficulty)
        return {};
    QVariantList list;
    const QStringList lines = difficulty->chart.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const editor_assist::BookmarkComment comment = editor_assist::parseBookmarkComment(lines.at(i));
        if (comment.found && !comment.notBookmark)
            list.append(QVariantMap{{u"line"_s, int(i + 1)}, {u"title"_s, comment.title}});
    }
    m_bookmarks.insert(difficultyId, list);
    return list;
}

void DocumentModel::storeBookmarks(int difficultyId, const QVariantList& lines)
{
    // A difficulty without a cached list compares as an empty one, so storing an empty list there
    // emits nothing. The generation rises before the signal, so receivers read the new number.
    const bool changed = m_bookmarks.value(difficultyId) != lines;
    m_bookmarks.insert(difficultyId, lines);
    if (changed) {
        ++m_bookmarkGeneration;
        emit bookmarksChanged();
    }
}

void DocumentModel::navigateToBookmark(int difficultyId, int line)
{
    if (difficultyId <= 0 || line <= 0)
        return;
    if (difficultyId != m_tabState.currentDifficultyId) {
        if (!m_workspace)
            return;
        selectDifficulty(difficultyId);
    }
    // The selection may have been refused; a jump would then land at that line in the wrong chart.
    if (difficultyId != m_tabState.currentDifficultyId)
        return;
    // Queued so that QML has switched difficulty before the editor reveals the line.
    QMetaObject::invokeMethod(
        this,
        [this, difficultyId, line] {
            // The selection can change again before the queued call runs, so it is checked once
            // more, and the bridge is looked up only now. With the model as context object, the
            // call is dropped if the model is destroyed first.
            if (DocumentBridge* host = bridge(); host && m_tabState.currentDifficultyId == difficultyId)
                host->navigateToSourcePosition(line, 1, line, 1, false, true, true);
        },
        Qt::QueuedConnection);
}

int DocumentModel::chartPosition(int line, int column)
{
    const QString text = chartText();
    const quint64 revision = m_tabState.documentRevision;
    // The table is reused only if revision, replacement generation and difficulty all match. The
    // revision alone is not enough, since another difficulty or a replaced document can have the
    // same number.
    if (!m_lineStartsBuilt || m_lineStartsRevision != revision || m_lineStartsGeneration != m_replacementGeneration
        || m_lineStartsDifficulty != m_tabState.currentDifficultyId) {
        // The first line starts at 0 even in an empty text, so the table has at least one entry.
        m_lineStarts = {0};
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'\n')
                m_lineStarts.append(int(i + 1));
        }
        m_lineStartsRevision = revision;
        m_lineStartsGeneration = m_replacementGeneration;
        m_lineStartsDifficulty = m_tabState.currentDifficultyId;
        m_lineStartsBuilt = true;
    }
    const int index = qMax(0, line - 1);
    if (index >= m_lineStarts.size())
        return int(text.size());
    const int start = m_lineStarts.at(index);
    const int wanted = column >= 2 ? start + column - 1 : start;
    return qBound(start, wanted, int(text.size()));
}

// Writes what the editor reports next to what the model holds at that moment, so that one log line
// shows whether the two agree on difficulty, revision and length.
void DocumentModel::logEditorDocumentState(
    const QString& reason, int difficultyId, qulonglong revision, int shownChars)
{
    logging::writeLogLine(logging::LogChannel::Runtime, u"editor/document_shown"_s,
        u"reason=%1 difficulty=%2 revision=%3 shown_chars=%4 projected_difficulty=%5 projected_revision=%6 "
        "projected_chars=%7"_s.arg(reason)
            .arg(difficultyId)
            .arg(revision)
            .arg(shownChars)
            .arg(m_tabState.currentDifficultyId)
            .arg(m_tabState.documentRevision)
            .arg(chartText().size()));
}

// ---- lifecycle

void DocumentModel::closeDocument()
{
    // Pending edits are settled first, and the document stays open if an extra text is refused.
    if (!m_workspace || !hasDocument() || !finishPendingEdits())
        return;
    m_editInProgress = true;
    const bool applied = m_workspace->closeDocument().applied;
    m_editInProgress = false;
    if (!applied)
        return;
    const bool wasUnified = m_unifiedDesignerEnabled;
    m_unifiedDesignerEnabled = false;
    finishReplacingEdit();
    if (wasUnified)
        emit unifiedDesignerEnabledChanged();
}

QVariantMap DocumentModel::difficultyCardTrack(int difficultyId)
{
    if (!m_workspace || !hasDocument() || !m_workspace->document().difficulty(difficultyId))
        return {};
    const ChartWorkspaceState state = m_workspace->state();
    CardTrackCache& cache = m_cardTrackCache;
    // Holds the result of the last difficulty asked for. Revision and generation are both
    // compared, so neither an edit nor another document with an equal revision gets the old card
    // data.
    if (!cache.valid || cache.difficultyId != difficultyId || cache.revision != state.revision
        || cache.generation != state.generation) {
        cache.map = runtime::introTrackInfoToVariantMap(
            runtime::introTrackInfoForDifficulty(m_workspace->document(), difficultyId));
        cache.difficultyId = difficultyId;
        cache.revision = state.revision;
        cache.generation = state.generation;
        cache.valid = true;
    }
    return cache.map;
}

bool DocumentModel::discardChanges()
{
    if (!m_workspace)
        return false;
    // The flag covers the revert and the adjustment of the unified mode that follows, so neither
    // is published before both are done.
    m_editInProgress = true;
    bool applied = m_workspace->revertDifficulty(0).applied;
    if (applied) {
        // Mode 1: the source was replaced; the mode is dropped when the designers no longer agree.
        if (DocumentBridge* host = bridge())
            host->syncUnifiedDesignerPreference(1);
        else if (m_workspace->unifiedDesignerEnabled() && !m_workspace->document().designersMatchGlobal())
            m_workspace->setUnifiedDesignerEnabled(false);
    }
    m_editInProgress = false;
    if (!applied)
        return false;
    takeUnifiedFlag();
    scheduleCommit();
    // Must come before publication, since refreshDocumentState reports the document as dirty while
    // a rejected text is pending in the same generation.
    clearPendingExtraText();
    ++m_replacementGeneration;
    takeUnifiedFlag();
    publishDocumentChange(Reverted);
    emit documentReplaced();
    return true;
}

// The list belongs to the bridge; without one it is empty, as are the backups below, and the calls
// that change them do nothing.
QVariantList DocumentModel::recentDocuments() const
{
    DocumentBridge* host = bridge();
    return host ? host->recentDocuments() : QVariantList();
}

void DocumentModel::removeRecentDocument(const QString& path)
{
    if (DocumentBridge* host = bridge())
        host->removeRecentDocument(path);
}

QVariantList DocumentModel::backupDocuments() const
{
    DocumentBridge* host = bridge();
    return host ? host->backupDocuments() : QVariantList();
}

void DocumentModel::restoreBackup(const QString& path)
{
    if (DocumentBridge* host = bridge())
        host->restoreBackup(path);
}

// Without a request service the notice is dropped, so callers must report failure by their own
// return value as well, as finishPendingEdits does.
void DocumentModel::notice(
    int severity, const LocalizedText& title, const LocalizedText& text, const LocalizedText& details)
{
    if (m_uiRequests)
        m_uiRequests->showNotice(UiRequestService::Severity(severity), title, text, details);
}

// ---- selection edits, all forwarded to ChartSelectionEdits

void DocumentModel::showFailedTransformToast(const QString& transformId, const QString& reasonKey, bool partial)
{
    m_selectionEdits.showFailedTransformToast(transformId, reasonKey, partial);
}

// Works on the text and selection the caller passes in, and hands the outcome back as a value. The
// workspace is not written here.
SelectionEditResult DocumentModel::applyChartTransform(
    const QString& text, int anchor, int position, const QString& operationId) const
{
    return m_selectionEdits.applyChartTransform(text, anchor, position, operationId);
}

SelectionEditResult DocumentModel::applyNormalization(
    const QString& text, int anchor, int position, const QVariantMap& options) const
{
    return m_selectionEdits.applyNormalization(text, anchor, position, options);
}

QVariantMap DocumentModel::selectionBeatSummary(const QString& text, int anchor, int position)
{
    return m_selectionEdits.selectionBeatSummary(text, anchor, position);
}

// This list and the menu, label and option lists below come from static functions and so don't
// depend on the open document.
QStringList DocumentModel::chartTransformIds() const
{
    return ChartSelectionEdits::chartTransformIds();
}

QVariantList DocumentModel::chartTransformMenu() const
{
    return ChartSelectionEdits::chartTransformMenu();
}

QString DocumentModel::chartTransformMoreLabel() const
{
    return ChartSelectionEdits::chartTransformMoreLabel();
}

// Read and written through the one selection-edit object, whose option store the constructor
// builds from the bridge slot.
QVariantMap DocumentModel::normalizeOptions() const
{
    return m_selectionEdits.normalizeOptions();
}

void DocumentModel::setNormalizeOptions(const QVariantMap& options)
{
    m_selectionEdits.setNormalizeOptions(options);
}

QVariantList DocumentModel::normalizeGridOptions() const
{
    return ChartSelectionEdits::normalizeGridOptions();
}

QVariantList DocumentModel::normalizeSectionOptions() const
{
    return ChartSelectionEdits::normalizeSectionOptions();
}

QVariantList DocumentModel::normalizeSyntaxOptions() const
{
    return ChartSelectionEdits::normalizeSyntaxOptions();
}

QStringList DocumentModel::attentionList() const
{
    QStringList list;
    if (!document())
        return list;
    // Text made only of blanks counts as missing, so an artist of two spaces is listed like an
    // empty one.
    if (metadataTitle().trimmed().isEmpty())
        list.append(trText("metadata.field.title"));
    if (metadataArtist().trimmed().isEmpty())
        list.append(trText("metadata.field.artist"));
    if (metadataDesigner().trimmed().isEmpty())
        list.append(trText("metadata.field.des"));
    // Judged by what can be resolved, not by a field: the background is looked up from the chart's
    // path and the video entry, and the cover is listed when that yields no path.
    if (media::resolveChartBackgroundPath(currentFilePath(), metadataVideoPath()).isEmpty())
        list.append(trText("metadata.field.cover"));
    return list;
}

} // namespace vorlane::ui
