#pragma once

#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Slide and wifi geometry of the built-in slide catalogue as note templates:
// built once per process from the typed catalogue and read-only afterwards.
namespace vorlane::simai {

// Fills template from the catalogue entry of key in the section chosen by the
// template's kind ("slide" or "wifi"); false when there is no such entry.
bool resolveSlideGeometry(const QString& key, TimelineNoteMarker& geometryTemplate);

// A copy of the template for (kind, key).
std::optional<TimelineNoteMarker> cachedSlideGeometry(const QString& key, const QString& kind);

// The template itself, without copying it; null when the catalogue has no entry.
std::shared_ptr<const TimelineNoteMarker> sharedSlideGeometry(const QString& key, const QString& kind);

// The "<" or ">" key whose slide entry equals that of a three-character "^"
// key; any other key unchanged.
QString canonicalCatalogueKey(const QString& key);

// A slide entry of the catalogue as one segment of a chain reads it, so that
// a segment looks its key up once.
struct SlideSegmentEntry {
    QString key; // the catalogue's own text
    double pathLength = 0.0;
    // The key a chain records: the "<" or ">" key of a three-character "^" key, else key.
    QString canonicalKey;
    // The entry of canonicalKey with its template and judge counts; null when
    // that key has no slide entry.
    const SlideSegmentEntry* canonical = nullptr;
    std::shared_ptr<const TimelineNoteMarker> geometry; // null for an entry without geometry
    qint32 judgeAreas = 1;
    double arrows = 0.0; // 1 plus the arrows of the template's segment
};

// The slide entry named start + rest; null when the catalogue has none.
const SlideSegmentEntry* slideSegmentEntry(QChar start, QStringView rest);

// Appends one movement time per segment, dividing total in proportion to the
// entries' path lengths (at least 1 each; 1 for a null entry); false when
// there is no segment.
bool splitDurationByPathLength(
    const SlideSegmentEntry* const* entries, qsizetype count, double total, QList<double>& durations);

} // namespace vorlane::simai
