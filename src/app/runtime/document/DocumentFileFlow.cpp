/*
 * Moves a chart between disk, workspace and session state: it opens files, follows workspace
 * changes, writes autosaves and offers backups left by editors that ended abnormally. An open
 * fills the session state, collects recovery offers, loads the workspace and only then schedules
 * the questions. Later edits arrive through the workspace's change handler, which starts the
 * debounce timer and refreshes the dirty state; the two timers lead to the same snapshot writer.
 * Text signatures in the autosave state decide whether a backup is needed at all, so they have to
 * be reset whenever the saved reference changes. Net preview documents are kept out of autosave
 * and recovery.
 */
#include "app/runtime/document/DocumentFileFlow.h"

#include "app/runtime/document/AutosaveFiles.h"
#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/document/DocumentDesignerFlow.h"
#include "app/services/requests/UiRequestService.h"
#include "app/services/workspace/ChartFileReading.h"
#include "app/services/workspace/ChartFolderLayout.h"
#include "app/services/workspace/ChartTextDecoding.h"
#include "app/services/workspace/ChartWorkspace.h"
#include "common/BackupFolder.h"
#include "common/CrashRecovery.h"
#include "common/FileWriteErrorText.h"
#include "common/Logging.h"
#include "common/OperationScope.h"
#include "common/SessionMarkers.h"
#include "platform/RegularFile.h"
#include "task/LocalizedText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

namespace {

void logCrashRecovery(const QString& message)
{
    logging::writeLogLine(logging::LogChannel::Runtime, u"crash_recovery"_s, message);
}

QString cleanPath(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(path));
}

// A backup or the chart's own text; nothing but a regular file is read, so a
// FIFO in its place cannot hold the open.
std::optional<QString> readTextFile(const QString& path)
{
    QFile file;
    if (!platform::openRegularFile(file, path, QIODevice::Text))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before an error, so the error check keeps a partly read file
    // from passing as the whole text.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return decodeBackupText(bytes);
}

} // namespace

bool isChartDocumentFile(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && chartFileSuffixes().contains(info.suffix().toLower());
}

// Each early return leaves the payload without ok, which is set last, so callers must test ok
// before using the document. A missing track or a failed probe does not fail the open.
DocumentOpenPayload prepareDocumentOpenPayload(
    const QString& path, bool withTrack, const std::function<double(const QString&)>& probe)
{
    DocumentOpenPayload payload;
    payload.path = cleanPath(path);
    if (payload.path.isEmpty() || !isChartDocumentFile(payload.path))
        return payload;
    const ChartFileRead read = readChartFile(payload.path);
    if (!read.ok())
        return payload;
    payload.textEncoding = read.systemCodePageUsed ? TextEncoding::SystemCodePage : TextEncoding::Utf8;
    payload.document = simai::SimaiDocument::parse(read.text);
    if (withTrack) {
        payload.trackPath = findChartTrackFile(QFileInfo(payload.path).absolutePath());
        if (!payload.trackPath.isEmpty() && probe) {
            const double duration = probe(payload.trackPath);
            // A probe result of zero or less counts as unknown: hasTrackDuration is not set and
            // restoreLastSessionFile passes -1.0 on instead.
            if (duration > 0.0) {
                payload.trackDurationSeconds = duration;
                payload.hasTrackDuration = true;
            }
        }
    }
    payload.ok = true;
    return payload;
}

std::optional<QString> decodeBackupText(const QByteArray& bytes)
{
    return decodeChartText(bytes);
}

DocumentFileFlow::DocumentFileFlow(DocumentSessionState* state, ChartWorkspace* workspace, UiRequestService* requests,
    DocumentSessionHooks hooks, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_workspace(workspace)
    , m_requests(requests)
    , m_hooks(std::move(hooks))
{
    // Single shot, and restarted by each edit in noteDocumentEdited, so the latest backup is
    // written once typing pauses. The history timer repeats for as long as the document is dirty,
    // which gives long stretches of unbroken typing a backup too.
    m_debounceTimer.setSingleShot(true);
    m_debounceTimer.setInterval(kAutosaveDebounceMs);
    m_debounceTimer.setTimerType(Qt::CoarseTimer);
    m_historyTimer.setInterval(kAutosaveHistoryIntervalMs);
    m_historyTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_debounceTimer, &QTimer::timeout, this, [this] { writeAutosaveSnapshot(false); });
    connect(&m_historyTimer, &QTimer::timeout, this, [this] { writeAutosaveSnapshot(true); });
    // A chart too large for the crash snapshot is told to the user, once per run.
    if (m_requests) {
        // The handler outlives this call and may run when the service is gone, so it holds a
        // QPointer and looks at it again on delivery. The queued connection shows the notice from
        // the service's event loop, not from inside the code that reported the problem.
        QPointer<UiRequestService> requests(m_requests);
        crash_recovery::setSnapshotNoticeHandler([requests](const LocalizedText& message) {
            QMetaObject::invokeMethod(
                requests,
                [requests, message] {
                    if (requests)
                        requests->showNotice(UiRequestService::Warning,
                            LocalizedText::translated("crash_recovery.notice.title"), message);
                },
                Qt::QueuedConnection);
        });
    }
}

// The handler is global, so it is removed under the same condition under which the constructor
// installed it.
DocumentFileFlow::~DocumentFileFlow()
{
    if (m_requests)
        crash_recovery::setSnapshotNoticeHandler({});
}

bool DocumentFileFlow::isPreviewDocument() const
{
    return m_workspace && m_workspace->state().origin == ChartDocumentOrigin::NetPreview;
}

qint64 DocumentFileFlow::nowMs() const
{
    return m_hooks.nowUtcMs ? m_hooks.nowUtcMs() : QDateTime::currentMSecsSinceEpoch();
}

// ---- Opening and applying -------------------------------------------------

