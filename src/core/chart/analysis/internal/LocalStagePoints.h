#pragma once

#include "core/chart/analysis/StageGeometry.h"

#include <QHash>
#include <QList>
#include <QPointF>

namespace vorlane::muri::internal {

// Stage points of the notes' sample lists for one analysis: each list is
// asked of the process-wide cache once and kept as this analysis's own copy,
// so the rows and targets built from it touch no lock or reference count
// that analyses on other threads share. Lists are told apart by their data,
// which each entry keeps alive; like the shared cache it takes lists that are
// never modified.
class LocalStagePoints {
public:
    const QList<QPointF>& of(const QList<QPointF>& points)
    {
        if (points.isEmpty())
            return m_empty;
        auto it = m_byData.constFind(points.constData());
        if (it == m_byData.constEnd()) {
            const QList<QPointF> shared = stageSamplePoints(points);
            it = m_byData.insert(points.constData(), { points, QList<QPointF>(shared.cbegin(), shared.cend()) });
        }
        return it->stage;
    }

private:
    struct Entry {
        QList<QPointF> source; // keeps the key's storage alive
        QList<QPointF> stage;
    };
    QHash<const QPointF*, Entry> m_byData;
    QList<QPointF> m_empty;
};

} // namespace vorlane::muri::internal
