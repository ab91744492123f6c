// Reading a layer layout of 100 layers: into a new model (every layer created)
// and into a model that already holds them (every layer updated).

#include "export/cover/CoverLayoutModel.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace vorlane::cover_export;

namespace {

// 99 layers besides the card: texts, images (a third of them real PNG files,
// whose size is read) and chart frames, as a saved .vorcover holds them.
QJsonObject hundredLayers()
{
    static QTemporaryDir dir;
    CoverLayoutModel model;
    for (int i = 0; i < 99; ++i) {
        switch (i % 3) {
        case 0: {
            CoverLayer* text = model.addTextLayer(u"Layer title %1"_s.arg(i));
            text->setTextShadowEnabled(true);
            text->setRotation(i * 7.0);
            break;
        }
        case 1: {
            QString path = dir.filePath(u"picture%1.png"_s.arg(i));
            if (i % 9 == 1) {
                QImage image(64 + i, 48, QImage::Format_RGB32);
                image.fill(Qt::gray);
                image.save(path);
            }
            model.addImageLayer(path)->setNx(i / 100.0);
            break;
        }
        default:
            model.addChartFrameLayer(i * 0.5)->setFrameBgMode(u"pv"_s);
        }
    }
    // Through text, as a file would give it.
    return QJsonDocument::fromJson(QJsonDocument(model.writeLayersJson()).toJson()).object();
}

void BM_ReadLayersJson_NewModel(benchmark::State& state)
{
    const QJsonObject layout = hundredLayers();
    for (auto _ : state) {
        CoverLayoutModel model;
        model.readLayersJson(layout);
        benchmark::DoNotOptimize(model.storedLayers().size());
    }
}
BENCHMARK(BM_ReadLayersJson_NewModel)->Unit(benchmark::kMillisecond);

void BM_ReadLayersJson_SameModel(benchmark::State& state)
{
    const QJsonObject layout = hundredLayers();
    CoverLayoutModel model;
    model.readLayersJson(layout);
    for (auto _ : state) {
        model.readLayersJson(layout);
        benchmark::DoNotOptimize(model.storedLayers().size());
    }
}
BENCHMARK(BM_ReadLayersJson_SameModel)->Unit(benchmark::kMillisecond);

} // namespace