bool DocumentFileFlow::restoreLastSessionFile()
{
    logging::OperationScope scope("vorlane::runtime::DocumentSessionHost::restoreLastSessionFile");
    scope.addNote(u"path=%1"_s.arg(m_state->lastSessionFilePath));
    if (m_state->lastSessionFilePath.isEmpty())
        return false;
    if (!QFileInfo(m_state->lastSessionFilePath).isFile()) {
        scope.fail(u"session_file_missing"_s);
        // A vanished file is forgotten, so a second call returns at the empty check. A file that
        // exists but cannot be prepared keeps its path and can be tried again.
        m_state->lastSessionFilePath.clear();
        return false;
    }
    const DocumentOpenPayload payload = prepareDocumentOpenPayload(
        QFileInfo(m_state->lastSessionFilePath).absoluteFilePath(), true, m_hooks.probeAudioDuration);
    if (!payload.ok) {
        scope.fail(u"prepareDocumentOpenPayload failed"_s);
        return false;
    }
    // A negative duration stands for unknown; applyOpenedDocumentState raises it to 0 for the
    // placeholder waveform but hands it unchanged to refreshTrack.
    applyOpenedDocumentState(payload.path, payload.textEncoding, payload.document,
        payload.hasTrackDuration ? payload.trackDurationSeconds : -1.0);
    return true;
}

// Sorts the writers of the chart's backups into running editors, this profile's ended ones and
// other profiles' ended ones, then takes offers from those not held. The order matters: the held
// names must be complete before offers are taken, and the offers must be known before this editor
// picks the names it writes under. The result only fills pendingRestore; asking the user is left
// to scheduleDeferredRestore. Returns true when there is something to offer.
bool DocumentFileFlow::prepareCrashRecovery(const QString& path)
{
    const QList<crash_recovery::LiveSession> running = crash_recovery::liveSessionsOf(path);
    // This profile's editors of the chart that ended without a word: theirs is
    // the text to offer.
    const QList<crash_recovery::EndedSession> mine = crash_recovery::consumeAbandonedSessions(path);
    QSet<qint64> minePids;
    for (const crash_recovery::EndedSession& session : mine)
        minePids.insert(session.pid);
    // Names nothing is offered from: those a running editor writes, and those
    // an editor of another profile left unsaved text under, which wait for
    // that profile's next start. A mark with nothing left under its names goes.
    QSet<QString> held;
    for (const crash_recovery::LiveSession& other : running)
        held.insert(other.backupTag);
    // Sessions of this profile were consumed above and are skipped by pid, so they stay open to
    // offers. For the others the mark is kept only while a latest or crash-recovery file exists
    // under its tag.
    for (const crash_recovery::EndedSession& ended : crash_recovery::endedSessionsOf(path)) {
        if (minePids.contains(ended.pid))
            continue;
        if (writerHasBackups(path, ended.backupTag))
            held.insert(ended.backupTag);
        else
            crash_recovery::releaseEndedSession(path, ended.pid);
    }
    const QList<RecoveryOffer> offers = takeRecoveryOffers(path, mine, held);
    // Their backups are in the history now, or held the saved text.
    for (const crash_recovery::EndedSession& session : mine)
        crash_recovery::releaseEndedSession(path, session.pid);
    // An offer with no writer tag that lies outside the history folder could not be moved there.
    // It still occupies the chart's own names, so writing under them would overwrite the text
    // about to be offered; such names count as held.
    const bool offerUnderOwnNames = std::any_of(offers.cbegin(), offers.cend(), [](const RecoveryOffer& offer) {
        return offer.writer.isEmpty() && QFileInfo(offer.path).absoluteDir().dirName() != u"history"_s;
    });
    keepBackupsApartFrom(path, running, held.contains(QString()) || offerUnderOwnNames);
    crash_recovery::prepareForChart(path);
    tellUserBackupFolder(path);
    // The first offer's path is stored apart as the sign that a restore is pending.
    // releaseCrashRecoveryFile also compares against it so as not to delete the file on offer.
    m_state->pendingRestore.backupPath = offers.isEmpty() ? QString() : offers.first().path;
    m_state->pendingRestore.chartPath = offers.isEmpty() ? QString() : path;
    m_state->pendingRestore.offers = offers;
    return !offers.isEmpty();
}

// Chooses the names this process writes its backups under. The chart's own names are used when
// they are free; when a running editor or an unresolved backup holds them, the process tag sets
// the files apart. The warning at the end depends on the other editors' unsaved text, not on that
// choice.
void DocumentFileFlow::keepBackupsApartFrom(
    const QString& path, const QList<crash_recovery::LiveSession>& others, bool ownNamesHeld)
{
    const bool namesTaken = ownNamesHeld
        || std::any_of(others.cbegin(), others.cend(),
            [](const crash_recovery::LiveSession& other) { return other.backupTag.isEmpty(); });
    const QString tag = crash_recovery::processBackupTag();
    // If tagged names would not fit in the backup folder, the chart's own names are used even
    // though they are taken.
    const bool apart = namesTaken && crash_recovery::taggedNamesFit(autosaveDirectoryFor(path), tag);
    crash_recovery::setOwnBackupTag(path, apart ? tag : QString());
    crash_recovery::setSessionMarkerState(apart ? tag : QString(), false);
    if (apart)
        logCrashRecovery(u"action=backups_kept_apart tag=%1 chart=%2"_s.arg(tag, path));
    QStringList unsaved;
    for (const crash_recovery::LiveSession& other : others) {
        if (other.unsaved)
            unsaved.append(QString::number(other.pid));
    }
    if (unsaved.isEmpty())
        return;
    logCrashRecovery(u"action=open_elsewhere_unsaved pids=%1 chart=%2"_s.arg(unsaved.join(u','), path));
    if (m_requests)
        m_requests->showNotice(UiRequestService::Warning,
            LocalizedText::translated("crash_recovery.notice.open_elsewhere_title"),
            LocalizedText::translated("crash_recovery.notice.open_elsewhere"));
}

