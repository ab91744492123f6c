/*
 * Writes the timing offsets to a debug stream as one readable line.
 */
#include "app/ui/settings/TimingOffsets.h"

namespace vorlane {

QDebug operator<<(QDebug debug, const TimingOffsets& o)
{
    // Restores the caller's spacing after nospace().
    QDebugStateSaver saver(debug);
    debug.nospace() << "TimingOffsets(audio " << o.audioOffsetSeconds << ", display " << o.displayOffsetSeconds
                    << ", judge " << o.judgeOffsetSeconds << ", answer " << o.answerOffsetSeconds << ')';
    return debug;
}

} // namespace vorlane
