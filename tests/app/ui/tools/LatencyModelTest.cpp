/*
 * Runs the latency page's model over a real editor session, with tracks placed beside a chart in a
 * temporary folder. SetUp writes the chart and names it in the preferences as the last open file;
 * `start()` then builds the session, which opens that chart, and puts the model on the engine
 * slot. Values written through the model are checked in the model, in the engine's document
 * getters and in the sandbox controller. Detection results are translated text, so the language is
 * set to English first.
 */
#include "app/ui/tools/LatencyModel.h"
#include "app/ui/appearance/AppBackgroundModel.h"

#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/playback/latency/LatencySandboxController.h"
#include "app/runtime/playback/ports/LatencyEngine.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"

#include "support/AudioFixtures.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlane;
using vorlane::ui::LatencyModel;

namespace {

// Differs from the 120 the model shows for a chart without a tempo, so a detection that does
// nothing cannot pass.
constexpr double kTrackBpm = 100.0;
constexpr double kTrackOffset = 0.2;

// A chart without any tempo, beside its track.
const QByteArray kChart = "&title=Clicks\n&first=0\n&clock_count=3\n&lv_5=1\n&inote_5=1,2,3,4,\nE\n";

// A click track made by ffmpeg: a decaying 1.5 kHz burst on every beat from the
// offset on, every fourth beat louder.
bool writeClickTrack(const QString& path, QString* error)
{
    // 60 / 100 gives 0.6 s per beat, so a bar of four beats lasts 2.4 s.
    const double beat = 60.0 / kTrackBpm;
    const QString phase = u"(t-%1)"_s.arg(kTrackOffset);
    // Seconds since the latest beat: at t = 0.9 this is (0.9 - 0.2) mod 0.6 = 0.1.
    const QString local = u"mod(%1,%2)"_s.arg(phase).arg(beat);
    // The remainder within the bar picks the loudness: at t = 2.6 it is 0, below 0.3, which gives
    // 0.9; at t = 0.8 it is 0.6, which gives 0.55. The half-beat window covers a whole burst and
    // ends before the next beat.
    const QString accent = u"if(lt(mod(%1,%2),%3),0.9,0.55)"_s.arg(phase).arg(4 * beat).arg(beat / 2);
    // The first factor keeps the time before the offset silent, the second cuts each burst after
    // 25 ms. By then the decay has reached exp(-4), about 2 percent, so the cut adds no click of
    // its own.
    const QString expression
        = u"gte(t,%1)*lt(%2,0.025)*%3*exp(-160*%2)*sin(2*PI*1500*%2)"_s.arg(kTrackOffset).arg(local, accent);
    // The single quotes keep ffmpeg from reading the commas inside the expression as separators
    // between filters.
    return test::runFfmpeg({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"aevalsrc='%1':s=44100:d=24"_s.arg(expression), u"-c:a"_s,
                               u"libmp3lame"_s, u"-b:a"_s, u"192k"_s, u"-y"_s, path },
        error);
}

class LatencyModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        LocaleService::instance()->loadLanguage(u"en"_s);
        chart = QDir::cleanPath(dir.filePath(u"song/maidata.txt"_s));
        test::writeFileBytes(chart, kChart);
        // Has to be written before `start()`, since the session takes the chart to open from here.
        QJsonObject app { { u"last_open_file"_s, chart } };
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject { { u"app"_s, app } }));
    }

    // Kept out of SetUp so that a test can put a track beside the chart before the session opens
    // it.
    void start()
    {
        session = runtime::makeEditorSession(services);
        ASSERT_NE(services.latencyEngine, nullptr);
        ASSERT_EQ(services.workspace.state().filePath, chart);
        model = std::make_unique<LatencyModel>(&services.latencyEngine);
    }

    latency::LatencySandboxController* sandbox() const
    {
        return qobject_cast<latency::LatencySandboxController*>(services.latencyEngine->asObject());
    }

    // Members are destroyed in reverse order: the model first, then the session, then the services
    // both work on, and the folder last.
    QTemporaryDir dir;
    QString chart;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    std::unique_ptr<LatencyModel> model;
};