// Works in two passes. The first picks one backup per writer and puts this profile's ahead of the
// rest; the second drops those equal to the saved file, moves the others into the history and
// lists each distinct text once. Files are moved or removed along the way, so a call is not
// repeatable: what it returns is the only offer of those backups.
QList<RecoveryOffer> DocumentFileFlow::takeRecoveryOffers(
    const QString& path, const QList<crash_recovery::EndedSession>& mine, const QSet<QString>& held)
{
    QSet<QString> ownWriters;
    for (const crash_recovery::EndedSession& session : mine)
        ownWriters.insert(session.backupTag);
    // A crash-recovery file under the chart's own names that nobody holds
    // tells of an abnormal end as well, when no marker does.
    const QString folder = autosaveDirectoryFor(path);
    if (!held.contains(QString())
        && QFileInfo(folder + u'/' + crash_recovery::backupBaseName(folder, QString()) + u".crash_recovery"_s).isFile())
        ownWriters.insert(QString());
    const QString processTag = crash_recovery::processBackupTag();
    // The newest backup of each writer to weigh, this profile's first: the
    // chart's own names only when an editor of this profile wrote them, and
    // names of another process's own that no marker claims, as that process
    // ended without a word and left no profile to tell.
    QList<BackupEntry> candidates;
    // ownCount is both the insertion point and the boundary between the groups. With own A,
    // foreign B and own C listed in that order, the candidates become A, C, B and ownCount is 2,
    // so indexes 0 and 1 are marked as own.
    qsizetype ownCount = 0;
    QSet<QString> seenWriters;
    for (const BackupEntry& entry : listChartBackupEntries(path)) {
        if (entry.offeredBefore || seenWriters.contains(entry.writer))
            continue;
        // The writer is noted before the held test, so only its first listed backup not offered
        // before is weighed; a writer that is held or is this process gets no second chance with
        // an older file.
        seenWriters.insert(entry.writer);
        if (held.contains(entry.writer) || entry.writer == processTag)
            continue;
        if (ownWriters.contains(entry.writer))
            candidates.insert(ownCount++, entry);
        else if (!entry.writer.isEmpty())
            candidates.append(entry);
    }
    // The saved text, read when the first backup is compared with it: an open
    // with no backup to weigh reads the chart no second time.
    std::optional<QString> onDisk;
    bool onDiskRead = false;
    QSet<QString> offeredTexts;
    QList<RecoveryOffer> offers;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const BackupEntry& entry = candidates.at(i);
        // A text saved, discarded or undone before the end leaves the saved text
        // as the newest backup: nothing to restore. The chart's own backup stays,
        // so that an older one never becomes the newest and is offered after a
        // later end; another process's names are left from it and go.
        const std::optional<QString> text = readTextFile(entry.path);
        // std::exchange sets the flag and returns its old value, so the chart is read at most
        // once, even when that read fails. With the saved text unreadable nothing compares equal,
        // and the backups are all kept for offering.
        if (text && !std::exchange(onDiskRead, true))
            onDisk = readTextFile(path);
        if (text && onDisk && *text == *onDisk) {
            logCrashRecovery(u"action=drop_clean_backup path=%1 chart=%2"_s.arg(entry.path, path));
            if (!entry.writer.isEmpty())
                removeWriterBackups(path, entry.writer);
            continue;
        }
        const QString taken = takeIntoHistory(path, entry);
        // A duplicate text has already been moved into the history and is merely not asked about
        // again. An unreadable backup is still offered, since it cannot be compared;
        // applyBackupFile reports it if the user accepts.
        if (text && offeredTexts.contains(*text))
            continue;
        if (text)
            offeredTexts.insert(*text);
        offers.append({ taken, entry.writer, i < ownCount });
    }
    return offers;
}

// Returns where the offered file lies afterwards. That is its old path when the move did not
// happen, and prepareCrashRecovery relies on this to notice that the names are still occupied.
QString DocumentFileFlow::takeIntoHistory(const QString& path, const BackupEntry& offered)
{
    // The writer's latest and crash-recovery files go whole: nothing of it is
    // offered twice, and its names are free for the editor that writes them next.
    QString taken = offered.path;
    for (const BackupEntry& entry : listChartBackupEntries(path)) {
        if (entry.kind == BackupEntryKind::History || entry.writer != offered.writer)
            continue;
        const QString moved = moveIntoHistory(entry.path);
        if (moved != entry.path)
            logCrashRecovery(u"action=offered_backup_kept path=%1 kept=%2"_s.arg(entry.path, moved));
        if (cleanPath(entry.path) == cleanPath(offered.path))
            taken = moved;
    }
    return taken;
}

// History files do not count: they are already put by under names of their own and do not block a
// writer's latest or crash-recovery name.
bool DocumentFileFlow::writerHasBackups(const QString& path, const QString& writer)
{
    const QList<BackupEntry> entries = listChartBackupEntries(path);
    return std::any_of(entries.cbegin(), entries.cend(), [&writer](const BackupEntry& entry) {
        return entry.kind != BackupEntryKind::History && entry.writer == writer;
    });
}

// Unlike takeIntoHistory this makes no exception for history entries, so whatever is listed for
// the writer is deleted. Its caller uses it only for tagged writers whose newest backup equals the
// saved text.
void DocumentFileFlow::removeWriterBackups(const QString& path, const QString& writer)
{
    for (const BackupEntry& entry : listChartBackupEntries(path)) {
        if (entry.writer == writer && QFile::remove(entry.path))
            logCrashRecovery(u"action=backup_removed path=%1 chart=%2"_s.arg(entry.path, path));
    }
}

void DocumentFileFlow::tellUserBackupFolder(const QString& path)
{
    const crash_recovery::BackupFolder folder = crash_recovery::backupFolderForChart(path);
    if (folder.besideChart || folder.path.isEmpty())
        return;
    const QString chart = cleanPath(path);
    // Told once per chart for as long as this object lives; the cleaned path is the key, so two
    // spellings of one path do not repeat the notice.
    if (m_toldBackupFolders.contains(chart))
        return;
    m_toldBackupFolders.insert(chart);
    logCrashRecovery(u"action=backups_in_user_folder dir=%1 chart=%2"_s.arg(folder.path, chart));
    if (m_requests)
        m_requests->showNotice(UiRequestService::Information,
            LocalizedText::translated("crash_recovery.notice.user_backup_folder_title"),
            LocalizedText::translated("crash_recovery.notice.user_backup_folder")
                .arg(QDir::toNativeSeparators(folder.path)));
}

