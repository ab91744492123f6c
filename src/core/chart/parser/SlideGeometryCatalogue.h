#pragma once

#include "core/chart/parser/TimelineNoteMarker.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Slide and wifi geometry read from the built-in slide catalogue and turned
// into note templates, cached process-wide (one mutex) so each entry is read once.
namespace vorlane::simai {

// Fills template from the catalogue entry of key in the section chosen by the
// template's kind ("slide" or "wifi"); false when there is no such entry.
bool resolveSlideGeometry(const QString& key, TimelineNoteMarker& geometryTemplate);

// A copy of the cached template for (kind, key), resolved on first request.
std::optional<TimelineNoteMarker> cachedSlideGeometry(const QString& key, const QString& kind);

// The cached template itself, without copying it; null when the catalogue has no entry.
std::shared_ptr<const TimelineNoteMarker> sharedSlideGeometry(const QString& key, const QString& kind);

QList<SlidePadEnterTime> readPadEnterTimes(const QJsonArray& array);

// Replaces both lists with the positions and angles of the array's objects.
void readPathSamples(const QJsonArray& array, QList<QPointF>& points, QList<double>& angles);

// Appends one movement time per key, dividing total in proportion to the
// keys' path lengths (at least 1 each); false when keys is empty.
bool splitDurationByPathLength(const QList<QString>& keys, double total, QList<double>& durations);

} // namespace vorlane::simai