TEST_F(LatencyModelTest, DetectionSetsTheChartsTempoAndAnotherChartClearsTheResults)
{
    // A missing ffmpeg fails the test instead of skipping it, so the detection cannot go untested
    // unnoticed.
    if (test::ffmpegProgram().isEmpty())
        GTEST_FAIL() << "ffmpeg is part of the build environment";
    QString error;
    ASSERT_TRUE(writeClickTrack(QFileInfo(chart).absoluteDir().filePath(u"track.mp3"_s), &error))
        << error.toStdString();
    start();

    model->enter();
    EXPECT_TRUE(sandbox()->isActive());
    EXPECT_DOUBLE_EQ(model->bpm(), 120.0) << "no tempo anywhere in the chart";
    EXPECT_EQ(model->clockCount(), 3);
    EXPECT_TRUE(model->trackAvailable());

    QSignalSpy detection(model.get(), &LatencyModel::detectionChanged);
    model->detectBpm();
    EXPECT_NEAR(model->bpm(), kTrackBpm, 0.15);
    EXPECT_NEAR(services.latencyEngine->documentBpm(), model->bpm(), 1e-9) << "the chart takes the tempo";
    // One detection has to reach all three places: the model, the document and the sandbox.
    EXPECT_DOUBLE_EQ(sandbox()->bpm(), model->bpm());
    EXPECT_EQ(model->bpmDetectResult(), u"Detected: %1"_s.arg(QString::number(model->bpm(), 'f', 3)));

    // The bar grid keeps the downbeat nearest to the offset in force.
    model->setOffsetSeconds(0.23);
    // Downbeats lie at 0.2, 2.6, 5.0 and so on. Starting from 0.23 the nearest is 0.2, so the
    // offset moves by 0.03 s and not by a bar.
    model->detectOffset();
    EXPECT_NEAR(model->offsetSeconds(), kTrackOffset, 0.02);
    EXPECT_NEAR(services.latencyEngine->documentOffsetSeconds(), model->offsetSeconds(), 0.006);
    EXPECT_EQ(model->offsetDetectResult(), u"Detected: %1 s"_s.arg(QString::number(model->offsetSeconds(), 'f', 3)));
    EXPECT_EQ(detection.count(), 2);
    // Detecting the offset leaves the tempo's result line in place.
    EXPECT_EQ(model->bpmDetectResult(), u"Detected: %1"_s.arg(QString::number(model->bpm(), 'f', 3)));

    // The same tempo again reports it and changes nothing.
    QSignalSpy values(model.get(), &LatencyModel::valuesChanged);
    const double detected = model->bpm();
    model->detectBpm();
    EXPECT_DOUBLE_EQ(model->bpm(), detected);
    // The detected tempo equals the one in force, so nothing is written and no value signal goes
    // out, although a result is still reported.
    EXPECT_EQ(values.count(), 0);

    // Refreshing the same chart keeps the results; another chart clears them.
    model->refreshFromDocument();
    EXPECT_FALSE(model->bpmDetectResult().isEmpty());
    const QString other = QDir::cleanPath(dir.filePath(u"other/maidata.txt"_s));
    // Each value differs from those of the first chart, and no track is put beside this one, so
    // anything left over from before would show.
    test::writeFileBytes(other, "&title=Other\n&wholebpm=150\n&first=1.5\n&clock_count=8\n&inote_5=1,\nE\n");
    ASSERT_TRUE(
        services.workspace
            .loadDocument(QString::fromUtf8(test::readFileBytes(other)), other, 5, ChartDocumentOrigin::LocalFile)
            .applied);
    model->refreshFromDocument();
    EXPECT_TRUE(model->bpmDetectResult().isEmpty());
    EXPECT_TRUE(model->offsetDetectResult().isEmpty());
    EXPECT_DOUBLE_EQ(model->bpm(), 150.0);
    EXPECT_DOUBLE_EQ(model->offsetSeconds(), 1.5);
    EXPECT_EQ(model->clockCount(), 8);
    EXPECT_FALSE(model->trackAvailable());
    model->leave();
    EXPECT_FALSE(sandbox()->isActive());
}

