#pragma once

#include "core/chart/analysis/MuriStaticReference.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>
#include <QSet>
#include <QString>

#include <vector>

namespace vorlane::muri {

// The star head of a slide or wifi, judged like a tap.
struct MuriStarHead {
    double time = 0.0;
    qint32 noteIndex = -1; // the slide or wifi in the note list
    qint32 position = 0; // its button, 1..8 (outer area A1..A8)
};

// The references of a run's notes and of their star heads, each built on
// first use: a number per note and head, and the references made.
class MuriStaticReferenceCache {
public:
    MuriStaticReferenceCache() = default;
    explicit MuriStaticReferenceCache(qsizetype notes);

    // The reference of notes[index]; `keys`, when given, holds the notes'
    // identity keys.
    MuriStaticReferenceNotePtr noteAt(
        const QList<TimelineNoteMarker>& notes, qsizetype index, const QList<QString>* keys = nullptr);
    // makeSlideHeadStarReference of notes[index].
    MuriStaticReferenceNotePtr headAt(const QList<TimelineNoteMarker>& notes, qsizetype index);

private:
    std::vector<qint32> m_notes; // into m_made, -1 when not built
    std::vector<qint32> m_heads;
    std::vector<MuriStaticReferenceNotePtr> m_made;
};

// `key` is the note's identity key when the caller has it already.
MuriStaticReferenceNotePtr makeStaticReferenceNote(const TimelineNoteMarker& note, const QString* key = nullptr);
MuriStaticReferenceNotePtr makeSlideHeadStarReference(const TimelineNoteMarker& slide);

// The area a note occupies for the static rules: the touch area, or "A%1" of
// a tap's or hold's button; empty for other kinds.
QString staticPositionLabel(const TimelineNoteMarker& note);
// A slide or wifi whose movement starts within [time, endTime].
bool hasValidSlideStart(const TimelineNoteMarker& note);

QList<MuriStarHead> collectStarHeads(const QList<TimelineNoteMarker>& notes);
QString starHeadDedupKey(const TimelineNoteMarker& slide);
// The slides and wifis whose movement starts on the button and microsecond of
// a tap or star head the parser marked as at a slide start.
QSet<QString> collectMatchedSlideStarts(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys = nullptr);
QString positionTimeKey(int position, double seconds);

// Seconds in whole microseconds, rounded half away from zero.
qint64 wholeMicroseconds(double seconds);

// |(a + 1) - (b + 1)| x 10^12 <= min(|a + 1|, |b + 1|).
bool fuzzyTimesEqual(double a, double b);

} // namespace vorlane::muri
