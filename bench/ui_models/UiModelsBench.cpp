/*
 * Measures repeated user-interface work: synchronising the preview, rebuilding statistics,
 * scanning a chart library, making cover thumbnails and listing editor fonts. Every benchmark
 * first obtains the one application object, then prepares its input before the timed loop, so file
 * writing and image painting stay out of the figures. The scan and thumbnail runs also check the
 * size of their result inside the loop, since a quick but empty answer would otherwise pass for a
 * good time.
 */
#include "ScriptedPreviewSurface.h"
#include "app/runtime/playback/PlaybackControl.h"
#include "app/services/ShellNotifications.h"
#include "app/ui/library/ChartLibraryCoverProvider.h"
#include "app/ui/library/ChartLibraryModel.h"
#include "app/ui/settings/model/PreferencesModel.h"
#include "app/ui/workbench/PreviewModel.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::ui;

namespace {

// Later calls find the existing instance and do nothing, so the benchmarks can run in any order or
// alone.
void ensureApplication()
{
    // QGuiApplication keeps a reference to argc and uses argv for its whole life, so these have to
    // be static, not locals of a finished call.
    static int argc = 1;
    static char name[] = "vorlane_ui_models_bench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance()) {
        // The constructor below picks the platform plug-in, so the variable must be set first. The
        // offscreen one needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// Integer division derives every count from one number: 300 gives 300 taps, 37 holds, 50 slides,
// 23 touches, 9 breaks and a total of 400.
QStringList statisticsLines(int played)
{
    return { u"Tap    %1/812"_s.arg(played), u"Hold   %1/96"_s.arg(played / 8), u"Slide  %1/140"_s.arg(played / 6),
        u"Touch  %1/60"_s.arg(played / 13), u"Break  %1/24"_s.arg(played / 33),
        u"Total  %1/1132"_s.arg(played + played / 3) };
}

// The playhead notification while nothing changed: every value compared, nothing announced.
void BM_PreviewSyncUnchanged(benchmark::State& state)
{
    ensureApplication();
    test::ScriptedPreviewSurface surface;
    surface.lines = statisticsLines(300);
    surface.skin = u"/skins/skinSD"_s;
    // The model is given the addresses of these two pointers, so both must outlive it; declaring
    // them first ensures that. The playback pointer stays null here.
    PreviewSurface* slot = &surface;
    PlaybackControl* none = nullptr;
    ShellNotifications shell;
    PreviewModel model(&shell, &slot, &none);
    for (auto _ : state)
        model.sync(false);
}
BENCHMARK(BM_PreviewSyncUnchanged);

// The six statistics entries rebuilt from new lines, as while playing.
void BM_PreviewStatisticsRebuild(benchmark::State& state)
{
    ensureApplication();
    // With 300 and 301 only the Tap and Total lines differ (400 against 401); the other four
    // divide to the same counts.
    const QStringList lines[2] = { statisticsLines(300), statisticsLines(301) };
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PreviewModel::buildStatistics(lines[i], true, u"/skins/skinSD"_s));
        // Flips between 0 and 1, so two successive rebuilds never get the same lines.
        i ^= 1;
    }
}
BENCHMARK(BM_PreviewStatisticsRebuild);

// A library of 500 chart folders, each with a chart of seven difficulties.
void BM_ChartLibraryScan(benchmark::State& state)
{
    ensureApplication();
    QTemporaryDir dir;
    for (int i = 0; i < 500; ++i) {
        const QString folder = dir.filePath(u"song%1"_s.arg(i));
        QDir().mkpath(folder);
        QFile file(folder + u"/maidata.txt"_s);
        file.open(QIODevice::WriteOnly);
        // The first arg() fills both places of %1. Folder 40 becomes "Song 40" with short id 40
        // and "Artist 3", as 40 % 37 is 3.
        QString text = u"&title=Song %1\n&artist=Artist %2\n&shortid=%1\n&wholebpm=180\n"_s.arg(i).arg(i % 37);
        for (int d = 1; d <= 7; ++d) {
            text += u"&lv_%1=%2\n&inote_%1=(180){8}"_s.arg(d).arg(d * 2);
            // The notes run 1 to 8 and start over, 400 for each difficulty.
            for (int n = 0; n < 400; ++n)
                text += u"%1,"_s.arg(n % 8 + 1);
            text += u"\nE\n"_s;
        }
        file.write(text.toUtf8());
        // Every third folder gets a file with a cover's name whose content is the chart text, so
        // it cannot be decoded as a picture.
        if (i % 3 == 0)
            QFile::copy(folder + u"/maidata.txt"_s, folder + u"/bg.jpg"_s);
    }
    for (auto _ : state) {
        const ChartLibraryScanResult result = ChartLibraryModel::scanLibrary(dir.path());
        if (result.songs.size() != 500)
            state.SkipWithError("scan lost songs");
    }
}
BENCHMARK(BM_ChartLibraryScan)->Unit(benchmark::kMillisecond);

// A 96 × 96 rounded thumbnail of a 1920 × 1080 JPEG cover.
void BM_CoverThumbnail(benchmark::State& state)
{
    ensureApplication();
    QTemporaryDir dir;
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    // The painter must let go of the image before it is saved.
    painter.end();
    const QString path = dir.filePath(u"bg.jpg"_s);
    image.save(path, "JPG", 90);
    // The id is a number, a slash and the encoded path. The URL-safe alphabet contains no slash,
    // so the path cannot add a second separator.
    const QString id = u"0.125/"_s
        + QString::fromLatin1(path.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    ChartLibraryCoverProvider provider;
    for (auto _ : state) {
        const QImage thumb = provider.requestImage(id, nullptr, QSize(96, 96));
        if (thumb.size() != QSize(96, 96))
            state.SkipWithError("no thumbnail");
    }
}
BENCHMARK(BM_CoverThumbnail)->Unit(benchmark::kMillisecond);

// The font rows the preferences dialog rebuilds as the user types in its
// search field: every family of the font database sorted, split by pitch and
// filtered. The argument picks the filter: 0 none, 1 "mono", 2 "s".
void BM_EditorFontOptions(benchmark::State& state)
{
    ensureApplication();
    // Indexed by the benchmark argument, so this order has to match the Arg() values registered
    // below.
    static const QString filters[] = { QString(), u"mono"_s, u"s"_s };
    const QString filter = filters[state.range(0)];
    QStandardPaths::setTestModeEnabled(true); // keep away from the user's preferences
    WorkbenchSettings workbench;
    PreferencesModel model(nullptr, &workbench);
    model.editorFontOptions(filter); // the first call loads the font database
    qsizetype rows = 0;
    for (auto _ : state)
        rows = model.editorFontOptions(filter).size();
    state.counters["families"] = double(QFontDatabase::families().size());
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_EditorFontOptions)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
