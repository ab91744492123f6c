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

// Judge areas of a slide key: 1 plus its judge steps' areas; -1 without a slide entry.
qint32 slideJudgeAreas(const QString& key);

// The "<" or ">" key whose slide entry equals that of a three-character "^"
// key; any other key unchanged.
QString canonicalCatalogueKey(const QString& key);

// The key start + rest; the catalogue's own text when it has a slide entry of
// that name, so parses share it instead of building one per segment.
QString catalogueKeyText(QChar start, QStringView rest);

// Appends one movement time per key, dividing total in proportion to the
// keys' path lengths (at least 1 each); false when keys is empty.
bool splitDurationByPathLength(const QList<QString>& keys, double total, QList<double>& durations);

} // namespace vorlane::simai
