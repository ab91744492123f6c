#pragma once

#include "app/runtime/DocumentSessionControl.h"
#include "app/runtime/Session.h"
#include "app/runtime/document/DocumentSessionHost.h"
#include "app/runtime/playback/ports/DocumentBridge.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "app/runtime/playback/PlaybackDocumentPort.h"
#include "app/runtime/playback/validation/ValidationHost.h"

#include <memory>

namespace vorlane {
class ApplicationServices;
}
namespace vorlane::waveform {
struct WaveformData;
}

namespace vorlane::runtime {

// The document session host as the session publishes it: the session's
// three document ports over DocumentSessionHost. The document fields that the
// settings persistence stores live in the runtime context; they are taken
// before and handed back after every operation.
class SessionDocumentHost final : public DocumentBridge,
                                  public EditorPageRouter,
                                  public PlaybackDocumentPort,
                                  public DocumentSessionControl {
public:
    SessionDocumentHost(Session& session, ApplicationServices& services, RuntimeContext& runtime);
    ~SessionDocumentHost() override;

    DocumentSessionHost& host() { return *m_host; }
    // DocumentSessionControl
    bool restoreLastSessionFile() override;
    void releaseCrashRecoveryFile() override;
    bool keepUnsavedWork() override;
    QTimer* autosaveHistoryTimer() override { return m_host->fileFlow().autosaveHistoryTimer(); }
    QTimer* autosaveDebounceTimer() override { return m_host->fileFlow().autosaveDebounceTimer(); }
    QString defaultDialogFolder() const override { return m_host->dialogStartDirectory(); }
    void syncLoadedDocument() override;
    bool switchDifficulty(int difficultyId) override { return ensureDifficultyPageActive(difficultyId); }
    DocumentSessionState& state() { return m_state; }

    // DocumentBridge
    QString documentText() const override;
    QString currentFilePath() const override;
    int currentDifficultyId() const override;
    bool notifyWorkspaceChanged() override;
    QVariantList recentDocuments() override;
    void addRecentDocument(const QString& path) override;
    void removeRecentDocument(const QString& path) override;
    QVariantList backupDocuments() override;
    void restoreBackup(const QString& path) override;
    NormalizeOptions normalizeOptions() const override;
    void setNormalizeOptions(const NormalizeOptions& options) override;
    bool navigateToSourcePosition(
        int startLine, int startColumn, int endLine, int endColumn, bool wholeLines, bool focus, bool reveal) override;
    void setSaveAsHandler(SaveAsHandler handler) override;
    void setChartTextHandler(ChartTextHandler handler) override;
    void setLeavePromptHandler(LeavePromptHandler handler) override;
    void requestLeaveDocument(std::function<void(bool mayLeave)> callback) override;
    bool applyDocumentDesignerSlots(
        const QList<QPair<int, QString>>& designers, bool unified, const QString& canonicalName) override;
    void syncUnifiedDesignerPreference(int mode) override;

    // EditorPageRouter
    bool hasCurrentDifficultyChart() const override;
    bool isDifficultyPageActive() const override;
    bool ensureDifficultyPageActive(int difficultyId) override;
    bool activateMetadataPage() override;
    bool openLatencyPage() override;
    bool openExportPage() override;
    bool leaveOverlayPage() override;
    bool clearEditorPresentation() override;
    void packAsZip() override;
    void requestPreferences() override;
    void requestShellClose(std::function<void(bool mayClose)> callback) override;

    // PlaybackDocumentPort
    void refreshDirtyState() override;
    quint64 appliedWorkspaceRevision() const override;

private:
    // Runtime context -> session state, and back.
    void pull() const;
    void push() const;
    template <typename Call> auto synced(Call call) const
    {
        pull();
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            push();
        } else {
            auto result = call();
            push();
            return result;
        }
    }

    // A call into the rest of the runtime: the state is handed over before and taken back after.
    template <typename Call> void outward(Call call) const
    {
        push();
        call();
        pull();
    }
    // The same against the coordinator; skipped while the session has none yet.
    template <typename Call> void withCoordinator(Call call) const
    {
        if (PlaybackCoordinator* coordinator = m_session.playbackCoordinator())
            outward([&] { call(*coordinator); });
    }

    Session& m_session;
    ApplicationServices& m_services;
    RuntimeContext& m_runtime;
    mutable DocumentSessionState m_state;
    std::unique_ptr<DocumentSessionHost> m_host;
    // Track of the last refresh this host asked for; the runtime's length belongs to it.
    QString m_refreshedTrackPath;
    // The timeline's waveform while a difficulty switch resets the chart state.
    std::shared_ptr<const waveform::WaveformData> m_takenWaveform;
};

// The validation host over the runtime's validation state, as the session publishes it.
class SessionValidationHost final : public ValidationHost {
public:
    SessionValidationHost(Session& session, ApplicationServices& services, RuntimeContext& runtime);
    ValidationState& state() { return m_runtime.validation; }

private:
    RuntimeContext& m_runtime;
};

// Builders for the session's host slots.
Session::HostFactories::Builder<DocumentBridge> documentSessionHostBuilder(ApplicationServices& services);
Session::HostFactories::Builder<PlaybackValidationPort> validationHostBuilder(ApplicationServices& services);

} // namespace vorlane::runtime
