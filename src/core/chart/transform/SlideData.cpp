/*
 * Loads the two built-in slide resources, each on first use, and hands out references to the one
 * stored result. Each accessor raises its own counter inside its static initialiser, and a failed
 * load is kept as an empty result, not tried again.
 */
#include "core/chart/transform/SlideData.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QResource>
#include <atomic>

namespace vorlane::simai {

namespace {
std::atomic_int loadCount { 0 };
std::atomic_int compactLoadCount { 0 };
} // namespace

namespace detail {

// An empty file counts as a parse error, and a top-level array parses but is refused by isObject.
QJsonObject readSlideDataObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

int slideDataLoadCount()
{
    return loadCount.load();
}

int slideCatalogueLoadCount()
{
    return compactLoadCount.load();
}

} // namespace detail

const QJsonObject& slideDataJson()
{
    // A function-local static is initialised exactly once; threads that call
    // during the load block until it is done.
    static const QJsonObject catalogue = [] {
        // Counted before the read, so a load that fails shows up as well.
        loadCount.fetch_add(1);
        return detail::readSlideDataObject(QStringLiteral(":/data/slide_data.json"));
    }();
    return catalogue;
}

const SlideCatalogue& slideCatalogue()
{
    static const SlideCatalogue catalogue = [] {
        compactLoadCount.fetch_add(1);
        // The raw view made below is enough because readCompactCatalogue copies what it keeps, so
        // no entry points into the resource.
        const QResource resource(QStringLiteral(":/data/slide_catalogue.bin"));
        if (!resource.isValid())
            return SlideCatalogue();
        // Uncompressed resources are read where they lie, without a copy.
        if (resource.compressionAlgorithm() == QResource::NoCompression)
            return detail::readCompactCatalogue(
                QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size())));
        return detail::readCompactCatalogue(resource.uncompressedData());
    }();
    return catalogue;
}

} // namespace vorlane::simai
