#pragma once

#include <QString>

namespace vorlane::muri {

// What a finding is about.
enum MuriIssueKind : int {
    SlideTooFast = 0,
    SlideHeadTap = 1,
    TapOnSlide = 2,
    Overlap = 3,
    MultiTouch = 4,
};

// Any value other than Warning counts as Muri.
enum MuriSeverity : int {
    Muri = 0,
    Warning = 1,
};

// 0 English, 1 Chinese, 2 Japanese; anything else reads as English.
enum FindingLanguage : int {
    English = 0,
    Chinese = 1,
    Japanese = 2,
};

// The sentence family of a finding; 0 has no sentence.
enum MuriFindingTextCode : int {
    NoText = 0,
    StartEarlyJudgesFollowingTap = 1,
    JumpStartEarlyJudgesFollowingTap = 2,
    StartEarlyJudgesNote = 3,
    JumpStartEarlyJudgesNote = 4,
    TrajectoryCollides = 5,
    EarlyJudgedBy = 6,
    ResolvedOutsideCriticalWindow = 7,
    MultiTouchFormed = 8,
    SamePositionOverlap = 9,
    OverlapAtSamePosition = 10,
    SlideHeadTriggerEarlyJudged = 11,
    PadTriggerEarlyJudged = 12,
    SimpleNoteResolvedAsOverlap = 13,
    SlideJudgeOutsideCriticalWindow = 14,
    WifiJudgeOutsideCriticalWindow = 15,
    SlideClearedEarly = 16,
    WifiClearedEarly = 17,
    StaticReference = 18,
    RuntimeHandMultiTouch = 19,
};

// The pieces a finding's sentence is built from, already formatted; empty
// where the finding has no such piece.
struct MuriFindingText {
    QString subject;
    QString other;
    QString gap;
    QString tolerance;
    QString delta;
    QString handCount;
    QString noteList; // labels joined by ", "
    int likelihood = 0; // 1 selects the may-phrasing where there is one

    friend bool operator==(const MuriFindingText&, const MuriFindingText&) = default;
};

} // namespace vorlane::muri
