#pragma once

#include "core/chart/transform/SlideCatalogue.h"

#include <QList>
#include <QPointF>
#include <QString>

namespace vorlane::muri {

// The typed catalogue's slide and wifi entries by key, indexed once per
// process; null for a key the section does not hold.
const simai::SlideCatalogueEntry* slideCatalogueEntry(const QString& shapeKey);
const simai::SlideCatalogueEntry* wifiCatalogueEntry(const QString& shapeKey);

// The catalogue's "real_path_samples" of a slide shape, in catalogue
// coordinates (origin at the stage centre). The catalogue stays loaded for the
// life of the process, so every call shares the same list; an unknown key
// gives an empty list.
QList<QPointF> slideRealPathSamples(const QString& shapeKey);

// The "di_real_path_samples" of a wifi shape, one point list per lane, shared
// the same way.
QList<QList<QPointF>> wifiRealPathSamples(const QString& shapeKey);

} // namespace vorlane::muri