// Brings session, workspace and UI to a freshly opened chart. The current path is set before the
// workspace loads, so onWorkspaceChanged sees no new path and does not run the recovery a second
// time. Recovery is prepared before applyReplacedDocument, because that releases the
// crash-recovery file unless it is already pending as an offer. The restore is scheduled last,
// once the document it would replace is in place.
void DocumentFileFlow::applyOpenedDocumentState(
    const QString& path, TextEncoding encoding, const simai::SimaiDocument& document, double trackDurationSeconds)
{
    logging::OperationScope scope("vorlane::runtime::DocumentSessionHost::applyOpenedDocumentState");
    scope.addNote(u"path=%1 dur=%2"_s.arg(path, QString::number(trackDurationSeconds, 'f', 3)));
    m_state->textEncoding = encoding;
    if (m_hooks.applyPlaceholderWaveform)
        m_hooks.applyPlaceholderWaveform(std::max(trackDurationSeconds, 0.0));
    m_state->currentFilePath = path;
    if (m_hooks.setCurrentFilePath)
        m_hooks.setCurrentFilePath(path, true);
    if (!isPreviewDocument()) {
        if (m_addRecent)
            m_addRecent(path);
        if (prepareCrashRecovery(path))
            logCrashRecovery(u"action=defer_restore_backup path=%1 chart=%2"_s.arg(
                m_state->pendingRestore.backupPath, m_state->pendingRestore.chartPath));
    }
    const QString text = document.toText();
    if (m_workspace) {
        // When the workspace already shows this path with the same rendered text, the load is
        // skipped; only the session state is brought in line.
        const ChartWorkspaceState current = m_workspace->state();
        // The new path has loaded the difficulty the chart showed last; it is shown again.
        if (!(current.hasDocument && current.filePath == path && current.renderedText == text))
            m_workspace->loadDocument(text, path, m_state->lastDifficultyId, ChartDocumentOrigin::LocalFile);
        // The load's change signal may already have been applied; the session follows from here.
        m_state->appliedRevision = std::max(m_state->appliedRevision, m_workspace->state().revision);
        // With the generation recorded here, a later change signal does not mistake this load for
        // a source replaced behind the session's back.
        m_state->appliedGeneration = m_workspace->state().generation;
    }
    if (m_designer)
        m_designer->syncUnifiedDesignerPreference(0);
    applyReplacedDocument();
    if (m_hooks.refreshTrack)
        m_hooks.refreshTrack(trackDurationSeconds);
    if (!m_state->pendingRestore.backupPath.isEmpty())
        scheduleDeferredRestore();
}

// Follows the workspace by comparing its state with what was last applied: the revision tells
// whether anything changed, the generation whether the document was replaced and the path whether
// it became another file. Steps that need the previous path, text or difficulty come before the
// lines that overwrite them. The last part chooses between clearing the stage, refreshing the
// timeline and opening a difficulty page.
void DocumentFileFlow::onWorkspaceChanged()
{
    if (!m_workspace)
        return;
    const ChartWorkspaceState ws = m_workspace->state();
    // Several signals may arrive for one change, and applyOpenedDocumentState records the revision
    // of its own load; with revision 5 applied, a signal that finds 5 or less is dropped.
    if (ws.revision <= m_state->appliedRevision)
        return;
    m_state->appliedRevision = ws.revision;
    const quint64 previousGeneration = m_state->appliedGeneration;
    m_state->appliedGeneration = ws.generation;
    // A previous generation of 0 means that nothing was applied before, so the first document is
    // not treated as a replacement.
    const bool sourceReplaced
        = ws.generation != previousGeneration && previousGeneration != 0 && m_state->freeTabChoice;

    if (!ws.hasDocument) {
        m_appliedText.clear();
        m_appliedDifficulties.clear();
        m_state->dirty = false;
        m_state->currentDifficultyId = 0;
        m_state->currentFilePath.clear();
        if (m_hooks.setCurrentFilePath)
            m_hooks.setCurrentFilePath(QString(), true);
        if (sourceReplaced)
            resetWorkingPosition();
        m_state->positionResetPending = false;
        return;
    }
    if (sourceReplaced) {
        resetWorkingPosition();
        // No difficulty is shown any more as far as the session is concerned, so the comparison at
        // the end opens the page even when the new source selects the same number as the old one.
        m_state->currentDifficultyId = 0;
    }
    // Has to run before currentFilePath changes, because the lost text belongs in the history of
    // the chart it came from.
    keepRemovedDifficultyText(ws, previousGeneration);
    if (ws.filePath != m_state->currentFilePath) {
        m_state->currentFilePath = ws.filePath;
        if (m_hooks.setCurrentFilePath)
            m_hooks.setCurrentFilePath(ws.filePath, true);
        // A document gains a path here without passing through applyOpenedDocumentState. Only now
        // can the designer choice made without a path be written, and backups under the new path
        // be looked for.
        if (!ws.filePath.isEmpty() && ws.origin == ChartDocumentOrigin::LocalFile) {
            if (m_designer)
                m_designer->flushPendingUnifiedDesignerPreference();
            if (m_addRecent)
                m_addRecent(ws.filePath);
            if (prepareCrashRecovery(ws.filePath))
                scheduleDeferredRestore();
        }
        double duration = -1.0;
        if (m_hooks.probeAudioDuration && !m_state->currentTrackPath.isEmpty())
            duration = m_hooks.probeAudioDuration(m_state->currentTrackPath);
        if (m_hooks.refreshTrack)
            m_hooks.refreshTrack(duration);
        // The rendered text becomes the saved reference. prepareCrashRecovery has already run, so
        // an offered crash-recovery file is pending and survives the release this call makes.
        resetSavedReference(ws.renderedText);
        // The prompt preference is the chart folder's: another file must not keep the last one's.
        if (m_hooks.reloadIgnorePromptsPreference)
            m_hooks.reloadIgnorePromptsPreference();
    }
    const bool wasDirty = m_state->dirty;
    m_state->dirty = ws.dirty;
    // Each dirty change restarts the debounce, but the cleanup below runs only on the step from
    // dirty to clean. A change that leaves the document clean touches no backups.
    if (ws.dirty)
        noteDocumentEdited();
    else if (wasDirty) {
        crash_recovery::invalidateSnapshot(); // saved, discarded or undone: nothing for a crash to keep
        settleBackups();
    }
    // An edit or a save changes the title's modified mark and the unsaved-since time.
    if (wasDirty != ws.dirty)
        refreshDirtyState();
    const int selected = ws.selectedDifficulty;
    // The shown difficulty was removed and none is left: the stage, the
    // timeline and the statistics let it go at once, whatever page is in front.
    const int shown = m_state->currentDifficultyId;
    // Requires that the shown difficulty is really gone from the document. A selection below 1
    // while that difficulty still exists goes to the next branch and only refreshes the timeline.
    if (selected < 1 && shown >= 1 && m_workspace && !m_workspace->document().difficulty(shown)
        && m_hooks.clearEditorPresentation) {
        m_state->positionResetPending = false;
        m_hooks.clearEditorPresentation();
    } else if (m_state->latencySandboxActive || m_state->exportPreviewActive || selected < 1 || selected > 7
        || selected == m_state->currentDifficultyId || !m_hooks.ensureDifficultyPageActive) {
        m_state->positionResetPending = false;
        if (m_hooks.refreshTimelineFromChart)
            m_hooks.refreshTimelineFromChart();
    } else {
        // This branch leaves positionResetPending and currentDifficultyId as they are, so the hook
        // still finds a pending reset; the other two branches clear the flag.
        m_hooks.ensureDifficultyPageActive(selected);
    }
}

