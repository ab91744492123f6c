#include "core/chart/transform/SlideData.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <atomic>

namespace vorlane::simai {

namespace {
std::atomic_int loadCount { 0 };
}

namespace detail {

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

} // namespace detail

const QJsonObject& slideDataJson()
{
    // A function-local static is initialised exactly once; threads that call
    // during the load block until it is done.
    static const QJsonObject catalogue = [] {
        loadCount.fetch_add(1);
        return detail::readSlideDataObject(QStringLiteral(":/data/slide_data.json"));
    }();
    return catalogue;
}

} // namespace vorlane::simai
