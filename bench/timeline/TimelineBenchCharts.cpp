/*
 * Supplies the inputs the timeline benchmarks run on: a chart picked by note count, a longer one
 * made by repeating it, a computed waveform and a folder of painted note pictures. For the pick,
 * chartFiles lists the candidates, each is parsed as a simai document, and noteCount measures its
 * difficulties through TimelineChartIndex, so a chart's size is the number of notes the index
 * finds in it. Only the picture folder is kept between calls; charts and waveforms are built anew.
 */
#include "TimelineBenchCharts.h"

#include "core/chart/parser/document/SimaiDocument.h"
#include "timeline/TimelineChartIndex.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace vorlane::bench {

namespace {

int noteCount(const QString& text, const simai::SimaiTimingMetadata& timing)
{
    TimelineChartIndex index;
    index.rebuild(text, timing, 0.0);
    int notes = 0;
    for (const auto& line : index.snapshot().lines)
        notes += int(line.notes.size());
    return notes;
}

QStringList chartFiles()
{
    // The environment variable wins over the path compiled in; one set to nothing counts as unset.
    QString root = qEnvironmentVariable("VORLANE_CHARTS_DIR");
    if (root.isEmpty())
        root = QStringLiteral(VORLANE_CHARTS_DIR);
    QStringList files;
    const QDir dir(root);
    // Sorting by name fixes the order of the candidates, which decides ties in communityChartNear.
    for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString file = dir.filePath(folder + u"/maidata.txt"_s);
        if (QFile::exists(file))
            files.append(file);
    }
    if (files.isEmpty())
        files.append(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt"));
    return files;
}

} // namespace

BenchChart communityChartNear(int targetNotes)
{
    BenchChart best;
    for (const QString& file : chartFiles()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const simai::SimaiDocument document = simai::SimaiDocument::parse(QString::fromUtf8(f.readAll()));
        const simai::SimaiTimingMetadata timing = simai::timingMetadataFromDocument(document);
        for (auto it = document.difficulties.cbegin(); it != document.difficulties.cend(); ++it) {
            const int notes = noteCount(it.value().chart, timing);
            // The empty-text test lets the first difficulty in: with a target of 2000, a chart of
            // 5000 notes is 3000 away and would lose to the default of 0 notes. The strict
            // comparison keeps the earlier chart on a tie.
            if (best.text.isEmpty() || std::abs(notes - targetNotes) < std::abs(best.notes - targetNotes))
                best = { QDir(file).absolutePath() + u" inote_"_s + QString::number(it.key()), it.value().chart, timing,
                    notes };
        }
    }
    return best;
}

BenchChart repeatedChart(const BenchChart& chart, int targetNotes)
{
    BenchChart result = chart;
    if (chart.notes <= 0)
        return result;
    // Rounds up: 1900 notes and a target of 20000 give 21899 / 1900 = 11 copies, so 20900 notes.
    // The early return above keeps the divisor from being zero.
    const int copies = (targetNotes + chart.notes - 1) / chart.notes;
    QStringList parts;
    for (int i = 0; i < copies; ++i)
        parts.append(chart.text);
    result.text = parts.join(u'\n');
    result.notes = chart.notes * copies;
    result.name = chart.name + u" x"_s + QString::number(copies);
    return result;
}

std::shared_ptr<const waveform::WaveformData> syntheticWaveform(double seconds)
{
    constexpr int rate = 8000;
    QList<float> samples(qsizetype(seconds * rate));
    // i / rate is the time in seconds, so the loudness swings between 0.3 and 1.0 over the track.
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = float(std::sin(double(i) * 0.05) * (0.3 + 0.7 * std::fabs(std::sin(double(i) / rate))));
    return waveform::buildWaveformLevels(QStringLiteral("bench.wav"), 1, 1, samples, seconds);
}

QString paintedBenchSkin()
{
    static QTemporaryDir dir;
    // The static initializer paints on the first call only; dir comes first because the lambda
    // saves into it.
    static const bool painted = [] {
        const auto save = [](const char* name, QSize size, QColor color) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(color);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QRectF(QPointF(0, 0), QSizeF(size)));
            painter.end();
            image.save(dir.path() + u'/' + QLatin1StringView(name));
        };
        save("tap.png", QSize(40, 40), QColor(255, 80, 80));
        save("hold.png", QSize(40, 60), QColor(255, 200, 80));
        save("star.png", QSize(40, 40), QColor(80, 160, 255));
        save("slide.png", QSize(20, 20), QColor(80, 160, 255));
        save("touch.png", QSize(20, 20), QColor(255, 255, 255));
        return true;
    }();
    return painted ? dir.path() : QString();
}

} // namespace vorlane::bench
