#pragma once

#include <QtGlobal>

namespace vorlane {

// What the playback coordinator may ask of the document session.
class PlaybackDocumentPort {
public:
    virtual ~PlaybackDocumentPort();

    virtual void refreshDirtyState() = 0;
    // True when the editor accepted the navigation.
    virtual bool navigateToSourcePosition(
        int startLine, int startColumn, int endLine, int endColumn, bool wholeLines, bool focus, bool reveal)
        = 0;
    virtual quint64 appliedWorkspaceRevision() const = 0;
};

} // namespace vorlane
