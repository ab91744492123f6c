#pragma once

#include "core/chart/parser/TimelineNoteMarker.h"

#include <QString>

namespace vorlane::muri {

// The text key of a note in every analysis list, finding and preview layer:
// kind|time|start|end|line|column|shapeKey[|segment keys joined by '/'].
QString noteIdentityKey(const TimelineNoteMarker& note);
// The identity key of every note, in list order: built once per analysis and
// handed to the passes that would otherwise rebuild them.
QList<QString> noteIdentityKeys(const QList<TimelineNoteMarker>& notes);
// keys->at(i) when a key list is given, else the key built afresh.
inline QString noteIdentityKeyAt(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys, qsizetype i)
{
    return keys ? keys->at(i) : noteIdentityKey(notes.at(i));
}
// "slide_head_star|time|start|line|column|group": a slide's star head as a tap.
QString slideHeadStarKey(const TimelineNoteMarker& note);
// One key per distinct star head: the same-head key for slides sharing a head
// on one button, otherwise a key of the note's own.
QString headStarNoteKey(const TimelineNoteMarker& note);

// max(1, sourceColumn + 1).
qint32 noteDisplayColumn(const TimelineNoteMarker& note);
bool isSlideOrWifi(const TimelineNoteMarker& note);
// A slide or wifi with a star head on a button 1..8.
bool hasStarHeadOnButton(const TimelineNoteMarker& note);
// When the note stops occupying its pad.
double padReleaseTime(const TimelineNoteMarker& note);

// The judge clock runs at 180 ticks per second.
constexpr int judgeTicksPerSecond = 180;
// The first tick after the window that starts at `time`. Ticks are 64-bit:
// the parser accepts tempos that put notes beyond 2^31 ticks.
qint64 deadlineTickAfter(double time, double window);

} // namespace vorlane::muri
