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
// where the finding has no such piece. A finding whose code gives no sentence
// may store one as it is (the message). The pieces present share one string,
// each behind its length, so a finding with a subject and a gap holds one
// allocation, and one without pieces holds none.
class MuriFindingText {
public:
    enum Piece : quint8 {
        Subject = 0,
        Other,
        Gap,
        Tolerance,
        Delta,
        HandCount,
        NoteList, // labels joined by ", "
        Message, // a stored sentence, shown only where the code gives none
        PieceCount,
    };

    QStringView piece(Piece piece) const;
    // An empty value removes the piece.
    void setPiece(Piece piece, QStringView value);

    QString subject() const { return piece(Subject).toString(); }
    QString other() const { return piece(Other).toString(); }
    QString gap() const { return piece(Gap).toString(); }
    QString tolerance() const { return piece(Tolerance).toString(); }
    QString delta() const { return piece(Delta).toString(); }
    QString handCount() const { return piece(HandCount).toString(); }
    QString noteList() const { return piece(NoteList).toString(); }
    QString message() const { return piece(Message).toString(); }
    void setSubject(QStringView value) { setPiece(Subject, value); }
    void setOther(QStringView value) { setPiece(Other, value); }
    void setGap(QStringView value) { setPiece(Gap, value); }
    void setTolerance(QStringView value) { setPiece(Tolerance, value); }
    void setDelta(QStringView value) { setPiece(Delta, value); }
    void setHandCount(QStringView value) { setPiece(HandCount, value); }
    void setNoteList(QStringView value) { setPiece(NoteList, value); }
    void setMessage(QStringView value) { setPiece(Message, value); }

private:
    // Per present piece, in piece order: its length in two characters (high
    // half first), then its characters.
    QString m_pieces;
    quint8 m_present = 0; // a bit per piece

public:
    // Declared behind the string, so that the record packs into 32 bytes.
    int likelihood = 0; // 1 selects the may-phrasing where there is one

    friend bool operator==(const MuriFindingText&, const MuriFindingText&) = default;
};

} // namespace vorlane::muri
