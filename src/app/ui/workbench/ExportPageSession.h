#pragma once

#include <QObject>
#include <QString>

namespace vorlane::ui {

// What the page host asks of the export page's session object. The session in
// the service container's export-session slot counts only when it implements
// this interface (qobject_cast); otherwise every export operation refuses.
class ExportPageSession {
public:
    virtual ~ExportPageSession() = default;

    // "batch" selects the batch tab, any other id the export tab.
    virtual void setActiveTab(const QString& tabId) = 0;
    virtual int selectedDifficultyId() const = 0;
    // Forgets the saved export range that the next page activation would re-apply.
    virtual void clearPendingExportRange() = 0;
    // Ends an active page session (stops its range playback); nothing otherwise.
    virtual void endPageSession() = 0;
    // Re-targets the page to a newly opened document and the given difficulty.
    virtual void resetForDocument(int difficultyId) = 0;
};

} // namespace vorlane::ui

#define VorlaneExportPageSession_iid "org.vorlane.ui.ExportPageSession"
Q_DECLARE_INTERFACE(vorlane::ui::ExportPageSession, VorlaneExportPageSession_iid)
