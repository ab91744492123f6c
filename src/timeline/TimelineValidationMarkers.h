#pragma once

#include "core/chart/analysis/ValidationMarker.h"

#include <QList>
#include <QString>

#include <utility>

namespace vorlane::timeline {

// One validation marker of a note as the timeline draws it.
struct ValidationMarkerPoint {
    double second = 0.0;
    bool timed = false; // `second` is meaningful

    friend bool operator==(const ValidationMarkerPoint&, const ValidationMarkerPoint&) = default;
};
using TimelineValidationMarkerEntry = ValidationMarkerPoint;

// Source line in the high 32 bits, column in the low 32 bits; negatives count as 0.
quint64 validationMarkerKey(int line, int column);

// The findings the timeline marks, as published (the list is shared, not
// copied), with their positions ordered by note key. A note's points and its
// tooltip are read from its markers when asked, so nothing is kept per note.
class ValidationMarkerTable {
public:
    ValidationMarkerTable() = default;
    explicit ValidationMarkerTable(const QList<runtime::ValidationMarker>& markers);

    bool isEmpty() const { return m_markers.isEmpty(); }
    const QList<runtime::ValidationMarker>& markers() const { return m_markers; }
    bool contains(quint64 key) const;

    // One point per marker for untimed findings and one per distinct second
    // for the timed kinds (slide too fast, multi touch), in arrival order.
    QList<ValidationMarkerPoint> points(quint64 key) const;
    // "heading\ndetail" of each marker of the note, joined by a blank line, in
    // the UI language of the moment; empty for a note without markers.
    QString tooltip(quint64 key) const;

private:
    // The range of m_byKey holding the key's markers.
    std::pair<qsizetype, qsizetype> range(quint64 key) const;

    QList<runtime::ValidationMarker> m_markers;
    QList<qint32> m_byKey; // marker positions by note key, arrival order within a key
};

} // namespace vorlane::timeline
