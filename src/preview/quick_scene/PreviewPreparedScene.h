#pragma once

#include "app/services/analysis/AnalysisOverlayRecords.h"
#include "preview/quick_scene/PreviewReviewMarks.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

struct TimelineNoteMarker;

namespace vorlane::preview::scene {

struct PreviewFrameState;

// What a rebuild of the prepared scene depends on.
struct PreparedSceneKey {
    quint64 revision = 0;
    quint64 generation = 0;
    double tapFlowSpeed = 0.0;
    double touchFlowSpeed = 0.0;
    int muriRenderMode = 0;
    bool showSlideTracks = true;
    bool showJudgeMarkers = false;
    bool showTouchTrail = false;
    bool slideEarlierOnTop = true;
    int tapJudgeTextDistance = 0;
    bool showSlideJudgeOverlay = false;
    bool showTapJudgeOverlay = false;
    bool showBreakJudgeOverlay = false;
    bool showTouchJudgeOverlay = false;

    static PreparedSceneKey fromFrameState(const PreviewFrameState& state);
    // Integers and flags exactly; flow speeds fuzzily on v + 1.
    static bool equals(const PreparedSceneKey& a, const PreparedSceneKey& b);
};

// What a layer's span window is worked out from (see NoteSpanIndex).
enum class NoteSpanLayer : quint8 {
    Head,
    SlideTrack,
    JudgeEffect,
    Firework,
    Touch,
    TouchJudge,
    TouchHold,
};

// A span's window: note i matters to a layer from second `from` to `until`.
struct NoteSpanWindow {
    double from = 0.0;
    double until = 0.0;
};

// One layer's spans with their orders by window start and end (one shared
// list when the two orders agree), and for two lists each span's place in
// draw order. A span keeps only its note's index and which of the layer's
// two window rules it takes (a hold's ends at the hold's end); its window is
// worked out from the note when asked, by the same expressions the build
// used, so it has the same bits. The head layer links each span to a note
// (the head representative of a slide): `links` is empty while every span
// links its own note.
struct NoteSpanIndex {
    NoteSpanIndex() = default;
    explicit NoteSpanIndex(NoteSpanLayer spanLayer)
        : layer(spanLayer)
    {
    }

    NoteSpanLayer layer = NoteSpanLayer::Head;
    double tapFlowSpeed = 0.0;
    double touchFlowSpeed = 0.0;
    QList<quint32> entries; // note index * 2 + the window rule
    QList<int> links;
    QList<int> byFrom;
    QList<int> byUntil;
    QList<int> drawRank;

    qsizetype size() const { return entries.size(); }
    bool isEmpty() const { return entries.isEmpty(); }
    int noteIndex(qsizetype span) const { return int(entries.at(span) >> 1); }
    // The head layer's link; -1 for the other layers.
    int link(qsizetype span) const;
    // The window of a span whose note is in range.
    NoteSpanWindow window(const QList<TimelineNoteMarker>& notes, qsizetype span) const;
};

// Overlay items [first, end), at most 256, with their common window.
struct SpanBlock {
    int first = 0;
    int end = 0;
    double from = 0.0;
    double until = 0.0;
};

struct SpanBlockIndex {
    QList<SpanBlock> blocks;
    QList<int> byFrom;
    QList<int> byUntil;
};

// A chart-review mark shown from its time (`from`) for half a second: its
// type and where it is drawn, as an index into the marks' placements.
struct ReviewMarkEntry {
    double from = 0.0;
    double until = 0.0;
    qint32 type = 0;
    qint32 placement = 0;
};

// The marks of a chart, which take few distinct placements: each is kept once.
struct ReviewMarkIndex {
    QList<ReviewMarkEntry> entries;
    QList<JudgeTextPlacement> placements;
    QList<int> byFrom;
    QList<int> byUntil;

    NoteShapePrimitive mark(qsizetype entry) const;
};

// A judge event of the overlay with the notes its key names.
struct JudgeEventEntry {
    vorlane::DxJudgeEvent event;
    QList<int> noteIndexes;
    double from = 0.0;
    double until = 0.0;
};

struct JudgeEventIndex {
    QList<JudgeEventEntry> entries;
    QList<int> byFrom;
    QList<int> byUntil;
};

struct SlideHeadEntry {
    int noteIndex = -1;
    double spin = 0.0;
};

// The chart turned into time-window lists per layer, rebuilt only when its
// key changes; entries refer to notes by index into the frame state's notes.
// Render thread only.
class PreparedScene {
public:
    // True when it rebuilt.
    bool sync(const PreviewFrameState& state);
    const PreparedSceneKey& key() const { return m_key; }

    NoteSpanIndex guideSpans; // the head spans and their window orders, shared
    NoteSpanIndex headSpans { NoteSpanLayer::Head };
    NoteSpanIndex slideTrackSpans { NoteSpanLayer::SlideTrack };
    NoteSpanIndex judgeEffectSpans { NoteSpanLayer::JudgeEffect };
    NoteSpanIndex fireworkSpans { NoteSpanLayer::Firework };
    NoteSpanIndex touchSpans { NoteSpanLayer::Touch };
    NoteSpanIndex touchJudgeSpans { NoteSpanLayer::TouchJudge };
    NoteSpanIndex touchHoldSpans { NoteSpanLayer::TouchHold };
    SpanBlockIndex padPressBlocks;
    SpanBlockIndex touchTrailBlocks;
    ReviewMarkIndex reviewMarks;
    JudgeEventIndex judgeEvents;

private:
    void rebuild(const PreviewFrameState& state);
    void clearAll();

    PreparedSceneKey m_key;
    bool m_built = false;
};

// The marks and events of the active entries, in active order; `notes` gets the
// events' note indexes, ascending and distinct. Indexes out of range are skipped.
void collectVisibleReviewMarks(
    const PreparedScene& prepared, const QList<int>& active, QList<NoteShapePrimitive>& out);
void collectVisibleJudgeEvents(
    const PreparedScene& prepared, const QList<int>& active, QList<vorlane::DxJudgeEvent>& out, QList<int>& notes);
// The overlay items of the active blocks alive at the playhead, in block and item order.
void expandActivePadPresses(
    const PreparedScene& prepared, const PreviewFrameState& state, const QList<int>& activeBlocks, QList<int>& out);
void expandActiveTouchTrails(
    const PreparedScene& prepared, const PreviewFrameState& state, const QList<int>& activeBlocks, QList<int>& out);

// The slides with a star head whose head is drawn by another slide sharing
// its star key (the one that spins fastest, the later on a tie): note index to
// that slide's index. A slide drawing its own head has no entry.
QHash<int, int> buildSlideHeadLinks(const QList<TimelineNoteMarker>& notes);
// Spin of a slide's star head in degrees per second, never positive; 0 for other kinds.
double starHeadSpinRate(const TimelineNoteMarker& note);
void sortNoteSpanIndex(const QList<TimelineNoteMarker>& notes, NoteSpanIndex& index);
void clearNoteSpanIndex(NoteSpanIndex& index);
// -1, 0 or +1: later notes first when descending, ties by source line, column, then insertion order.
int compareNotesByTime(const TimelineNoteMarker& a, const TimelineNoteMarker& b, bool descending);
void sortKindDrawOrder(const QList<TimelineNoteMarker>& notes, NoteSpanIndex& index, bool descending);

} // namespace vorlane::preview::scene