// Resets the session to whatever the workspace now holds, taking the rendered text as the saved
// reference. A caller for which the file on disk differs from that text, such as applyBackupFile,
// has to set the reference again afterwards.
void DocumentFileFlow::applyReplacedDocument()
{
    if (m_hooks.stopPlayback)
        m_hooks.stopPlayback(true);
    const ChartWorkspaceState ws = m_workspace ? m_workspace->state() : ChartWorkspaceState {};
    resetSavedReference(ws.renderedText);
    m_state->dirty = ws.dirty;
    m_state->currentDifficultyId = ws.selectedDifficulty;
    // Only a playable selection from 1 to 7 is remembered, so a document opened with nothing
    // selected keeps the last useful choice for the next load.
    if (ws.selectedDifficulty >= 1 && ws.selectedDifficulty <= 7)
        m_state->lastDifficultyId = ws.selectedDifficulty;
    if (m_hooks.reloadIgnorePromptsPreference)
        m_hooks.reloadIgnorePromptsPreference();
    refreshDirtyState();
    if (m_hooks.refreshTimelineFromChart)
        m_hooks.refreshTimelineFromChart();
    if (m_hooks.documentReplaced)
        m_hooks.documentReplaced();
}

// The snapshot is written before anyone is asked, so the current text is on disk whatever the
// answer. With a prompt handler the callback comes when that handler answers; without one it is
// called at once and allows leaving only a clean document.
void DocumentFileFlow::requestLeaveDocument(std::function<void(bool mayLeave)> callback)
{
    writeAutosaveSnapshot(false);
    if (m_leavePromptHandler) {
        m_leavePromptHandler([callback = std::move(callback)](bool mayLeave) {
            if (callback)
                callback(mayLeave);
        });
        return;
    }
    if (callback)
        callback(!m_state->dirty);
}

void DocumentFileFlow::resetWorkingPosition()
{
    if (!m_state->freeTabChoice)
        return;
    m_state->positionResetPending = true;
    m_state->workingPosition = {};
    if (m_hooks.resetWorkingPositionRuntime)
        m_hooks.resetWorkingPositionRuntime();
}

// ---- Autosave --------------------------------------------------------------

QString DocumentFileFlow::autosaveSnapshotText() const
{
    if (!m_workspace)
        return {};
    // The editor's text counts only for a difficulty from 1 to 7. Outside that range, or when the
    // hook gives nothing, the workspace document stands alone.
    const int id = m_state->currentDifficultyId;
    std::optional<QString> chart;
    if (id >= 1 && id <= 7 && m_hooks.currentChartText)
        chart = m_hooks.currentChartText();
    // While the editor holds the chart the document has, the snapshot is the
    // document's own text, which the workspace keeps already.
    const simai::SimaiDifficulty* held = chart ? m_workspace->document().difficulty(id) : nullptr;
    if (m_workspace->hasDocument() && (!chart || (held && held->chart == *chart)))
        return m_workspace->renderedText();
    // The editor's chart goes into a copy, so taking a snapshot does not alter the workspace
    // document or its revision.
    simai::SimaiDocument copy = m_workspace->document();
    if (chart)
        copy.ensureDifficulty(id).chart = *chart;
    return copy.toText();
}

// Writes the latest backup and, when allowed and due, a history entry. Text equal to the saved
// reference writes no backup and ends the unsaved period. The debounce timer calls it with false
// and the history timer with true, so pauses in typing do not fill the history.
void DocumentFileFlow::writeAutosaveSnapshot(bool historyAllowed)
{
    if (isPreviewDocument() || m_state->currentFilePath.isEmpty())
        return;
    const QString folder = autosaveDirectoryFor(m_state->currentFilePath);
    if (folder.isEmpty())
        return;
    AutosaveState& autosave = m_state->autosave;
    // An existing backup folder without a manifest gets one even when the text is clean; a folder
    // that does not exist is not created for it.
    if (!QFileInfo::exists(autosaveManifestPath(folder)) && QFileInfo(folder).isDir())
        writeAutosaveManifest(folder, m_state->currentFilePath, autosave.savedReferenceSignature());

    const QString text = autosaveSnapshotText();
    const QByteArray signature = textSignature(text);
    if (signature == autosave.savedReferenceSignature()) {
        autosave.unsavedSinceMs = -1;
        return;
    }
    if (!ensureBackupFolder(folder))
        return;
    const qint64 now = nowMs();
    if (autosave.unsavedSinceMs < 0)
        autosave.unsavedSinceMs = now;

    const QString latest = ownLatestFileFor(m_state->currentFilePath);
    // The same text is not written twice, but a latest file that has disappeared is written again
    // although the signature still matches.
    if (!QFileInfo::exists(latest) || signature != autosave.latestSignature) {
        if (!writeBackupFile(latest, text))
            return;
        autosave.latestSignature = signature;
    }

    // The interval counts from the last history entry, or from the start of the unsaved period
    // when there is none. With unsavedSinceMs at 1000 and no entry yet, a call is due once now
    // reaches 1000 plus the interval, provided the text differs from the last history entry.
    const qint64 reference
        = autosave.lastHistorySnapshotMs >= 0 ? autosave.lastHistorySnapshotMs : autosave.unsavedSinceMs;
    const bool due = historyAllowed && reference >= 0 && now - reference >= kAutosaveHistoryIntervalMs
        && signature != autosave.historySignature;
    if (!due) {
        writeAutosaveManifest(folder, m_state->currentFilePath, autosave.savedReferenceSignature());
        return;
    }
    if (writeHistorySnapshot(folder, text, signature, now))
        writeAutosaveManifest(folder, m_state->currentFilePath, autosave.savedReferenceSignature());
}

