/*
 * Looks up validation markers by the source position of a note. A line and column are packed into
 * one key, and the table keeps its markers in their given order beside an index list sorted by
 * key. Every query binary-searches that list for the run of equal keys, then reads the markers
 * through it. Several markers may share a key.
 */
#include "timeline/TimelineValidationMarkers.h"

#include "app/ui/base/InterfaceLanguage.h"
#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/MuriFindingText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorlane::timeline {

namespace {

// Decides whether points at one key are told apart by their time.
bool isTimedKind(int kind)
{
    return kind == 0 || kind == 4; // slide too fast, multi touch
}

quint64 markerKey(const runtime::ValidationMarker& marker)
{
    return validationMarkerKey(marker.line, marker.column);
}

} // namespace

quint64 validationMarkerKey(int line, int column)
{
    return (quint64(std::max(line, 0)) << 32) | quint64(std::max(column, 0));
}

ValidationMarkerTable::ValidationMarkerTable(const QList<runtime::ValidationMarker>& markers)
    : m_markers(markers)
{
    if (m_markers.isEmpty())
        return;
    m_byKey.resize(m_markers.size());
    std::iota(m_byKey.begin(), m_byKey.end(), 0);
    const QList<runtime::ValidationMarker>& list = m_markers;
    // Stable, so markers sharing a key keep their given order in points and tooltips.
    std::stable_sort(m_byKey.begin(), m_byKey.end(),
        [&list](qint32 a, qint32 b) { return markerKey(list.at(a)) < markerKey(list.at(b)); });
}

// Returns a half-open range of positions in m_byKey, not in m_markers; an unknown key gives an
// empty one.
std::pair<qsizetype, qsizetype> ValidationMarkerTable::range(quint64 key) const
{
    const QList<runtime::ValidationMarker>& list = m_markers;
    const auto keyOf = [&list](qint32 i) { return markerKey(list.at(i)); };
    const auto first = std::ranges::lower_bound(m_byKey, key, {}, keyOf);
    const auto last = std::ranges::upper_bound(first, m_byKey.cend(), key, {}, keyOf);
    return { first - m_byKey.cbegin(), last - m_byKey.cbegin() };
}

bool ValidationMarkerTable::contains(quint64 key) const
{
    const auto [first, last] = range(key);
    return first < last;
}

QList<ValidationMarkerPoint> ValidationMarkerTable::points(quint64 key) const
{
    QList<ValidationMarkerPoint> entries;
    const auto [first, last] = range(key);
    for (qsizetype i = first; i < last; ++i) {
        const runtime::ValidationMarker& marker = m_markers.at(m_byKey.at(i));
        const bool timed = isTimedKind(marker.kind);
        // Untimed markers collapse into one point, which keeps the first one's time. Timed ones
        // merge only within a microsecond: 1.0 and 1.5 stay two points.
        const bool duplicate = std::any_of(entries.cbegin(), entries.cend(), [&](const ValidationMarkerPoint& entry) {
            return entry.timed == timed && (!timed || std::abs(entry.second - marker.time) <= 1e-6);
        });
        if (!duplicate)
            entries.append(ValidationMarkerPoint { marker.time, timed });
    }
    return entries;
}

QString ValidationMarkerTable::tooltip(quint64 key) const
{
    const auto [first, last] = range(key);
    if (first == last)
        return {};
    const int language = int(muri::findingLanguageFor(currentInterfaceLanguage()));
    QStringList texts;
    for (qsizetype i = first; i < last; ++i) {
        const runtime::ValidationMarker& marker = m_markers.at(m_byKey.at(i));
        QString text = muri::issueHeading(marker.kind, marker.severity);
        const QString detail = muri::markerFindingText(marker, language).trimmed();
        // The detail goes on its own line under the heading; a blank line separates markers.
        if (!detail.isEmpty())
            text += u'\n' + detail;
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(QStringLiteral("\n\n"));
}

} // namespace vorlane::timeline
