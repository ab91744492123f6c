#pragma once

#include <QImage>
#include <QQuickImageProvider>

class QQmlEngine;

namespace vorlane::ui {

// Serves "image://chartlibrarycover/<radius fraction>/<cover key>": the centred
// square of a song's cover, decoded at thumbnail size, with rounded transparent
// corners. Keeps no state; safe on QML's image loading threads.
class ChartLibraryCoverProvider : public QQuickImageProvider {
public:
    static constexpr int defaultSide = 96;

    ChartLibraryCoverProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// Adds one provider to the engine under "chartlibrarycover"; the engine owns it.
void registerChartLibraryCoverProvider(QQmlEngine& engine);

} // namespace vorlane::ui
