/*
 * Checks how static reference pairs and analysis markers become one list of findings.
 * mergeFindingRefs puts the pairs first and then lets markers through two filters, one on the time
 * of overlaps and one on kind and source position; buildMuriFindings gives the same selection with
 * its texts. The second test follows a single pair to its code, pieces and sentence, and checks
 * the labels of the note kinds.
 */
#include "core/chart/analysis/FindingsMerge.h"
#include "core/chart/analysis/FindingTexts.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

namespace {

muri::MuriStaticReferenceNotePtr refNote(
    const QString& kind, double time, int line, int column, int position, bool ex = false, bool star = false)
{
    auto note = std::make_shared<muri::MuriStaticReferenceNote>();
    note->setKind(kind);
    note->time = time;
    note->sourceLine = line;
    note->sourceColumn = column;
    note->startPosition = position;
    note->endPosition = position;
    note->isEx = ex;
    note->isSlideHeadStar = star;
    return note;
}

// Time and anchor time are set alike, so these tests do not tell which of the two the merge
// compares.
vorlane::runtime::ValidationMarker marker(int kind, double anchor, int line, int column)
{
    vorlane::runtime::ValidationMarker m;
    m.kind = kind;
    m.time = anchor;
    m.anchorTime = anchor;
    m.line = line;
    m.column = column;
    return m;
}

} // namespace

TEST(FindingsMerge, StaticPairsFirstThenMarkersThroughTwoFilters)
{
    muri::MuriStaticReferencePair overlap;
    // Overlap times are compared in whole microseconds: 1.0000001 and the first marker's 1.0000004
    // both come to 1000000, so they count as one overlap although the doubles differ.
    overlap.noteA = refNote(u"tap"_s, 1.0000001, 3, 1, 2);
    overlap.noteB = refNote(u"tap"_s, 1.0, 4, 1, 2);
    muri::MuriAnalysisResult result;
    result.markers = {
        marker(muri::Overlap, 1.0000004, 9, 9), // same microsecond as the static overlap
        marker(muri::SlideHeadTap, 2.0, 0, 5), // line 0 reads as line 1
        marker(muri::SlideHeadTap, 2.5, 1, 5), // same kind and position: dropped
        marker(muri::Overlap, 3.0, 7, 7),
        marker(muri::Overlap, 4.0, 7, 7), // position filter drops it, but its time is recorded
        marker(muri::Overlap, 4.0000002, 8, 8), // blocked by the dropped one's microsecond
        marker(muri::MultiTouch, 3.0, 7, 7), // another kind at the same place stays
    };
    const QList<muri::MuriFindingRef> refs = muri::mergeFindingRefs(result, { overlap });
    QStringList seen;
    // A letter for the source and an index into that source: m3 is result.markers.at(3), the
    // overlap at 3.0. A reference is therefore only of use beside the lists it was merged from.
    for (const muri::MuriFindingRef& ref : refs)
        seen.append(u"%1%2"_s.arg(ref.fromStaticCheck ? u"s"_s : u"m"_s).arg(ref.index));
    EXPECT_EQ(seen, (QStringList { u"s0"_s, u"m1"_s, u"m3"_s, u"m6"_s }));
    EXPECT_EQ(refs.at(1).time, 2.0);
    EXPECT_EQ(refs.at(1).line, 0) << "the reference keeps the marker's own line";
    static_assert(sizeof(muri::MuriFindingRef) == 24);

    const QList<muri::MuriFinding> findings = muri::buildMuriFindings(result, { overlap });
    ASSERT_EQ(findings.size(), 4);
    EXPECT_EQ(findings.at(0).fromStaticCheck, 1);
    EXPECT_EQ(findings.at(0).message, u"tap 2 and same-position tap 2 formed overlap."_s);
}

TEST(FindingsMerge, StaticTextsAndLabels)
{
    muri::MuriStaticReferencePair trajectory;
    trajectory.kind = muri::TapOnSlide;
    trajectory.likelihood = 1;
    // The gap is signed and in seconds; the text shows its size in milliseconds, so -0.0125 reads
    // as 12.5 ms.
    trajectory.gap = -0.0125;
    trajectory.hasGap = true;
    trajectory.noteA = refNote(u"tap"_s, 1.0, 2, 3, 3, true);
    auto slide = std::make_shared<muri::MuriStaticReferenceNote>();
    slide->setKind(u"slide"_s);
    slide->startPosition = 1;
    slide->endPosition = 5;
    // The slide is the second note, yet it becomes the subject of the sentence and the tap the
    // other note. The finding still takes its line and column from the first, here 2 and 3.
    trajectory.noteB = slide;
    const auto [text, code] = muri::staticPairText(trajectory);
    EXPECT_EQ(code, muri::TrajectoryCollides);
    EXPECT_EQ(text.gap(), u"12.5 ms"_s);
    EXPECT_EQ(muri::localizeFindingText(code, text, 0),
        u"slide 1->5 trajectory may collide with protected tap 3x, gap 12.5 ms."_s);
    const muri::MuriFinding finding = muri::findingFromStaticPair(trajectory);
    EXPECT_EQ(finding.severity, muri::Warning);
    EXPECT_EQ(finding.line, 2);
    EXPECT_EQ(finding.column, 3);

    // The copy shares its notes with the first pair, so only the kind differs. For this kind
    // startMatched then decides between the two codes.
    muri::MuriStaticReferencePair head = trajectory;
    head.kind = muri::SlideHeadTap;
    EXPECT_EQ(muri::staticPairText(head).second, muri::JumpStartEarlyJudgesNote);
    head.startMatched = true;
    EXPECT_EQ(muri::staticPairText(head).second, muri::StartEarlyJudgesNote);

    struct Case {
        muri::MuriStaticReferenceNotePtr note;
        QString label;
    };
    auto wifi = std::make_shared<muri::MuriStaticReferenceNote>();
    wifi->setKind(u"wifi"_s);
    wifi->shapeKey = u"1w5"_s;
    auto touch = refNote(u"touch"_s, 0, 1, 1, 9, true);
    // The pointer type is to a const note, but refNote created the object itself as non-const, so
    // writing through the cast is well defined.
    std::const_pointer_cast<muri::MuriStaticReferenceNote>(touch)->setPositionLabel(u"b2"_s);
    // Position 9 is no button, so the hold loses its number and its suffix but keeps "protected".
    // The touch shows its position label in upper case and no protection although its flag is set,
    // and the wifi is named by its shape key.
    const QList<Case> cases {
        { refNote(u"tap"_s, 0, 1, 1, 3), u"tap 3"_s },
        { refNote(u"hold"_s, 0, 1, 1, 5, true), u"protected hold 5xh"_s },
        { refNote(u"hold"_s, 0, 1, 1, 9), u"hold"_s },
        { refNote(u"hold"_s, 0, 1, 1, 9, true), u"protected hold"_s },
        { refNote(u"tap"_s, 0, 1, 1, 7, false, true), u"star 7"_s },
        { refNote(u"tap"_s, 0, 1, 1, 7, true, true), u"protected star 7x"_s },
        { touch, u"touch B2"_s },
        { wifi, u"wifi 1w5"_s },
    };
    for (const Case& c : cases)
        EXPECT_EQ(muri::staticNoteLabel(*c.note), c.label);
}
