#pragma once

#include <QtGlobal>

namespace vorlane {

// The note range and caret that the editor highlights while the preview plays.
// The cleared state is difficulty -1, revision 0, zero offsets, inactive.
struct EditorFollowState {
    int difficultyId = -1;
    quint64 revision = 0;
    int start = 0;
    int end = 0;
    int caret = 0;
    bool active = false;
    bool reveal = false;
    bool playbackActive = false;

    friend bool operator==(const EditorFollowState&, const EditorFollowState&) = default;
};

} // namespace vorlane
