/*
 * Checks how the preview model turns the runtime's state into properties and signals, and how its
 * setters reach the surface and the playback control. The rule tests call static helpers, the
 * fixture tests run the real editor session over a small chart, and the probe tests use a scripted
 * surface whose values they set by hand. The model re-reads the runtime when the shell emits a
 * notification, so a test changes something, emits one and then compares. Log lines count as
 * results too and are picked out by tag.
 */
#include "app/ui/workbench/PreviewModel.h"
#include "RuntimeLogProbe.h"
#include "ScriptedPreviewSurface.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/playback/PlaybackControl.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/LocaleService.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// Initialised at namespace scope, so the log goes to the test file before the first test runs.
const QString kLogPath = test::routeRuntimeLogToTestFile();

// Returns the text after the tag, in log order. For the tag "ui/preview_rate", a line containing
// "/ui/preview_rate] action=set" gives "action=set"; lines without the tag are dropped.
QStringList messagesOf(const test::RuntimeLogProbe& log, const QString& tag)
{
    const QString marker = u"/%1] "_s.arg(tag);
    QStringList result;
    for (const QString& line : log.lines()) {
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            result.append(line.mid(at + marker.size()));
    }
    return result;
}

// The editor's runtime over a chart folder holding four taps, a hold and a slide
// for the expert difficulty, with a 30 s silent track.
class PreviewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        chart = dir.filePath(u"song/maidata.txt"_s);
        test::writeFileBytes(chart,
            "&title=Song\n&first=0\n&wholebpm=120\n&lv_4=10\n&inote_4=(120){4},1,2,3,4,5h[4:1],1-5[4:1],\nE\n");
        // A real audio file beside the chart gives the session a track to load; it is silent and
        // 30 s long.
        test::writeFileBytes(dir.filePath(u"song/track.wav"_s), test::silentWaveBytes(30.0));
        session = runtime::makeEditorSession(services);
        // The model is given the addresses of these two pointers, so they must be filled before a
        // test builds one.
        ASSERT_NE(services.previewSurface, nullptr);
        ASSERT_NE(services.playbackControl, nullptr);
    }

    // Kept out of SetUp so that a test can build its model before or after the chart is loaded. A
    // failed assertion in here ends this helper but not the calling test.
    void openChart()
    {
        const QString text = QString::fromUtf8(test::readFileBytes(chart));
        ASSERT_TRUE(services.workspace.loadDocument(text, chart, 4, ChartDocumentOrigin::LocalFile).applied);
    }

    // The index follows the fixed order tap, hold, slide, touch, break, total, and must lie
    // between 0 and 5.
    QVariantMap entry(const PreviewModel& model, int index) { return model.statistics().at(index).toMap(); }

    QTemporaryDir dir;
    QString chart;
    ApplicationServices services;
    std::unique_ptr<Session> session;
};

} // namespace

