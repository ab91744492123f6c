/*
 * Ties the open chart's session together: it connects the file and designer flows, maintains the
 * recent-documents list, turns line and column ranges into editor navigation and finds a start
 * folder for dialogs. The file flow receives a copy of the hooks in which three entries lead back
 * into this host's page routing. Both flows and the host work on the same DocumentSessionState,
 * held by plain pointer, so it has to outlive them. Changes to the recent list are followed by a
 * settings save.
 */
#include "app/runtime/document/DocumentSessionHost.h"

#include "app/services/sync/EditorSyncController.h"
#include "app/services/workspace/ChartWorkspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

namespace {

constexpr int kRecentLimit = 10;

// Offset of the start of a 1-based line; the text length when the text has
// fewer lines. `exhausted` tells whether no line feed was left on the way.
int lineStartOffset(const QString& text, int line, bool* exhausted)
{
    int offset = 0;
    *exhausted = false;
    for (int i = 1; i < std::max(line, 1); ++i) {
        if (offset >= text.size()) {
            *exhausted = true;
            return int(text.size());
        }
        const qsizetype feed = text.indexOf(u'\n', offset);
        if (feed < 0) {
            *exhausted = true;
            return int(text.size());
        }
        offset = int(feed) + 1;
    }
    return offset;
}

} // namespace

QString cleanDocumentPath(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(path));
}

SourceRange sourceRangeOffsets(const QString& text, int line, int column, int endLine, int endColumn, bool hasRange)
{
    const int length = int(text.size());
    bool exhausted = false;
    const int lineStart = lineStartOffset(text, line, &exhausted);
    int start = column > 1 ? lineStart + column - 1 : lineStart;
    // Keeps a column beyond the end of the text from producing an offset outside it.
    start = std::max(std::min(start, length), lineStart);
    if (!hasRange)
        return { start, start };
    // An end line before the start line is treated as the start line.
    const int lastLine = std::max(line, endLine);
    const int endLineStart = lineStartOffset(text, lastLine, &exhausted);
    int end = 0;
    // The end line lies past the text, so the range runs to the text's end.
    if (exhausted) {
        end = std::max(start, length);
    } else {
        end = endColumn >= 1 ? endLineStart + endColumn : endLineStart;
        end = std::max(std::min(end, length), endLineStart);
        // An end before the start collapses to an empty range at the start.
        end = std::max(end, start);
    }
    return { start, end };
}

