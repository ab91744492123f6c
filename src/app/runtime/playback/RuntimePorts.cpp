#include "app/runtime/playback/DocumentBridge.h"
#include "app/runtime/playback/EditorPageRouter.h"
#include "app/runtime/playback/ExportEngine.h"
#include "app/runtime/playback/LatencyEngine.h"
#include "app/runtime/playback/MediaToolsEngine.h"
#include "app/runtime/playback/PlaybackDocumentPort.h"
#include "app/runtime/playback/PlaybackPreferencesPort.h"
#include "app/runtime/playback/PlaybackPreviewPort.h"
#include "app/runtime/playback/PlaybackValidationPort.h"
#include "app/runtime/playback/PreferencesStore.h"
#include "app/runtime/playback/PreviewSurface.h"
#include "app/runtime/playback/TimelineSurface.h"

namespace vorlane {

// Out of line so that each interface has one home for its vtable.
PreviewSurface::~PreviewSurface() = default;
TimelineSurface::~TimelineSurface() = default;
PlaybackValidationPort::~PlaybackValidationPort() = default;
LatencyEngine::~LatencyEngine() = default;
DocumentBridge::~DocumentBridge() = default;
EditorPageRouter::~EditorPageRouter() = default;
PlaybackDocumentPort::~PlaybackDocumentPort() = default;
PreferencesStore::~PreferencesStore() = default;
ExportEngine::~ExportEngine() = default;
MediaToolsEngine::~MediaToolsEngine() = default;
PlaybackPreferencesPort::~PlaybackPreferencesPort() = default;
PlaybackPreviewPort::~PlaybackPreviewPort() = default;

QDebug operator<<(QDebug debug, const TimelineCommandToken& token)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "TimelineCommandToken(epoch=" << token.epoch << " revision=" << token.revision
                    << " sequence=" << token.sequence << ')';
    return debug;
}

} // namespace vorlane
