#pragma once

#include "core/chart/analysis/StageGeometry.h"

#include <QHash>
#include <QList>
#include <QPointF>

namespace vorlane::muri::internal {

// Stage points of the notes' sample lists for one analysis: each list is
// asked of the process-wide cache once and kept as this analysis's own copy,
// so the rows and targets built from it touch no lock or reference count
// that analyses on other threads share. The sample lists must outlive it.
class LocalStagePoints {
public:
    const QList<QPointF>& of(const QList<QPointF>& points)
    {
        if (points.isEmpty())
            return m_empty;
        auto it = m_byData.constFind(points.constData());
        if (it == m_byData.constEnd()) {
            const QList<QPointF> shared = stageSamplePoints(points);
            it = m_byData.insert(points.constData(), QList<QPointF>(shared.cbegin(), shared.cend()));
        }
        return it.value();
    }

private:
    QHash<const QPointF*, QList<QPointF>> m_byData;
    QList<QPointF> m_empty;
};

} // namespace vorlane::muri::internal
