/*
 * Holds the out-of-line destructors of the playback interfaces and the debug output of a timeline
 * command token. Classes derived from these interfaces need the destructors at link time.
 */
#include "app/runtime/playback/PlaybackDocumentPort.h"
#include "app/runtime/playback/PlaybackPreferencesPort.h"
#include "app/runtime/playback/PlaybackPreviewPort.h"
#include "app/runtime/playback/PlaybackValidationPort.h"
#include "app/runtime/playback/TimelineSurface.h"
#include "app/runtime/playback/ports/DocumentBridge.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "app/runtime/playback/ports/ExportEngine.h"
#include "app/runtime/playback/ports/LatencyEngine.h"
#include "app/runtime/playback/ports/MediaToolsEngine.h"
#include "app/runtime/playback/ports/PreferencesStore.h"
#include "app/runtime/playback/ports/PreviewSurface.h"

namespace vorlane {

// Out of line so that each interface has one home for its vtable.
TimelineSurface::~TimelineSurface() = default;
PlaybackValidationPort::~PlaybackValidationPort() = default;
PlaybackDocumentPort::~PlaybackDocumentPort() = default;
PlaybackPreferencesPort::~PlaybackPreferencesPort() = default;
PlaybackPreviewPort::~PlaybackPreviewPort() = default;

QDebug operator<<(QDebug debug, const TimelineCommandToken& token)
{
    // Restores the caller's spacing and format settings on return, so nospace() below does not
    // affect what is streamed afterwards.
    QDebugStateSaver saver(debug);
    // Epoch 3, revision 0 and sequence 5 print as "TimelineCommandToken(epoch=3 revision=0
    // sequence=5)".
    debug.nospace() << "TimelineCommandToken(epoch=" << token.epoch << " revision=" << token.revision
                    << " sequence=" << token.sequence << ')';
    return debug;
}

} // namespace vorlane
