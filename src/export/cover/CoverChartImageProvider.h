#pragma once

#include <QPointer>
#include <QQuickImageProvider>

class QQmlEngine;

namespace vorlane::cover_export {

class CoverLayoutModel;

// The "coverchart" images of the composer scene: "<key>?r=<revision>" is a
// chart frame's still, "pv/<key>?r=<revision>" its background-video still.
// Answers synchronously on the GUI thread with a copy of the layer's image, or
// a 1 x 1 transparent image when the model, the layer or the image is gone.
// Never keeps the model alive.
class CoverChartImageProvider : public QQuickImageProvider {
public:
    explicit CoverChartImageProvider(CoverLayoutModel* model);
    ~CoverChartImageProvider() override;

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QPointer<CoverLayoutModel> m_model;
};

// Adds a provider on `model` to the engine under "coverchart"; the engine owns
// it. A null engine does nothing.
void installCoverChartImageProvider(QQmlEngine* engine, CoverLayoutModel* model);

} // namespace vorlane::cover_export
