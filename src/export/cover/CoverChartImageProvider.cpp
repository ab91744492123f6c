/*
 * Turns a requested image id into a lookup in the layout model and hands QML either a layer's
 * still or its video frame.
 */
#include "export/cover/CoverChartImageProvider.h"

#include "export/cover/CoverLayoutModel.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace vorlane::cover_export {

CoverChartImageProvider::CoverChartImageProvider(CoverLayoutModel* model)
    : QQuickImageProvider(QQuickImageProvider::Image), m_model(model)
{
}

CoverChartImageProvider::~CoverChartImageProvider() = default;

QImage CoverChartImageProvider::requestImage(const QString& id, QSize* size, const QSize&)
{
    // The revision only makes the URL differ, so that QML's image cache asks again: "pv/a?r=7" is
    // cut to "pv/a", then looked up as "a".
    QString key = id.section(u'?', 0, 0);
    const bool pv = key.startsWith(u"pv/"_s);
    if (pv)
        key.remove(0, 3);
    QImage image;
    if (const CoverLayer* layer = m_model ? m_model->layerByKey(key) : nullptr)
        image = pv ? layer->pvFrame() : layer->image();
    // A null result would count as a failed load in QML.
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    if (size)
        *size = image.size();
    return image;
}

void installCoverChartImageProvider(QQmlEngine* engine, CoverLayoutModel* model)
{
    if (engine == nullptr)
        return;
    engine->addImageProvider(u"coverchart"_s, new CoverChartImageProvider(model));
}

} // namespace vorlane::cover_export
