#pragma once

#include "core/chart/analysis/MuriStaticReference.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>
#include <QString>

namespace vorlane::muri {

// One moment at which a slide's star enters an outer pad.
struct MuriPadWindow {
    QString area; // A1..A8
    double enterTime = 0.0;
    double from = 0.0;
    double to = 0.0;
};

// A note or star head taking part in the same-position rule; its area is kept
// beside it as a number.
struct MuriOverlapCandidate {
    double time = 0.0;
    double endTime = -1.0;
    qint32 noteIndex = -1;
    bool head = false; // the star head of the slide or wifi at noteIndex
    bool tapLike = false;
    bool holdLike = false;
};

// The static pattern checks of one note list (parser order, not prepared):
// slides and wifis against taps, holds and star heads, then same-position
// overlaps; sorted, with repeated overlaps at one microsecond removed.
// `threshold` is the tap-on-slide threshold in seconds, clamped to 0.15..0.25.
// `keys`, when given, holds the notes' identity keys (noteIdentityKeys).
QList<MuriStaticReferencePair> runStaticChecks(
    const QList<TimelineNoteMarker>& notes, double threshold, const QList<QString>* keys = nullptr);

// The moment the last segment reaches its critical proportion (slide), or
// the wifi's critical time; -1 when the note has none.
double slideCriticalTime(const TimelineNoteMarker& note);
bool isWithinWindow(double t, double from, double to);
bool isInSlideTail(double t, double criticalTime, double end, double d, double lead);
bool slideHeadTapLikelihood(bool matched, double gap);
bool trajectoryLikelihood(double gap, double d);

MuriStaticReferencePair makeOverlapPair(MuriStaticReferenceNotePtr a, MuriStaticReferenceNotePtr b);

// Sorts by the first note's time (fuzzily equal times form one run), line and
// column, the kind, then the second note's line and column.
void sortStaticPairs(QList<MuriStaticReferencePair>& pairs);
// Keeps the first overlap pair per microsecond of its first note.
void finalizeStaticPairs(QList<MuriStaticReferencePair>& pairs);

} // namespace vorlane::muri