TEST(PreviewModelRules, RateLabelsParseWithoutTheirX)
{
    // One trailing x of either case is dropped. Text that is not a number, or no text, falls back
    // to normal speed, so a bad label cannot yield a rate of zero.
    const struct {
        QString label;
        double rate;
    } cases[] = {
        { u"1.5x"_s, 1.5 },
        { u"1.5X"_s, 1.5 },
        { u"0.25x"_s, 0.25 },
        { u"2x"_s, 2.0 },
        { u"1.25"_s, 1.25 },
        { u"fast"_s, 1.0 },
        { QString(), 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PreviewModel::rateFromLabel(c.label), c.rate) << c.label.toStdString();
}

TEST(PreviewModelRules, StatisticsEntriesSplitTheSurfaceLines)
{
    // A label, padding, then played/total. The odd lines cover a missing value, a value that is
    // not numeric and a value without its first number.
    const QStringList lines = { u"Tap    12/34"_s, u"Hold   0/5"_s, u"Slide"_s, u"Touc  x/y"_s, u"Break  /7"_s,
        u"Total  12/46"_s };
    const QVariantList entries = PreviewModel::buildStatistics(lines, true, u"/skins/a"_s);
    ASSERT_EQ(entries.size(), 6);
    // Counts are taken only from a full pair of numbers: "12/34" gives 12 and 34, while "x/y" and
    // "/7" give 0 and 0. The value text is kept as it was, so it can still be shown.
    const struct {
        const char* kind;
        int played;
        int total;
        QString value;
    } expected[] = {
        { "tap", 12, 34, u"12/34"_s },
        { "hold", 0, 5, u"0/5"_s },
        { "slide", 0, 0, QString() }, // no blank after the label
        { "touch", 0, 0, u"x/y"_s }, // a slash, but no numbers
        { "break", 0, 0, u"/7"_s }, // the slash opens the value
        { "total", 12, 46, u"12/46"_s },
    };
    // The skin folder enters the icon address as a hash with the fixed seed 0, so the same folder
    // gives the same address each time.
    const QString hash = QString::number(qHash(u"/skins/a"_s, size_t(0)));
    for (int i = 0; i < 6; ++i) {
        const QVariantMap e = entries.at(i).toMap();
        const QString kind = QString::fromLatin1(expected[i].kind);
        EXPECT_EQ(e.value(u"kind"_s).toString(), kind);
        EXPECT_EQ(e.value(u"played"_s).toInt(), expected[i].played) << expected[i].kind;
        EXPECT_EQ(e.value(u"total"_s).toInt(), expected[i].total) << expected[i].kind;
        EXPECT_EQ(e.value(u"value"_s).toString(), expected[i].value) << expected[i].kind;
        // The total row belongs to no single note kind and so has no icon.
        EXPECT_EQ(e.value(u"iconSource"_s).toString(),
            kind == u"total"_s ? QString() : u"image://noteicon/%1?skin=%2"_s.arg(kind, hash));
    }

    // Without lines: six entries, empty values, zero counts; the icons stay.
    const QVariantList empty = PreviewModel::buildStatistics({}, false, QString());
    ASSERT_EQ(empty.size(), 6);
    for (const QVariant& v : empty) {
        const QVariantMap e = v.toMap();
        EXPECT_TRUE(e.value(u"value"_s).toString().isEmpty());
        EXPECT_EQ(e.value(u"played"_s).toInt(), 0);
        EXPECT_EQ(e.value(u"total"_s).toInt(), 0);
    }
    EXPECT_TRUE(empty.last().toMap().value(u"iconSource"_s).toString().isEmpty());
}

TEST_F(PreviewModelTest, ReadsTheRuntimeDefaultsThenTheOpenChartsStatistics)
{
    // Fixed first, because the labels below are compared in English.
    LocaleService::instance()->setLanguage(u"en"_s);
    PreviewModel model(&services.shell, &services.previewSurface, &services.playbackControl);
    EXPECT_FALSE(model.playing());
    EXPECT_DOUBLE_EQ(model.positionSeconds(), 0.0);
    EXPECT_DOUBLE_EQ(model.rate(), 1.0);
    EXPECT_EQ(model.renderMode(), u"native"_s);
    EXPECT_EQ(model.renderModeLabel(), u"Normal rendering"_s);
    EXPECT_TRUE(model.smoothStarErase());
    EXPECT_EQ(model.muriHandRadiusPx(), 30);
    EXPECT_EQ(model.muriTapOnSlideThresholdMs(), 200);
    EXPECT_EQ(model.statistics().size(), 6);

    QSignalSpy statistics(&model, &PreviewModel::statisticsChanged);
    openChart();
    // The statistics are not ready when loading returns. Each poll emits a notification to make
    // the model look again, for up to five seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            emit services.shell.presentationChanged();
            return model.statisticsAvailable();
        },
        5000));
    EXPECT_GE(statistics.count(), 1);
    EXPECT_EQ(entry(model, 0).value(u"name"_s).toString(), u"Tap"_s);
    EXPECT_EQ(entry(model, 0).value(u"total"_s).toInt(), 5) << "four taps and the slide's star";
    EXPECT_EQ(entry(model, 0).value(u"played"_s).toInt(), 0);
    EXPECT_EQ(entry(model, 1).value(u"total"_s).toInt(), 1) << "one hold";
    EXPECT_EQ(entry(model, 2).value(u"total"_s).toInt(), 1) << "one slide";
    EXPECT_GT(model.durationSeconds(), 0.0);

    // Nothing changed: a further notification announces only the presentation.
    statistics.clear();
    QSignalSpy transport(&model, &PreviewModel::transportChanged);
    QSignalSpy presentation(&model, &PreviewModel::presentationChanged);
    // The model compares what it reads with what it holds, so an unchanged state leaves the
    // statistics and transport signals silent.
    emit services.shell.previewPlayheadChanged();
    EXPECT_EQ(statistics.count(), 0);
    EXPECT_EQ(transport.count(), 0);
    EXPECT_EQ(presentation.count(), 1);
}