bool DocumentFileFlow::writeHistorySnapshot(
    const QString& folder, const QString& text, const QByteArray& signature, qint64 now)
{
    const QString historyFolder = autosaveHistoryDirectory(folder);
    if (!ensureBackupFolder(historyFolder))
        return false;
    if (!writeBackupFile(historyFolder + u'/' + historySnapshotFileName(now), text))
        return false;
    // Signature and time are recorded only after the file is written, so a failed write stays due
    // and is tried at the next history tick. Pruning comes last and therefore counts the new
    // entry.
    m_state->autosave.historySignature = signature;
    m_state->autosave.lastHistorySnapshotMs = now;
    pruneAutosaveHistory(folder);
    return true;
}

// Puts the text from before a change into the history when that change removed a difficulty whose
// saved chart was not empty. It stands outside the history interval, so the text is kept at once.
void DocumentFileFlow::keepRemovedDifficultyText(const ChartWorkspaceState& ws, quint64 previousGeneration)
{
    const QList<int> present = m_workspace->document().difficultyIndexes();
    // Both exchanges come before the early returns, so the remembered text and difficulties follow
    // each change even when nothing is kept. A new generation is not compared, as its difficulties
    // belong to another document.
    const QString previousText = std::exchange(m_appliedText, ws.renderedText);
    const QList<int> previous = std::exchange(m_appliedDifficulties, present);
    if (previousText.isEmpty() || ws.generation != previousGeneration || isPreviewDocument()
        || m_state->currentFilePath.isEmpty())
        return;
    bool lost = false;
    for (int id : previous) {
        // Going from difficulties 3 and 5 to 3 alone, only 5 reaches the lookup below. If its
        // saved chart is empty or absent, nothing counts as lost.
        if (present.contains(id))
            continue;
        // With the difficulty gone from the document, its save scope is the saved version.
        const simai::SimaiDifficulty* saved = m_workspace->documentForSave(id).difficulty(id);
        lost = lost || (saved && !saved->chart.isEmpty());
    }
    if (!lost)
        return;
    const QString folder = autosaveDirectoryFor(m_state->currentFilePath);
    if (!ensureBackupFolder(folder))
        return;
    if (writeHistorySnapshot(folder, previousText, textSignature(previousText), nowMs()))
        writeAutosaveManifest(folder, m_state->currentFilePath, m_state->autosave.savedReferenceSignature());
}

// Refreshes two separate nets: the debounced backup file and the in-memory snapshot for the crash
// handler. The second is updated at once, so a crash within the debounce delay can still find the
// newest text.
void DocumentFileFlow::noteDocumentEdited()
{
    if (isPreviewDocument())
        return;
    m_debounceTimer.start();
    if (!m_state->currentFilePath.isEmpty())
        crash_recovery::updateSnapshot(m_state->currentFilePath, autosaveSnapshotText());
}

void DocumentFileFlow::refreshDirtyState()
{
    crash_recovery::setSessionMarkerUnsaved(m_state->dirty);
    if (m_state->dirty) {
        // A start time already set is kept, so further edits do not push back the first history
        // entry. The history timer is likewise started only when idle; restarting it on each call
        // could keep it from ever firing.
        if (m_state->autosave.unsavedSinceMs < 0)
            m_state->autosave.unsavedSinceMs = nowMs();
        if (!m_historyTimer.isActive())
            m_historyTimer.start();
    } else {
        m_state->autosave.unsavedSinceMs = -1;
        m_historyTimer.stop();
        m_debounceTimer.stop();
    }
    if (m_hooks.updateWindowTitle)
        m_hooks.updateWindowTitle();
}

// Starts autosave anew for a document. With the signatures cleared, the next text that differs
// from the reference is written again even if the old document had the same text.
void DocumentFileFlow::resetSavedReference(const QString& text)
{
    AutosaveState& autosave = m_state->autosave;
    autosave.setSavedReference(text);
    autosave.latestSignature.clear();
    autosave.historySignature.clear();
    autosave.lastHistorySnapshotMs = -1;
    autosave.unsavedSinceMs = -1;
    // Another document, or the same one anew: its folder may hold older text.
    m_backupsMayHoldUnsaved = true;
    releaseCrashRecoveryFile();
}

void DocumentFileFlow::releaseCrashRecoveryFile()
{
    if (!m_state->currentFilePath.isEmpty()) {
        const QString recovery = cleanPath(crash_recovery::recoveryFilePathForChart(m_state->currentFilePath));
        // A pending offer keeps its source.
        if (recovery.isEmpty() || cleanPath(m_state->pendingRestore.backupPath) != recovery)
            crash_recovery::deleteRecoveryFile(m_state->currentFilePath);
    }
    crash_recovery::invalidateSnapshot();
}

// Writes the unsaved text both as the latest backup and as the crash-recovery file. The result
// tells whether there is unsaved text, not whether the writes worked; a failed one is reported
// through tellBackupWriteFailure.
bool DocumentFileFlow::keepUnsavedWork()
{
    if (isPreviewDocument() || m_state->currentFilePath.isEmpty())
        return false;
    writeAutosaveSnapshot(false);
    const QString text = autosaveSnapshotText();
    if (textSignature(text) == m_state->autosave.savedReferenceSignature())
        return false;
    const QString recovery = crash_recovery::recoveryFilePathForChart(m_state->currentFilePath);
    if (!recovery.isEmpty() && ensureBackupFolder(QFileInfo(recovery).absolutePath()))
        writeBackupFile(recovery, text);
    return true;
}

