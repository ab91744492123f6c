/*
 * Finds catalogue entries and their sample points by shape key, through two hash tables built on
 * first use, one for slides and one for wifis. The tables hold pointers into the catalogue's entry
 * list, so that list must not change or move afterwards.
 */
#include "core/chart/analysis/PathSamples.h"

#include "core/chart/transform/SlideData.h"

#include <QHash>

namespace vorlane::muri {

namespace {

struct CatalogueIndex {
    QHash<QString, const simai::SlideCatalogueEntry*> slides;
    QHash<QString, const simai::SlideCatalogueEntry*> wifi;
};

const CatalogueIndex& catalogueIndex()
{
    // A function-local static is initialised once even when several threads arrive together. For a
    // key that occurs twice in a section, the later entry wins.
    static const CatalogueIndex index = [] {
        CatalogueIndex built;
        for (const simai::SlideCatalogueEntry& entry : simai::slideCatalogue().entries)
            (entry.wifi ? built.wifi : built.slides).insert(entry.key, &entry);
        return built;
    }();
    return index;
}

} // namespace

const simai::SlideCatalogueEntry* slideCatalogueEntry(const QString& shapeKey)
{
    return catalogueIndex().slides.value(shapeKey, nullptr);
}

const simai::SlideCatalogueEntry* wifiCatalogueEntry(const QString& shapeKey)
{
    return catalogueIndex().wifi.value(shapeKey, nullptr);
}

const QList<QPointF>& slideRealPathSamples(const QString& shapeKey)
{
    static const QList<QPointF> none;
    const simai::SlideCatalogueEntry* entry = slideCatalogueEntry(shapeKey);
    // The shared empty list lets an unknown key return a valid reference.
    return entry ? entry->realPathPoints : none;
}

const QList<QList<QPointF>>& wifiRealPathSamples(const QString& shapeKey)
{
    static const QList<QList<QPointF>> none;
    const simai::SlideCatalogueEntry* entry = wifiCatalogueEntry(shapeKey);
    return entry ? entry->realLanePoints : none;
}

} // namespace vorlane::muri