TEST_F(LatencyModelTest, AMissingTrackIsReportedByBothDetections)
{
    start();
    model->refreshFromDocument();
    EXPECT_FALSE(model->trackAvailable());
    QSignalSpy detection(model.get(), &LatencyModel::detectionChanged);
    model->detectBpm();
    model->detectOffset();
    EXPECT_EQ(model->bpmDetectResult(), u"Track audio missing"_s);
    EXPECT_EQ(model->offsetDetectResult(), u"Track audio missing"_s);
    // A detection that fails before it has any audio still signals its result, once for each call.
    EXPECT_EQ(detection.count(), 2);
    EXPECT_DOUBLE_EQ(model->bpm(), 120.0);

    // The result lines follow a language change without another detection.
    LocaleService::instance()->setLanguage(u"ja"_s);
    EXPECT_EQ(detection.count(), 3);
    // The text is copied while Japanese is active and compared after the switch back, because the
    // locale service is shared through `instance()` and should be in English again for what
    // follows.
    const QString japanese = model->bpmDetectResult();
    LocaleService::instance()->setLanguage(u"en"_s);
    EXPECT_EQ(japanese, u"楽曲の音声がありません"_s);
    EXPECT_EQ(model->offsetDetectResult(), u"Track audio missing"_s);

    // No engine at all: nothing happens, the getters give their defaults.
    LatencyEngine* none = nullptr;
    // The slot exists but holds null, unlike a null slot address. The model has to check what the
    // slot points to at each call.
    LatencyModel bare(&none);
    QSignalSpy bareDetection(&bare, &LatencyModel::detectionChanged);
    bare.detectBpm();
    bare.refreshFromDocument();
    bare.setBpm(90.0);
    EXPECT_EQ(bareDetection.count(), 0);
    EXPECT_DOUBLE_EQ(bare.bpm(), 120.0);
    EXPECT_EQ(bare.subdivision(), 4);
    EXPECT_EQ(bare.sfxVolumePercent(), 60);
    EXPECT_FALSE(bare.trackAvailable());
}

TEST_F(LatencyModelTest, AnUndecodableTrackLeavesTheValues)
{
    // The file exists but holds no audio. It still counts as an available track, so the failure
    // has to come from decoding.
    test::writeFileBytes(QFileInfo(chart).absoluteDir().filePath(u"track.mp3"_s), QByteArray(4096, 'x'));
    start();
    model->refreshFromDocument();
    ASSERT_TRUE(model->trackAvailable());
    // Differs from the chart's 0, so a failed detection that reset the offset would be noticed.
    model->setOffsetSeconds(0.5);
    model->detectBpm();
    model->detectOffset();
    EXPECT_EQ(model->bpmDetectResult(), u"Audio decoding failed"_s);
    EXPECT_EQ(model->offsetDetectResult(), u"Audio decoding failed"_s);
    EXPECT_DOUBLE_EQ(model->bpm(), 120.0);
    EXPECT_DOUBLE_EQ(model->offsetSeconds(), 0.5);
}

TEST_F(LatencyModelTest, ATrackWithoutABeatLeavesTheTempo)
{
    struct Case {
        const char* folder;
        QByteArray track;
    };
    // Six seconds of silence have length but no beat; the tone is 0.03 s at 24000 Hz, just 720
    // samples, too short to hold a tempo.
    const Case cases[] = {
        { "silence", test::silentWaveBytes(6.0, 24000) },
        { "a_few_samples", test::pcm16WaveBytes(test::sineSamples(440.0, 0.03, 24000), 1, 24000) },
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // A folder of its own makes each case a different chart, so the result of the case before
        // is cleared and the track found is the one written here.
        const QString path = QDir::cleanPath(dir.filePath(QString::fromLatin1(c.folder) + u"/maidata.txt"_s));
        test::writeFileBytes(path, kChart);
        test::writeFileBytes(QFileInfo(path).absoluteDir().filePath(u"track.wav"_s), c.track);
        ASSERT_TRUE(services.workspace.loadDocument(QString::fromUtf8(kChart), path, 5, ChartDocumentOrigin::LocalFile)
                        .applied);
        model->refreshFromDocument();
        ASSERT_TRUE(model->trackAvailable());
        model->setBpm(133.0);
        model->setOffsetSeconds(0.4);
        // The spies start after the two setters, so their signals are not counted as the
        // detection's.
        QSignalSpy values(model.get(), &LatencyModel::valuesChanged);
        QSignalSpy detection(model.get(), &LatencyModel::detectionChanged);
        model->detectBpm();
        EXPECT_EQ(model->bpmDetectResult(), u"BPM not detected"_s);
        EXPECT_EQ(detection.count(), 1);
        EXPECT_EQ(values.count(), 0);
        EXPECT_DOUBLE_EQ(model->bpm(), 133.0);
        EXPECT_DOUBLE_EQ(services.latencyEngine->documentBpm(), 133.0);
        EXPECT_DOUBLE_EQ(sandbox()->bpm(), 133.0);
        EXPECT_DOUBLE_EQ(model->offsetSeconds(), 0.4);
    }
}

