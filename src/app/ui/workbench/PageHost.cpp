/*
 * Tracks which page the workbench shows and moves between pages. m_activePageId is empty for the
 * editor, "latency" or a "net-" id for a tool page, and "export" for the overlay. Opening a tool
 * page or the overlay, or leaving the overlay on request, goes through requestNavigation(), which
 * asks about the open document and runs the move only on consent. A move calls the router first
 * and changes the id only once the router has agreed. The way back from the overlay is remembered
 * before it opens and used up by leaveOverlay().
 */
#include "app/ui/workbench/PageHost.h"

#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "app/services/ShellNotifications.h"
#include "app/services/json/NetConfigFile.h"
#include "app/ui/document/DocumentModel.h"
#include "app/ui/workbench/ExportPageSession.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

const QString kExportPage = u"export"_s;
const QString kLatencyPage = u"latency"_s;
const QString kNetDownloadPage = u"net-download"_s;
const QString kNetUploadPage = u"net-upload"_s;
const QString kDifficultyKeyPrefix = u"difficulty:"_s;

// Works by prefix, so the id of a further network page must begin with "net-" to be treated as a
// tool page.
bool isNetPage(const QString& page)
{
    return page.startsWith(u"net-"_s);
}

} // namespace

PageHost::PageHost(ShellNotifications* shell, DocumentModel* documentModel, EditorPageRouter* const* routerSlot,
    QObject* const* exportSessionSlot, QObject* parent)
    : QObject(parent)
    , m_shell(shell)
    , m_documentModel(documentModel)
    , m_routerSlot(routerSlot)
    , m_exportSessionSlot(exportSessionSlot)
    , m_netUploadEnabled(isNetConfigFileEnabled())
{
    if (shell) {
        connect(shell, &ShellNotifications::normalizeWholeChartRequested, this, &PageHost::openNormalizeWholeChart);
        connect(shell, &ShellNotifications::mediaToolsRequested, this, &PageHost::openMediaProcessingTools);
        connect(shell, &ShellNotifications::preferencesRequested, this, &PageHost::onShellPreferencesRequested);
        connect(shell, &ShellNotifications::coverExportRequested, this,
            [this](int difficultyId) { openCoverExport(difficultyId); });
        connect(shell, &ShellNotifications::selectionRangeExportPageRequested, this,
            [this] { openVideoExportPage(kExportPage); });
        connect(shell, &ShellNotifications::exportSessionChanged, this, &PageHost::exportSessionChanged);
    }
    if (documentModel)
        connect(documentModel, &DocumentModel::documentReplaced, this, &PageHost::onDocumentReplaced);
    // When a navigation is turned down, a saved export range must not linger, or the next
    // activation of the export page would apply it.
    connect(this, &PageHost::navigationRejected, this, [this] {
        if (ExportPageSession* session = exportSession())
            session->clearPendingExportRange();
    });
    if (documentModel)
        connect(documentModel, &DocumentModel::documentStateChanged, this, &PageHost::onDocumentStateChanged);
}

EditorPageRouter* PageHost::router() const
{
    // Read through the slot on each call, so a router installed or replaced after construction is
    // picked up; callers must expect null.
    return m_routerSlot ? *m_routerSlot : nullptr;
}

QObject* PageHost::exportSessionObject() const
{
    return m_exportSessionSlot ? *m_exportSessionSlot : nullptr;
}

ExportPageSession* PageHost::exportSession() const
{
    return qobject_cast<ExportPageSession*>(exportSessionObject());
}

bool PageHost::hasOpenDocument() const
{
    return m_documentModel && m_documentModel->hasDocument();
}

// The empty id is the editor itself, and latency and network pages count as tool pages, so of the
// ids set in this class only "export" is an overlay.
bool PageHost::overlayActive() const
{
    return !m_activePageId.isEmpty() && m_activePageId != kLatencyPage && !isNetPage(m_activePageId);
}

// Emits even if the id is unchanged; openLatencyPage() compares first for that reason.
void PageHost::setActivePageId(const QString& page)
{
    m_activePageId = page;
    emit activePageIdChanged();
}

