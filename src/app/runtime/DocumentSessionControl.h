#pragma once

#include <QString>

class QTimer;

namespace vorlane::runtime {

// What the session itself asks of its document session host: the start-up
// reopening of the last chart and the crash-recovery clean-up of the close
// flow. The host's other faces are the published document ports.
class DocumentSessionControl {
public:
    virtual ~DocumentSessionControl() = default;

    // Reopens the last session's chart; true when one was applied. After an
    // abnormal end its newest backup is offered once, after the current event.
    virtual bool restoreLastSessionFile() = 0;
    // Deletes the chart's crash-recovery file unless a pending restore still
    // needs it, and marks the crash handler's snapshot absent.
    virtual void releaseCrashRecoveryFile() = 0;
    // Leaves the document without asking: writes the autosave snapshot and,
    // with unsaved changes, the crash-recovery file; true when there were any.
    virtual bool keepUnsavedWork() = 0;
    // The document's autosave timers, owned by the host: 120000 ms repeating
    // (snapshot with history) and 2000 ms single shot after an edit (without).
    virtual QTimer* autosaveHistoryTimer() = 0;
    virtual QTimer* autosaveDebounceTimer() = 0;
    // The folder file dialogs start in when the chart names none.
    virtual QString defaultDialogFolder() const = 0;
    // After the workspace was loaded outside the file flow: stops playback,
    // re-reads the workspace and its difficulty, refreshes the timeline and
    // announces the replaced document.
    virtual void syncLoadedDocument() = 0;
    // Makes the difficulty the current one; false when the document lacks it.
    virtual bool switchDifficulty(int difficultyId) = 0;
};

} // namespace vorlane::runtime