TEST_F(LatencyModelTest, SettersTakeOnlyUsableChangedValues)
{
    start();
    model->refreshFromDocument();
    QSignalSpy values(model.get(), &LatencyModel::valuesChanged);

    struct Case {
        const char* name;
        std::function<void()> write;
        bool emits;
    };
    // The cases run in order on one model, so each starts from what the earlier ones left. The
    // first value differs from 120 by about 1e-12, more than the spacing of doubles there, so the
    // comparison has to allow a tolerance.
    const Case cases[] = {
        { "same bpm", [&] { model->setBpm(120.0 * (1.0 + 1e-14)); }, false },
        { "nan bpm", [&] { model->setBpm(std::nan("")); }, false },
        { "negative bpm", [&] { model->setBpm(-3.0); }, false },
        { "new bpm", [&] { model->setBpm(133.5); }, true },
        { "same offset", [&] { model->setOffsetSeconds(0.0); }, false },
        { "new offset", [&] { model->setOffsetSeconds(0.25); }, true },
        { "zero clocks", [&] { model->setClockCount(0); }, false },
        { "same clocks", [&] { model->setClockCount(3); }, false },
        { "new clocks", [&] { model->setClockCount(6); }, true },
        { "odd subdivision", [&] { model->setSubdivision(7); }, true },
        { "loud clicks", [&] { model->setSfxVolumePercent(150); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        values.clear();
        c.write();
        // Checks both directions: a usable change must signal at least once, a refused or equal
        // value not at all.
        EXPECT_EQ(values.isEmpty(), !c.emits);
    }
    EXPECT_DOUBLE_EQ(services.latencyEngine->documentBpm(), 133.5);
    EXPECT_DOUBLE_EQ(sandbox()->bpm(), 133.5);
    EXPECT_DOUBLE_EQ(services.latencyEngine->documentOffsetSeconds(), 0.25);
    EXPECT_EQ(services.latencyEngine->documentClockCount(), 6);
    // Out-of-range writes are adjusted, not refused: 7 ends as 4 and 150 as 100, and both
    // signalled above.
    EXPECT_EQ(model->subdivision(), 4);
    EXPECT_EQ(model->sfxVolumePercent(), 100);

    // The sandbox's own changes reach the page too.
    values.clear();
    sandbox()->setSubdivision(16);
    EXPECT_FALSE(values.isEmpty());
    EXPECT_EQ(model->subdivision(), 16);
}

} // namespace

namespace {

TEST_F(LatencyModelTest, QmlReadsTheLatencyAndBackgroundModels)
{
    start();
    model->refreshFromDocument();
    ui::AppBackgroundModel background(&services.uiRequests);
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(u"latency"_s, model.get());
    engine.rootContext()->setContextProperty(u"appBackground"_s, &background);
    QQmlComponent component(&engine);
    // The bindings reach the models by their context names, and `type` writes a tempo from the QML
    // side. The URL names no real file; it gives the inline source an identity in error messages.
    component.setData(R"(
import QtQuick
QtObject {
    property real bpm: latency.bpm
    property int clocks: latency.clockCount
    property bool track: latency.trackAvailable
    property string opacityText: appBackground.opacity.toFixed(1)
    property var sizes: appBackground.sizeModeOptions
    property int panel: appBackground.panelAlpha
    function type(value) { latency.bpm = value }
}
)",
        QUrl(u"file:///LatencyProbe.qml"_s));
    // `create()` returns null when the source has errors. Being declared last, the probe is
    // destroyed before the component, the engine and the background model it is bound to.
    std::unique_ptr<QObject> probe(component.create());
    ASSERT_TRUE(probe) << component.errorString().toStdString();
    EXPECT_DOUBLE_EQ(probe->property("bpm").toDouble(), 120.0);
    EXPECT_EQ(probe->property("clocks").toInt(), 3);
    EXPECT_FALSE(probe->property("track").toBool());
    EXPECT_EQ(probe->property("opacityText").toString(), u"0.2"_s);
    EXPECT_EQ(probe->property("sizes").toList().size(), 5);
    EXPECT_EQ(probe->property("panel").toInt(), 200);

    // Parameters of an untyped QML function arrive as QVariant, so the number must be passed as
    // one for the call to find the method.
    QMetaObject::invokeMethod(probe.get(), "type", Q_ARG(QVariant, 90.5));
    EXPECT_DOUBLE_EQ(services.latencyEngine->documentBpm(), 90.5);
    // The property is not read from the model again by hand; it changes because the binding hears
    // the model's change signal.
    EXPECT_DOUBLE_EQ(probe->property("bpm").toDouble(), 90.5);
    background.setPanelAlpha(100);
    EXPECT_EQ(probe->property("panel").toInt(), 100);
}

} // namespace
