#pragma once

#include <QObject>

namespace vorlane {

// Application-wide notification hub: runtime and export code emit, view models
// and the page host listen. Most signals are relayed one to one from the
// runtime session's signals of the same names. GUI thread only.
class ShellNotifications : public QObject {
    Q_OBJECT

public:
    explicit ShellNotifications(QObject* parent = nullptr);
    ~ShellNotifications() override;

signals:
    // The preview or timeline presentation changed (waveform, aspect ratio, panel tab, layout).
    void presentationChanged();
    void previewPlayheadChanged();
    void previewSkinDirectoryChanged();
    void previewRenderSettingsChanged();
    // Another document was loaded into the session.
    void documentReplaced();
    void editorPreferencesChanged();
    void muriPromptPreferenceChanged();
    void videoExportWorkerRunningChanged(bool running);
    void videoExportCompleted();
    void normalizeWholeChartRequested();
    void mediaToolsRequested();
    void preferencesRequested();
    void coverExportRequested(int difficultyId);
    void selectionRangeExportPageRequested();
    // The service container's export session slot was filled or emptied.
    void exportSessionChanged();
};

} // namespace vorlane