// Leaves the export id alone, because that page has a way back to restore.
void PageHost::clearToolPage()
{
    if (m_activePageId == kLatencyPage || isNetPage(m_activePageId))
        setActivePageId(QString());
}

// Requires m_documentModel when no replacement question is set; requestNavigation() checks it
// beforehand.
void PageHost::askToLeave(Answer answer)
{
    if (m_leaveQuestion)
        m_leaveQuestion(std::move(answer));
    else
        m_documentModel->confirmLeaveDocument(std::move(answer));
}

// True means that the question was put, not that the move succeeded: a refusal, or an action
// returning false, is reported through navigationRejected(). Only one navigation can be pending,
// and a second request gets false.
bool PageHost::requestNavigation(std::function<bool()> action)
{
    if (m_navigationPending || !m_documentModel || !action)
        return false;
    m_navigationPending = true;
    emit navigationPendingChanged();

    // Consent holds only for the document it was asked about. If the generation is 4 at the
    // question and 5 at the answer, the action does not run and the navigation counts as rejected.
    const quint64 changeCount = m_documentModel->replacementGeneration();
    const QPointer<PageHost> self(this);
    askToLeave([self, changeCount, action = std::move(action)](bool ok) {
        if (!self)
            return;
        // Cleared before the action runs, so that slots reached from it can start a navigation of
        // their own.
        self->m_navigationPending = false;
        emit self->navigationPendingChanged();
        const bool unchanged = self->m_documentModel && self->m_documentModel->replacementGeneration() == changeCount;
        if (ok && unchanged && action())
            return;
        // Tested again because the action may have led to the destruction of this object.
        if (self)
            emit self->navigationRejected();
    });
    return true;
}

void PageHost::clearReturnState()
{
    m_editorReturnTarget.clear();
    m_hasEditorReturnTarget = false;
    m_returnDifficultyId = 0;
}

// Chooses the router call from the remembered target: a network page, the latency page, the
// cleared editor for an empty key, a difficulty or the metadata page. Without a target it tries
// m_returnDifficultyId, then metadata. The return state is cleared only on success, so a failed
// attempt can be repeated.
bool PageHost::restoreEditorReturnTarget()
{
    EditorPageRouter* r = router();
    if (!r)
        return false;
    const QString target = m_editorReturnTarget;
    bool restored = false;
    if (m_hasEditorReturnTarget && isNetPage(target)) {
        restored = r->leaveOverlayPage();
    } else if (m_hasEditorReturnTarget && target == kLatencyPage) {
        restored = r->openLatencyPage();
    } else if (m_hasEditorReturnTarget && target.isEmpty()) {
        restored = r->clearEditorPresentation();
    } else {
        int id = m_returnDifficultyId;
        // "difficulty:3" gives 3; a suffix that is not a number gives 0 and goes on to the
        // fallback below.
        if (m_hasEditorReturnTarget && target.startsWith(kDifficultyKeyPrefix))
            id = target.mid(kDifficultyKeyPrefix.size()).toInt();
        if (id > 0) {
            if (m_documentModel)
                m_documentModel->selectDifficulty(id);
            if (r->ensureDifficultyPageActive(id)) {
                clearReturnState();
                return true;
            }
        }
        // Reached when no difficulty page could be shown. A remembered target other than
        // "metadata" ends in the cleared editor, no target at all in the metadata page.
        if (m_hasEditorReturnTarget)
            restored = target == u"metadata"_s ? r->activateMetadataPage() : r->clearEditorPresentation();
        else
            restored = r->activateMetadataPage();
    }
    if (restored)
        clearReturnState();
    return restored;
}

