#pragma once

#include <QList>
#include <QPointF>
#include <QString>

namespace vorlane::muri {

// The catalogue's "real_path_samples" of a slide shape, in catalogue
// coordinates (origin at the stage centre). Found lists stay cached for the
// life of the process (one mutex) and every later call shares the same list;
// an unknown key gives an empty list and is not remembered.
QList<QPointF> slideRealPathSamples(const QString& shapeKey);

// The "di_real_path_samples" of a wifi shape, one point list per lane; cached
// the same way in a cache of its own.
QList<QList<QPointF>> wifiRealPathSamples(const QString& shapeKey);

} // namespace vorlane::muri