TEST_F(PreviewModelTest, RenderModeRulesOverTheRuntime)
{
    openChart();
    PreviewModel model(&services.shell, &services.previewSurface, &services.playbackControl);
    QSignalSpy mode(&model, &PreviewModel::renderModeChanged);

    // The surface's number and the model's name go together: 0 is "native", 1 is
    // "ostrani_dx_style", 2 is "erase_by_area". The check is on while the mode is 1.
    model.setMuriCheckEnabled(true);
    EXPECT_EQ(services.previewSurface->muriRenderMode(), 1);
    EXPECT_EQ(model.renderMode(), u"ostrani_dx_style"_s);
    EXPECT_TRUE(model.muriCheckEnabled());
    EXPECT_EQ(mode.count(), 1);

    mode.clear();
    QSignalSpy presentation(&model, &PreviewModel::presentationChanged);
    model.setMuriCheckEnabled(true); // already on: no sync, no signal
    EXPECT_EQ(mode.count(), 0);
    EXPECT_EQ(presentation.count(), 0);

    // Remembered during the check, applied when it ends.
    model.setSmoothStarErase(false);
    // The surface has one mode for both settings. Applying the erase choice now would end the
    // check, so the mode stays 1 while the model already reports the new choice.
    EXPECT_EQ(services.previewSurface->muriRenderMode(), 1);
    EXPECT_FALSE(model.smoothStarErase());
    model.setMuriCheckEnabled(false);
    // The end of the check picks the mode from the remembered choice: 2 with smooth erase off,
    // where it would be 0 with it on.
    EXPECT_EQ(services.previewSurface->muriRenderMode(), 2);
    EXPECT_EQ(model.renderMode(), u"erase_by_area"_s);

    model.setSmoothStarErase(true); // outside the check: at once
    EXPECT_EQ(services.previewSurface->muriRenderMode(), 0);

    // Starts from native, so the surface runs through 2, 1 and back to 0.
    const char* cycle[] = { "erase_by_area", "ostrani_dx_style", "native" };
    for (const char* expected : cycle) {
        model.toggleRenderMode();
        EXPECT_EQ(model.renderMode(), QString::fromLatin1(expected));
    }

    // The runtime clamps the parameters; the model reads back what it stored.
    QSignalSpy parameters(&model, &PreviewModel::muriParametersChanged);
    // 99 is cut to the upper limit 60, and the 10 below is raised to the lower limit 150. Callers
    // must read the value back instead of assuming that it was taken.
    model.setMuriHandRadiusPx(99);
    model.setMuriTapOnSlideThresholdMs(10);
    EXPECT_EQ(model.muriHandRadiusPx(), 60);
    EXPECT_EQ(model.muriTapOnSlideThresholdMs(), 150);
    // One signal per write, although neither value was stored as given.
    EXPECT_EQ(parameters.count(), 2);
}

TEST_F(PreviewModelTest, TransportWritesReachThePlaybackControl)
{
    openChart();
    PreviewModel model(&services.shell, &services.previewSurface, &services.playbackControl);
    const test::RuntimeLogProbe log;

    model.setRate(1.5);
    EXPECT_DOUBLE_EQ(model.rate(), 1.5);
    // The argument is a direction in steps through the presets, not an amount to add.
    model.adjustRate(1);
    EXPECT_DOUBLE_EQ(model.rate(), 2.0) << "one preset above 1.5";
    EXPECT_EQ(messagesOf(log, u"ui/preview_rate"_s),
        QStringList({ u"action=set requested=1.5 rate=1.5"_s, u"action=nudge direction=1 rate=2"_s }));

    runtime::RuntimeContext& context = session->runtimeContext();
    model.setPlaying(false); // already paused: nothing is sent
    // A start may be put off until the runtime is ready, so either flag counts as playing. Looking
    // at the clock alone would miss a deferred start.
    EXPECT_FALSE(context.deferredStart || context.clock.playing);
    model.setPlaying(true);
    EXPECT_TRUE(context.deferredStart || context.clock.playing);

    // A label of blanks counts as none, and the payload stands alone without a leading space. With
    // both parts, "seek" and "to=3" are joined by one space.
    model.logPreviewInteraction(u"  "_s, u"payload only"_s);
    model.logPreviewInteraction(u"seek"_s);
    model.logPreviewInteraction(u"seek"_s, u"to=3"_s);
    EXPECT_EQ(messagesOf(log, u"ui/preview_interaction"_s),
        QStringList({ u"payload only"_s, u"seek"_s, u"seek to=3"_s }));
}