bool PageHost::leaveOverlay()
{
    if (!router())
        return false;
    if (!overlayActive())
        return true;
    // Both are worked out before restoreEditorReturnTarget(), which wipes the return state when it
    // succeeds.
    const bool toLatency = m_hasEditorReturnTarget && m_editorReturnTarget == kLatencyPage;
    const QString netPage = isNetPage(m_editorReturnTarget) ? m_editorReturnTarget : QString();
    if (!restoreEditorReturnTarget())
        return false;
    // netPage is empty unless a network page was remembered, so every other way back leads to the
    // editor's empty id. The signals follow so that their slots see the new page.
    setActivePageId(toLatency ? kLatencyPage : netPage);
    if (toLatency)
        emit latencyPageActivated();
    if (!netPage.isEmpty())
        emit netPageActivated(netPage);
    emit overlayPageLeft();
    return true;
}

// An empty key is a valid target, meaning the cleared editor, which is why a separate flag records
// that one is set. The key replaces any remembered difficulty.
void PageHost::rememberEditorReturnTarget(const QString& editorKey)
{
    m_editorReturnTarget = editorKey;
    m_returnDifficultyId = 0;
    m_hasEditorReturnTarget = true;
}

void PageHost::rememberWayBack()
{
    // A target that is already set takes priority over the page being left.
    if (m_hasEditorReturnTarget)
        return;
    if (m_activePageId == kLatencyPage || isNetPage(m_activePageId)) {
        rememberEditorReturnTarget(m_activePageId);
        return;
    }
    const EditorPageRouter* r = router();
    const int id = r && r->hasCurrentDifficultyChart() ? r->currentDifficultyId() : 0;
    // 0 means no difficulty, which sends restoreEditorReturnTarget() to the metadata page.
    m_returnDifficultyId = id > 0 ? id : 0;
}

bool PageHost::openVideoExportPage(const QString& tab)
{
    if (!hasOpenDocument() || !router() || !exportSession())
        return false;
    const QString tabId = tab == u"batch"_s ? u"batch"_s : kExportPage;
    // On the export page only the tab changes: nothing is asked and the way back is kept.
    if (m_activePageId == kExportPage) {
        exportSession()->setActiveTab(tabId);
        return true;
    }
    // Must run while m_activePageId still names the page being left.
    rememberWayBack();
    return requestNavigation([this, tabId] {
        // Looked up again because either slot may have changed while the question was open.
        ExportPageSession* session = exportSession();
        EditorPageRouter* r = router();
        if (!session || !r)
            return false;
        session->setActiveTab(tabId);
        if (!r->openExportPage())
            return false;
        setActivePageId(kExportPage);
        return true;
    });
}

void PageHost::openBatchExport()
{
    openVideoExportPage(u"batch"_s);
}

bool PageHost::openLatencyPage()
{
    if (!hasOpenDocument() || !router() || m_navigationPending)
        return false;
    // An active page is announced again without asking the user.
    if (m_activePageId == kLatencyPage) {
        emit latencyPageActivated();
        return true;
    }
    return requestNavigation([this] {
        EditorPageRouter* r = router();
        if (!r || !r->openLatencyPage())
            return false;
        if (m_activePageId != kLatencyPage)
            setActivePageId(kLatencyPage);
        emit latencyPageActivated();
        return true;
    });
}

// Unlike the latency and export pages, this needs no open document, though requestNavigation()
// still needs a document model. Any id but the two known ones is refused.
bool PageHost::openNetPage(const QString& page)
{
    if (page != kNetDownloadPage && page != kNetUploadPage)
        return false;
    if (page == kNetUploadPage && !m_netUploadEnabled)
        return false;
    if (!router() || m_navigationPending)
        return false;
    if (m_activePageId == page) {
        emit netPageActivated(page);
        return true;
    }
    return requestNavigation([this, page] {
        EditorPageRouter* r = router();
        if (!r || !r->leaveOverlayPage())
            return false;
        setActivePageId(page);
        emit netPageActivated(page);
        return true;
    });
}

// Without an overlay there is nothing to leave and the answer is true at once; otherwise true only
// says that the question was put.
bool PageHost::leaveOverlayPage()
{
    if (!router())
        return false;
    if (!overlayActive())
        return true;
    return requestNavigation([this] { return leaveOverlay(); });
}

