#pragma once

#include <QtGlobal>

namespace vorlane {

// What the playback coordinator may ask of the document session.
class PlaybackDocumentPort {
public:
    virtual ~PlaybackDocumentPort();

    virtual void onDocumentModifiedChanged() = 0;
    virtual void revealChartRange(
        int startLine, int startColumn, int endLine, int endColumn, bool wholeLines, bool focus, bool reveal)
        = 0;
    virtual quint64 workspaceRevision() const = 0;
};

} // namespace vorlane
