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
// life of the process, so every call hands out the catalogue's own list; an
// unknown key gives an empty list. Read it through the reference where you
// can: every copy counts the catalogue's list up and down, and that count is
// written by the analyses of every thread.
const QList<QPointF>& slideRealPathSamples(const QString& shapeKey);

// The "di_real_path_samples" of a wifi shape, one point list per lane, handed
// out the same way.
const QList<QList<QPointF>>& wifiRealPathSamples(const QString& shapeKey);

} // namespace vorlane::muri
