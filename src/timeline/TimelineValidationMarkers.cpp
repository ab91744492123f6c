#include "timeline/TimelineValidationMarkers.h"

#include "common/UiLanguageProvider.h"
#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/MuriFindingText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vorlane::timeline {

namespace {

bool isTimedKind(int kind)
{
    return kind == 0 || kind == 4; // slide too fast, multi touch
}

bool nearlyEqual(double a, double b)
{
    return qFuzzyCompare(a + 1.0, b + 1.0);
}

} // namespace

quint64 validationMarkerKey(int line, int column)
{
    return (quint64(std::max(line, 0)) << 32) | quint64(std::max(column, 0));
}

ValidationMarkerTable buildValidationMarkerTable(const QList<runtime::ValidationMarker>& markers)
{
    ValidationMarkerTable table;
    for (const runtime::ValidationMarker& marker : markers) {
        const bool timed = isTimedKind(marker.kind);
        QList<ValidationMarkerPoint>& entries = table[validationMarkerKey(marker.line, marker.column)];
        const bool duplicate = std::any_of(entries.cbegin(), entries.cend(), [&](const ValidationMarkerPoint& entry) {
            return entry.timed == timed && (!timed || std::abs(entry.second - marker.time) <= 1e-6);
        });
        if (!duplicate)
            entries.append(ValidationMarkerPoint { marker.time, timed, QString() });
    }
    return table;
}

ValidationTooltipTable buildValidationTooltipTable(const QList<runtime::ValidationMarker>& markers)
{
    const int language = int(muri::findingLanguageFor(currentUiLanguage()));
    QHash<quint64, QStringList> texts;
    for (const runtime::ValidationMarker& marker : markers) {
        QString text = muri::issueHeading(marker.kind, marker.severity);
        const QString detail = muri::markerFindingText(marker, language).trimmed();
        if (!detail.isEmpty())
            text += u'\n' + detail;
        if (!text.isEmpty())
            texts[validationMarkerKey(marker.line, marker.column)].append(text);
    }
    ValidationTooltipTable table;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        table.insert(it.key(), it.value().join(QStringLiteral("\n\n")));
    return table;
}

bool sameValidationMarkerTable(const ValidationMarkerTable& a, const ValidationMarkerTable& b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const auto other = b.constFind(it.key());
        if (other == b.cend() || other->size() != it->size())
            return false;
        for (qsizetype i = 0; i < it->size(); ++i) {
            const ValidationMarkerPoint& x = it->at(i);
            const ValidationMarkerPoint& y = other->at(i);
            if (x.timed != y.timed || x.text != y.text || !nearlyEqual(x.second, y.second))
                return false;
        }
    }
    return true;
}

} // namespace vorlane::timeline