TEST_F(PreviewModelTest, ALanguageChangeReannouncesEveryGroup)
{
    LocaleService::instance()->setLanguage(u"en"_s);
    PreviewModel model(&services.shell, &services.previewSurface, &services.playbackControl);
    // The spies sit behind pointers because a QSignalSpy is a QObject and cannot be copied into
    // the vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (auto signal : { &PreviewModel::positionChanged, &PreviewModel::transportChanged,
             &PreviewModel::playingChanged, &PreviewModel::renderModeChanged, &PreviewModel::muriParametersChanged,
             &PreviewModel::statisticsChanged, &PreviewModel::presentationChanged })
        spies.push_back(std::make_unique<QSignalSpy>(&model, signal));
    LocaleService::instance()->setLanguage(u"ja"_s);
    // Exactly one each: the translated texts are properties under several signals, so all groups
    // are announced, but none of them twice.
    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 1);
    EXPECT_NE(model.renderModeLabel(), u"Normal rendering"_s);
    // The note kinds keep their English names in every language; the total row is translated.
    EXPECT_EQ(model.statistics().first().toMap().value(u"name"_s).toString(), u"Tap"_s);
    EXPECT_EQ(model.statistics().last().toMap().value(u"name"_s).toString(), u"合計"_s);
    // The locale service is shared by all tests of the process, so the language is put back for
    // those that follow.
    LocaleService::instance()->setLanguage(u"en"_s);
}

TEST(PreviewModelProbe, OneSummaryPerPlayedStretchOnlyWithDebugOutput)
{
    test::ScriptedPreviewSurface surface;
    // The model takes the address of the pointer, not the surface itself. The null control next to
    // it shows that the model works without playback control.
    PreviewSurface* surfaceSlot = &surface;
    PlaybackControl* noControl = nullptr;
    ShellNotifications shell;
    for (const bool debug : { true, false }) {
        // The switch counts as it was at construction; the channel is on while playing.
        logging::LogSwitches::runtimeDebugOutput = debug;
        PreviewModel model(&shell, &surfaceSlot, &noControl);
        // Opens the log channel in both rounds. In the second, a missing summary can then only
        // come from the switch being off at construction.
        logging::LogSwitches::runtimeDebugOutput = true;
        const test::RuntimeLogProbe log;
        surface.playing = true;
        for (int i = 0; i < 5; ++i) {
            // The text differs in each pass, from 0/9 to 4/9, so each notification forces a
            // rebuild; this gives the five state changes and five rebuilds of the summary.
            surface.lines = { u"Tap    %1/9"_s.arg(i) };
            emit shell.previewPlayheadChanged();
        }
        surface.playing = false;
        // The model learns here that playing has stopped, and this is when the summary is written.
        emit shell.presentationChanged();
        const QStringList summary = messagesOf(log, u"ui/v2_preview_probe"_s);
        // Reset before the branch, so that both rounds leave the shared switch off.
        logging::LogSwitches::runtimeDebugOutput = false;
        if (!debug) {
            EXPECT_TRUE(summary.isEmpty());
            continue;
        }
        ASSERT_EQ(summary.size(), 1);
        // Compared up to the average time, which varies from run to run.
        EXPECT_TRUE(summary.first().startsWith(
            u"action=playback_summary shell_state_changes=5 statistics_rebuilds=5 statistics_build_avg_ms="_s))
            << summary.first().toStdString();
        EXPECT_TRUE(summary.first().contains(u" skin_resolve_max_ms=0.000"_s)) << "no skin lookup while playing";
    }
}

TEST(PreviewModelProbe, ASkinChangeRequestsTheIconsAgain)
{
    test::ScriptedPreviewSurface surface;
    PreviewSurface* surfaceSlot = &surface;
    PlaybackControl* noControl = nullptr;
    ShellNotifications shell;
    surface.skin = u"/skins/one"_s;
    PreviewModel model(&shell, &surfaceSlot, &noControl);
    // Kept for comparison: the address has to change with the skin, or a view holding the old
    // address would have no cause to load the icon again.
    const QString before = model.statistics().first().toMap().value(u"iconSource"_s).toString();
    QSignalSpy statistics(&model, &PreviewModel::statisticsChanged);
    surface.skin = u"/skins/two"_s;
    emit shell.previewSkinDirectoryChanged();
    EXPECT_EQ(statistics.count(), 1);
    EXPECT_EQ(model.skinDirectory(), u"/skins/two"_s);
    EXPECT_NE(model.statistics().first().toMap().value(u"iconSource"_s).toString(), before);

    // The slot itself is valid but holds no surface. The model then answers with defaults, such as
    // an aspect ratio of 1.0, and a write has no effect.
    PreviewSurface* none = nullptr;
    PreviewModel empty(&shell, &none, &noControl);
    EXPECT_DOUBLE_EQ(empty.canvasAspectRatio(), 1.0);
    EXPECT_EQ(empty.runtime(), nullptr);
    empty.setMuriCheckEnabled(true);
    EXPECT_FALSE(empty.muriCheckEnabled());
}
