/*
 * Applies designer names to a chart's difficulties and keeps the unified-designer flag in step
 * between the workspace and the preferences stored for the chart. A flag set before the chart has
 * a path waits in the session state until it is flushed. After an open the stored flag is restored
 * only if the document's designers still match; after a source replacement the flag can only be
 * turned off.
 */
#include "app/runtime/document/DocumentDesignerFlow.h"

#include "app/services/workspace/ChartWorkspace.h"
#include "app/ui/settings/ChartFolderPreferences.h"
#include "common/Logging.h"
#include "common/OperationScope.h"

#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

namespace {

const QString kPreferenceKey = u"unified_designer_enabled"_s;

void logDesigner(const QString& message)
{
    logging::writeLogLine(logging::LogChannel::Runtime, u"editor/unified_designer"_s, message);
}

} // namespace

DocumentDesignerFlow::DocumentDesignerFlow(DocumentSessionState* state, ChartWorkspace* workspace,
    std::function<void()> refreshDirtyState, std::function<void()> updateWindowTitle)
    : m_state(state)
    , m_workspace(workspace)
    , m_refreshDirtyState(std::move(refreshDirtyState))
    , m_updateWindowTitle(std::move(updateWindowTitle))
{
}

bool DocumentDesignerFlow::applyDocumentDesignerSlots(
    const QList<QPair<int, QString>>& designerSlots, bool unified, const QString& canonicalName)
{
    logging::OperationScope scope("vorlane::runtime::DocumentSessionHost::applyDocumentDesignerSlots");
    scope.addNote(u"slots=%1 unified=%2"_s.arg(designerSlots.size()).arg(unified ? 1 : 0));
    if (!m_workspace || !m_workspace->state().hasDocument)
        return false;
    const bool wasUnified = m_workspace->unifiedDesignerEnabled();
    if (wasUnified)
        m_workspace->setUnifiedDesignerEnabled(false);
    bool changed = false;
    // The setter stands left of ||, so it runs for each slot even after an earlier one has
    // reported a change.
    for (const auto& [id, name] : designerSlots)
        changed = m_workspace->setDifficultyDesigner(id, name) || changed;
    if (unified) {
        m_workspace->setUnifiedDesignerEnabled(true);
        changed = m_workspace->setUnifiedDesigner(canonicalName) || changed;
    }
    storeUnifiedDesignerPreference(unified);
    if (changed) {
        m_state->dirty = m_workspace->state().dirty;
        if (m_refreshDirtyState)
            m_refreshDirtyState();
        if (m_updateWindowTitle)
            m_updateWindowTitle();
    }
    logDesigner(u"action=apply_slots unified=%1 changed=%2 slots=%3"_s.arg(unified ? 1 : 0)
                    .arg(changed ? 1 : 0)
                    .arg(designerSlots.size()));
    // Switching the mode alone counts as a change for the caller, though the dirty state and title
    // above are refreshed only when a name changed.
    return changed || m_workspace->unifiedDesignerEnabled() != wasUnified;
}

void DocumentDesignerFlow::storeUnifiedDesignerPreference(bool enabled)
{
    const QString path = m_workspace ? m_workspace->state().filePath : QString();
    if (path.isEmpty()) {
        m_state->unifiedDesignerPending = true;
        m_state->unifiedDesignerPendingValue = enabled;
        return;
    }
    QJsonObject preferences = readChartFolderPreferences(path);
    const QJsonValue stored = preferences.value(kPreferenceKey);
    // A missing or non-boolean entry does not equal false, so turning the mode off writes an
    // explicit false the first time. An equal value saves the file write.
    if (stored.isBool() && stored.toBool() == enabled)
        return;
    preferences.insert(kPreferenceKey, enabled);
    writeChartFolderPreferences(path, preferences);
}

void DocumentDesignerFlow::flushPendingUnifiedDesignerPreference()
{
    if (!m_state->unifiedDesignerPending)
        return;
    // Cleared before the store, because storing without a path sets the flag again; clearing it
    // afterwards would lose the choice.
    m_state->unifiedDesignerPending = false;
    storeUnifiedDesignerPreference(m_state->unifiedDesignerPendingValue);
}

void DocumentDesignerFlow::syncUnifiedDesignerPreference(int mode)
{
    if (!m_workspace)
        return;
    if (mode == 1) {
        // Designers that still agree change nothing here, so this mode can end the unified state
        // but not start it.
        if (m_workspace->unifiedDesignerEnabled() && !m_workspace->document().designersMatchGlobal()) {
            m_workspace->setUnifiedDesignerEnabled(false);
            storeUnifiedDesignerPreference(false);
            logDesigner(u"action=demote_preference reason=source_replaced"_s);
        }
        return;
    }
    // A choice still pending belonged to the document before; flushed later, it would land in the
    // preferences of the chart just opened.
    m_state->unifiedDesignerPending = false;
    m_workspace->setUnifiedDesignerEnabled(false);
    const ChartWorkspaceState ws = m_workspace->state();
    if (ws.filePath.isEmpty() || !ws.hasDocument)
        return;
    QJsonObject preferences = readChartFolderPreferences(ws.filePath);
    const QJsonValue stored = preferences.value(kPreferenceKey);
    if (!stored.isBool() || !stored.toBool())
        return;
    if (m_workspace->document().designersMatchGlobal()) {
        m_workspace->setUnifiedDesignerEnabled(true);
        logDesigner(u"action=restore_from_preference path=%1"_s.arg(ws.filePath));
    } else {
        // The stored true is overwritten, so designers that agree again later do not bring the
        // mode back on the next open.
        preferences.insert(kPreferenceKey, false);
        writeChartFolderPreferences(ws.filePath, preferences);
        logDesigner(u"action=demote_preference reason=document_diverged path=%1"_s.arg(ws.filePath));
    }
}

} // namespace vorlane::runtime