// Member order matters here: m_hooks is declared before m_fileFlow, so it copies the hooks before
// they are moved into flowHooks.
DocumentSessionHost::DocumentSessionHost(DocumentSessionState* state, ChartWorkspace* workspace,
    UiRequestService* requests, DocumentSessionHooks hooks, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_workspace(workspace)
    , m_hooks(hooks)
    , m_fileFlow(state, workspace, requests, flowHooks(this, std::move(hooks)), this)
    , m_designerFlow(
          state, workspace, [this] { m_fileFlow.refreshDirtyState(); },
          [this] {
              if (m_hooks.updateWindowTitle)
                  m_hooks.updateWindowTitle();
          })
{
    // Set in the body because m_designerFlow is constructed after m_fileFlow.
    m_fileFlow.setDesignerFlow(&m_designerFlow);
    m_fileFlow.setRecentDocumentAdder([this](const QString& path) { addRecentDocument(path); });
}

DocumentSessionHost::~DocumentSessionHost() = default;

DocumentSessionHooks DocumentSessionHost::flowHooks(DocumentSessionHost* host, DocumentSessionHooks hooks)
{
    // These three replace whatever the caller supplied, but only in the file flow's copy. The
    // lambdas just store the host pointer, so they can be made while the host is still under
    // construction.
    hooks.resetWorkingPositionRuntime = [host] { host->resetWorkingPositionRuntime(); };
    hooks.ensureDifficultyPageActive = [host](int id) { return host->ensureDifficultyPageActive(id); };
    hooks.clearEditorPresentation = [host] { return host->clearEditorPresentation(); };
    return hooks;
}

void DocumentSessionHost::persistSettings()
{
    if (m_hooks.persistSettings)
        m_hooks.persistSettings();
}

QString DocumentSessionHost::documentText() const
{
    if (!m_workspace || !m_workspace->state().hasDocument)
        return {};
    return m_workspace->state().renderedText;
}

bool DocumentSessionHost::notifyWorkspaceChanged()
{
    m_fileFlow.onWorkspaceChanged();
    return true;
}

void DocumentSessionHost::addRecentDocument(const QString& path)
{
    // A chart that came from a net preview is not entered in the recent list.
    if (m_workspace && m_workspace->state().origin == ChartDocumentOrigin::NetPreview)
        return;
    const QString cleaned = cleanDocumentPath(path);
    if (cleaned.isEmpty())
        return;
    // Removing first moves a reopened file to the front instead of listing it twice: adding B to
    // A, B, C gives B, A, C.
    m_state->recentFiles.removeAll(cleaned);
    m_state->recentFiles.prepend(cleaned);
    while (m_state->recentFiles.size() > kRecentLimit)
        m_state->recentFiles.removeLast();
    persistSettings();
}

void DocumentSessionHost::removeRecentDocument(const QString& path)
{
    const QString cleaned = cleanDocumentPath(path);
    if (cleaned.isEmpty())
        return;
    if (m_state->recentFiles.removeAll(cleaned) > 0)
        persistSettings();
}

// Builds the list for display and prunes the stored one as it goes, so this read can change state
// and save settings.
QVariantList DocumentSessionHost::recentDocuments()
{
    QStringList taken;
    QVariantList list;
    for (const QString& entry : std::as_const(m_state->recentFiles)) {
        const QString cleaned = cleanDocumentPath(entry);
        // Skips blanks, duplicates that appear once paths are cleaned, and files that no longer
        // exist.
        if (cleaned.isEmpty() || taken.contains(cleaned) || !QFileInfo(cleaned).isFile())
            continue;
        taken.append(cleaned);
        const QFileInfo info(cleaned);
        QString label = info.absoluteDir().dirName().trimmed();
        // A file directly in a root folder has no folder name to show, so its full path is used.
        if (label.isEmpty())
            label = QDir::toNativeSeparators(info.absoluteFilePath());
        list.append(QVariantMap { { u"path"_s, cleaned }, { u"label"_s, label } });
    }
    if (taken != m_state->recentFiles) {
        m_state->recentFiles = taken;
        persistSettings();
    }
    return list;
}

bool DocumentSessionHost::navigateToSourcePosition(
    int line, int column, int endLine, int endColumn, bool hasRange, bool focusEditor, bool reveal)
{
    const int id = m_state->currentDifficultyId;
    // The id is 0 on the latency and export pages, so navigation is refused there.
    if (id <= 0 || !m_workspace || !m_workspace->document().difficulty(id) || !m_editorSync)
        return false;
    QString text = m_workspace->document().difficulty(id)->chart;
    if (m_hooks.currentChartText) {
        // The coordinator's text of the shown difficulty is preferred over the stored chart,
        // because the offsets must fit the text on display.
        if (const std::optional<QString> current = m_hooks.currentChartText())
            text = *current;
    }
    const SourceRange range = sourceRangeOffsets(text, line, column, endLine, endColumn, hasRange);
    // A request id of 0 is reported as failure.
    return m_editorSync->requestNavigation(id, m_state->appliedRevision, range.start, range.end, focusEditor, reveal)
        != 0;
}

QString DocumentSessionHost::dialogStartDirectory() const
{
    QStringList candidates { m_state->lastOpenFolder };
    if (!m_state->currentFilePath.isEmpty())
        candidates.append(QFileInfo(m_state->currentFilePath).absolutePath());
    candidates.append(QCoreApplication::applicationDirPath());
    candidates.append(QDir::currentPath());
    for (const QString& candidate : std::as_const(candidates)) {
        const QString folder = QDir::fromNativeSeparators(candidate.trimmed());
        // Relative paths are skipped, as they would depend on the working folder.
        if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir())
            return QFileInfo(folder).absoluteFilePath();
    }
    return {};
}

void DocumentSessionHost::queuePresentationChanged()
{
    // With this as the context object, a pending emission is dropped when the host is destroyed.
    // Calls are not merged; each one queues its own signal.
    QTimer::singleShot(0, this, [this] { emit presentationChanged(); });
}

} // namespace vorlane::runtime