bool PageHost::activateMetadataPage()
{
    EditorPageRouter* r = router();
    // The router is asked last, so a refusal because of the overlay leaves its page untouched.
    if (!r || overlayActive() || !r->activateMetadataPage())
        return false;
    if (!m_activePageId.isEmpty())
        setActivePageId(QString());
    return true;
}

bool PageHost::clearEditorPresentation()
{
    EditorPageRouter* r = router();
    if (!r || overlayActive() || m_navigationPending || !r->clearEditorPresentation())
        return false;
    clearToolPage();
    return true;
}

bool PageHost::ensureDifficultyPageActive(int difficultyId)
{
    EditorPageRouter* r = router();
    if (!hasOpenDocument() || !r || difficultyId <= 0)
        return false;
    // The router is not called when the difficulty is already shown, but a tool page id is cleared
    // either way.
    const bool shown = r->isDifficultyPageActive() && r->currentDifficultyId() == difficultyId;
    if (!shown && !r->ensureDifficultyPageActive(difficultyId))
        return false;
    clearToolPage();
    return true;
}

bool PageHost::openCoverExport(int difficultyId)
{
    EditorPageRouter* r = router();
    if (!hasOpenDocument() || !r)
        return false;
    int id = difficultyId;
    // An id of 0 or less means that the caller made no choice: the export page's selection counts
    // while that page is active, otherwise the editor's current difficulty.
    if (id <= 0) {
        ExportPageSession* session = exportSession();
        id = m_activePageId == kExportPage && session ? session->selectedDifficultyId() : r->currentDifficultyId();
    }
    emit coverWindowRequested(id);
    return true;
}

void PageHost::openNormalizeWholeChart()
{
    if (!hasOpenDocument() || m_documentModel->currentDifficultyId() <= 0 || m_navigationPending)
        return;
    if (m_activePageId == kExportPage)
        return;
    if (overlayActive()) {
        requestNavigation([this] {
            if (!leaveOverlay())
                return false;
            emit normalizeWholeChartRequested();
            return true;
        });
        return;
    }
    emit normalizeWholeChartRequested();
}

void PageHost::onShellPreferencesRequested()
{
    // An overlay is left first, and the preferences open only if that succeeds. Without one
    // nothing is asked, but a pending navigation blocks the request.
    if (overlayActive()) {
        requestNavigation([this] {
            if (!leaveOverlay())
                return false;
            emit preferencesRequested();
            return true;
        });
        return;
    }
    if (!m_navigationPending)
        emit preferencesRequested();
}

void PageHost::openMediaProcessingTools()
{
    if (hasOpenDocument())
        emit mediaToolsRequested();
}

void PageHost::packAsZip()
{
    if (EditorPageRouter* r = router(); r && hasOpenDocument())
        r->packAsZip();
}

// A network page gives way once a document is open, the export page stays and is pointed at the
// new document, and the latency page closes.
void PageHost::onDocumentReplaced()
{
    if (isNetPage(m_activePageId)) {
        if (hasOpenDocument())
            setActivePageId(QString());
    } else if (m_activePageId == kExportPage) {
        // The remembered target belonged to the former document, so the way back becomes the new
        // one's current difficulty, the same id the session receives.
        m_returnDifficultyId = m_documentModel ? m_documentModel->currentDifficultyId() : 0;
        m_editorReturnTarget.clear();
        m_hasEditorReturnTarget = false;
        if (ExportPageSession* session = exportSession())
            session->resetForDocument(m_returnDifficultyId);
    } else if (m_activePageId == kLatencyPage) {
        setActivePageId(QString());
    }
}

void PageHost::onDocumentStateChanged()
{
    // Goes on only when no document is left. Network pages stay, as they work without one.
    if (!m_documentModel || m_documentModel->hasDocument() || m_activePageId.isEmpty() || isNetPage(m_activePageId))
        return;
    if (m_activePageId == kExportPage) {
        if (ExportPageSession* session = exportSession())
            session->endPageSession();
    }
    // Cleared directly so that the signal comes last and slots find the return state already
    // reset.
    m_activePageId.clear();
    clearReturnState();
    emit activePageIdChanged();
}

} // namespace vorlane::ui
