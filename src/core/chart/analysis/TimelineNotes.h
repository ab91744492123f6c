#pragma once

#include "core/chart/parser/SimaiParseResult.h"

#include <QByteArray>
#include <QList>

// The parsed notes on the track's clock, with a byte signature (a digest of
// timelineNotesSignature) that changes whenever a note changes in a way that
// matters to a consumer.
struct SimaiTimelineNotes {
    QList<TimelineNoteMarker> notes;
    QByteArray signature;
};

namespace vorlane::simai {

// The notes shifted by `offsetSeconds` (offset 0 shares the list). Values of
// -1 ("none") stay; with `strict` clear a value that is not finite, or a
// non-finite offset, leaves the value as it is; with it set the offset is
// always added. Polls the cancellation scope before each note and segment time.
QList<TimelineNoteMarker> shiftTimelineNotes(const QList<TimelineNoteMarker>& notes, bool strict, double offsetSeconds);

// The parse result's notes shifted by the chart offset, and their digest.
SimaiTimelineNotes buildTimelineNotes(const SimaiParseResult& parseResult, double offsetSeconds);

// One line per note: positions, times, kind, shape keys, segment times,
// group, twenty flags and the touch area.
QByteArray timelineNotesSignature(const SimaiTimelineNotes& notes);

// A 128-bit digest of timelineNotesSignature, made without ever holding the
// whole text; empty for no notes. For telling lists apart within a run only:
// it is no cryptographic hash and not meant to be stored.
QByteArray timelineNotesDigest(const SimaiTimelineNotes& notes);

} // namespace vorlane::simai
