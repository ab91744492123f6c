/*
 * Returns an active set to its unswept state and prints its cursors for diagnostics.
 */
#include "preview/quick_scene/PreviewLayerActiveSet.h"

namespace vorlane::preview::scene {

void resetActiveSet(PreviewLayerActiveSet& set, bool releaseStorage)
{
    set.valid = false;
    set.lastPlayhead = 0.0;
    set.nextActivation = 0;
    set.nextDeactivation = 0;
    // Assigning fresh containers drops their buffers. The other branch empties the index list but
    // only clears the bits, so activeFlags keeps its length.
    if (releaseStorage) {
        set.activeIndices = QList<int>();
        set.activeFlags = QBitArray();
    } else {
        set.activeIndices.clear();
        set.activeFlags.fill(false);
    }
}

QString describeActiveSet(const char* layerName, int entryCount, const PreviewLayerActiveSet& set)
{
    return QStringLiteral("%1_entries=%2 %1_valid=%3 %1_next_act=%4 %1_next_deact=%5 %1_last_playhead=%6")
        .arg(QString::fromLatin1(layerName))
        .arg(entryCount)
        .arg(set.valid ? 1 : 0)
        .arg(set.nextActivation)
        .arg(set.nextDeactivation)
        .arg(set.lastPlayhead, 0, 'f', 3);
}

} // namespace vorlane::preview::scene