// errno is cleared before the attempt and copied right after it, since later calls may overwrite
// it. A failure that sets none gets a fixed text in place of the system message.
bool DocumentFileFlow::ensureBackupFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    errno = 0;
    if (ensureDirectory(folder))
        return true;
    platform::AtomicWriteResult failed;
    failed.systemError = errno;
    failed.errorString = failed.systemError != 0 ? QString::fromLocal8Bit(std::strerror(failed.systemError))
                                                 : u"the folder could not be made"_s;
    tellBackupWriteFailure(folder, failed);
    return false;
}

bool DocumentFileFlow::writeBackupFile(const QString& path, const QString& text)
{
    const platform::AtomicWriteResult written = writeTextFileAtomically(path, text);
    if (!written.ok) {
        tellBackupWriteFailure(path, written);
        return false;
    }
    // Any backup write may leave text that differs from the file, so it arms settleBackups for the
    // next time the document becomes clean.
    m_backupsMayHoldUnsaved = true;
    return true;
}

void DocumentFileFlow::tellBackupWriteFailure(const QString& path, const platform::AtomicWriteResult& result)
{
    // One failure is told for the lifetime of this object, whatever the path; autosave runs on
    // timers and would otherwise repeat the notice at each attempt.
    if (m_toldBackupWriteFailure)
        return;
    m_toldBackupWriteFailure = true;
    logging::writeLogLine(logging::LogChannel::Runtime, u"crash_recovery"_s,
        u"action=autosave_write_failed path=%1 errno=%2 err=%3"_s.arg(
            path, QString::number(result.systemError), result.errorString),
        logging::LogFlag::None, logging::LogLevel::Warn);
    if (!m_requests)
        return;
    const QFileInfo info(path);
    m_requests->showNotice(UiRequestService::Warning, LocalizedText::translated("crash_recovery.notice.autosave_failed_title"),
        LocalizedText::translated("crash_recovery.notice.autosave_failed")
            .arg(fileWriteErrorText(info.fileName(), QFileDevice::WriteError, result.errorString, result.systemError),
                QDir::toNativeSeparators(autosaveDirectoryFor(m_state->currentFilePath))));
}

// Once the document is clean, makes sure that no outdated unsaved text is left as the newest
// backup. Files under a process tag are simply removed. Under the chart's own names the saved text
// is written as the latest backup instead, which takeRecoveryOffers then recognises as equal to
// the chart and does not offer. The flag spares the work when nothing was written since the last
// settling.
void DocumentFileFlow::settleBackups()
{
    if (!m_backupsMayHoldUnsaved || isPreviewDocument() || m_state->currentFilePath.isEmpty() || !m_workspace)
        return;
    const QString path = m_state->currentFilePath;
    if (!crash_recovery::ownBackupTag(path).isEmpty()) {
        // Names of its own hold nothing another start needs once the text is saved.
        QFile::remove(ownLatestFileFor(path));
        m_state->autosave.latestSignature.clear();
        m_backupsMayHoldUnsaved = false;
        logCrashRecovery(u"action=backups_settled chart=%1"_s.arg(path));
        return;
    }
    if (listChartBackupEntries(path).isEmpty()) {
        m_backupsMayHoldUnsaved = false;
        return;
    }
    // The file's own text, which the next start compares the newest backup with.
    const QString text = readTextFile(path).value_or(m_workspace->renderedText());
    const QString folder = autosaveDirectoryFor(path);
    // If either step fails the flag stays set, so the next change to a clean state tries again.
    if (!ensureBackupFolder(folder) || !writeBackupFile(autosaveLatestFile(folder), text))
        return;
    m_state->autosave.latestSignature = textSignature(text);
    m_backupsMayHoldUnsaved = false;
    writeAutosaveManifest(folder, path, m_state->autosave.savedReferenceSignature());
    logCrashRecovery(u"action=backups_settled chart=%1"_s.arg(path));
}

// Restored text exists only in the workspace until the user saves it, so it is put on disk and
// into the crash snapshot without waiting for the debounce.
void DocumentFileFlow::keepRestoredText()
{
    if (!m_state->dirty || isPreviewDocument() || m_state->currentFilePath.isEmpty())
        return;
    writeAutosaveSnapshot(false);
    crash_recovery::updateSnapshot(m_state->currentFilePath, autosaveSnapshotText());
}

QVariantList DocumentFileFlow::backupDocuments() const
{
    if (m_state->currentFilePath.isEmpty())
        return {};
    return backupDocumentList(listChartBackupEntries(m_state->currentFilePath));
}

// ---- Backup restore --------------------------------------------------------

void DocumentFileFlow::restoreBackupFilePath(const QString& path, bool abnormalExit)
{
    if (!m_requests)
        return;
    const LocalizedText title = LocalizedText::translated("dialog.restore_backup.title");
    const QString cleaned = cleanPath(path);
    if (cleaned.isEmpty() || !QFileInfo(cleaned).isFile()) {
        m_requests->showNotice(UiRequestService::Warning, title,
            LocalizedText::translated("dialog.restore_backup.missing").arg(QDir::toNativeSeparators(cleaned)));
        return;
    }
    const char* question
        = abnormalExit ? "dialog.restore_backup.abnormal_exit_confirm" : "dialog.restore_backup.confirm";
    const LocalizedText text = LocalizedText::translated(question).arg(backupTimeLabel(cleaned));
    QPointer<DocumentFileFlow> self(this);
    // The answer may come after this object is gone, hence the QPointer; the cleaned path is held
    // by value, so the file restored is the one that was asked about.
    m_requests->requestConfirmation(title, text, title, [self, cleaned, title](bool yes) {
        if (self && yes)
            self->applyBackupFile(cleaned, title.toString());
    });
}

// Returns true when a question was put, in which case answerRecoveryOffer carries on the queue
// later. On false nothing will call back, and the caller has to move on to the next offer itself.
bool DocumentFileFlow::askRecoveryOffer(const RecoveryOffer& offer, bool first)
{
    if (!m_requests)
        return false;
    const QString cleaned = cleanPath(offer.path);
    // Taken by another editor's answer meanwhile, or pruned: nothing to ask.
    if (cleaned.isEmpty() || !QFileInfo(cleaned).isFile()) {
        logCrashRecovery(u"action=offered_backup_gone path=%1 chart=%2"_s.arg(offer.path, m_state->currentFilePath));
        return false;
    }
    const LocalizedText title = LocalizedText::translated("dialog.restore_backup.title");
    // The wording about an abnormal exit is kept for the first offer and only if it came from this
    // profile's own editor; the rest are described as another editor's text.
    const char* question = first && offer.own ? "dialog.restore_backup.abnormal_exit_confirm"
                                              : "dialog.restore_backup.other_editor_confirm";
    const LocalizedText text = LocalizedText::translated(question).arg(backupTimeLabel(cleaned));
    QPointer<DocumentFileFlow> self(this);
    RecoveryOffer asked = offer;
    asked.path = cleaned;
    m_requests->requestConfirmation(title, text, title, [self, asked, title](bool yes) {
        if (self)
            self->answerRecoveryOffer(asked, yes, title.toString());
    });
    return true;
}

// Declining a backup that stood under the chart's own names settles them, so the saved text
// becomes the newest backup again. With unsaved edits present this is skipped, as it would
// overwrite their latest backup. Either answer moves on to the next offer.
void DocumentFileFlow::answerRecoveryOffer(const RecoveryOffer& offer, bool restore, const QString& title)
{
    if (restore)
        applyBackupFile(offer.path, title);
    else if (offer.writer.isEmpty() && !m_state->dirty)
        settleBackups();
    offerNextRecoveryBackup();
}

void DocumentFileFlow::offerNextRecoveryBackup()
{
    while (!m_recoveryQueue.isEmpty()) {
        // The user may have opened another chart between two questions. The remaining offers are
        // then dropped and not asked against the wrong document; their files are not touched.
        if (m_state->currentFilePath.isEmpty()
            || cleanPath(m_recoveryQueueChart) != cleanPath(m_state->currentFilePath)) {
            m_recoveryQueue.clear();
            return;
        }
        const RecoveryOffer next = m_recoveryQueue.takeFirst();
        logCrashRecovery(
            u"action=offer_other_editor_backup path=%1 chart=%2"_s.arg(next.path, m_state->currentFilePath));
        // Only one question is open at a time: the loop stops once one is put and goes on by
        // itself only past offers whose file is gone.
        if (askRecoveryOffer(next, false))
            return;
    }
}

// Replaces the document with the backup while keeping the file on disk as the saved version, so
// the restored text shows as unsaved where it differs. Both texts are read before anything is
// changed, and an unreadable backup leaves the document as it was.
void DocumentFileFlow::applyBackupFile(const QString& path, const QString& title)
{
    if (!m_requests || !m_workspace)
        return;
    // The workspace's own text is the fallback when the chart has no path or its file cannot be
    // read.
    QString reference = m_workspace->state().renderedText;
    if (!m_state->currentFilePath.isEmpty()) {
        // In the form the workspace renders its document: a file written by
        // hand would otherwise never match, and a discard would stay dirty.
        if (const std::optional<QString> onDisk = readTextFile(m_state->currentFilePath))
            reference = simai::SimaiDocument::parse(*onDisk).toText();
    }
    const std::optional<QString> text = readTextFile(path);
    if (!text) {
        // Never replace the document with a lossy reading.
        m_requests->showNotice(UiRequestService::Error, title,
            LocalizedText::translated("dialog.restore_backup.read_failed").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Replacing the text in place is tried first; a full load under the current path follows only
    // when the workspace reports that it was not applied.
    if (!m_workspace->replaceDocumentText(*text).applied)
        m_workspace->loadDocument(*text, m_state->currentFilePath, 0, ChartDocumentOrigin::LocalFile);
    m_workspace->setSavedText(reference);
    if (m_designer)
        m_designer->syncUnifiedDesignerPreference(1);
    applyReplacedDocument();
    AutosaveState& autosave = m_state->autosave;
    // applyReplacedDocument has just made the restored text the reference. It is set back to the
    // file's text here; otherwise autosave would take the restored text for saved and
    // keepRestoredText would write no backup.
    autosave.setSavedReference(reference);
    autosave.latestSignature.clear();
    autosave.historySignature.clear();
    autosave.lastHistorySnapshotMs = -1;
    m_state->dirty = m_workspace->state().dirty;
    refreshDirtyState();
    if (m_hooks.refreshTimelineFromChart)
        m_hooks.refreshTimelineFromChart();
    keepRestoredText();
    m_requests->showNotice(
        UiRequestService::Information, title, LocalizedText::translated("status.restore_backup.loaded"));
}

void DocumentFileFlow::scheduleDeferredRestore()
{
    // The scheduled flag keeps a second call from asking twice. It is cleared when the restore
    // runs, so another open can schedule its own.
    if (m_state->pendingRestore.backupPath.isEmpty() || m_state->pendingRestore.scheduled)
        return;
    m_state->pendingRestore.scheduled = true;
    // Two hops: the opening and the UI's reaction to it finish first.
    QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { runDeferredRestore(); }); });
}

// Empties pendingRestore before any check, so an offer is handled at most once even if it turns
// out to be stale. When the chart has changed during the two event-loop turns, the queue is
// dropped and nobody is asked.
void DocumentFileFlow::runDeferredRestore()
{
    m_state->pendingRestore.scheduled = false;
    const QString backup = std::exchange(m_state->pendingRestore.backupPath, QString());
    const QString chart = std::exchange(m_state->pendingRestore.chartPath, QString());
    m_recoveryQueue = std::exchange(m_state->pendingRestore.offers, QList<RecoveryOffer>());
    m_recoveryQueueChart = chart;
    if (backup.isEmpty() || chart.isEmpty() || m_state->currentFilePath.isEmpty()
        || cleanPath(chart) != cleanPath(m_state->currentFilePath)) {
        m_recoveryQueue.clear();
        return;
    }
    logCrashRecovery(u"action=run_deferred_restore_backup path=%1 chart=%2"_s.arg(backup, m_state->currentFilePath));
    // The fallback offer covers a pending path without a matching queue entry. Normally the first
    // entry is that same path and is taken from the queue, which keeps its writer and own mark and
    // avoids asking about it twice.
    RecoveryOffer first { backup, QString(), true };
    if (!m_recoveryQueue.isEmpty() && cleanPath(m_recoveryQueue.first().path) == cleanPath(backup))
        first = m_recoveryQueue.takeFirst();
    if (!askRecoveryOffer(first, true))
        offerNextRecoveryBackup();
}

} // namespace vorlane::runtime
