#include "common/Logging.h"
#include "common/ResourceGauge.h"
#include "support/FirstNoteMarker.h"
#include "support/LogTail.h"
#include "support/ReferencePictures.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "timeline/NoteSkinPixmaps.h"
#include "timeline/TimelineChartIndex.h"
#include "timeline/TimelinePalette.h"
#include "timeline/TimelineQuickStateBridge.h"
#include "timeline/quick/TimelineQuickItem.h"
#include "timeline/quick/TimelinePresentationLeadMeter.h"
#include "timeline/quick/TimelineQuickNodes.h"
#include "timeline/quick/TimelineQuickTextureCache.h"
#include "core/chart/analysis/ValidationMarker.h"

#include "NodeWalk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vorlane_TimelinePlugin)

using namespace Qt::StringLiterals;
using namespace vorlane::timeline;
using vorlane::test::walkNodes;

namespace {

QString demoDifficulty(int level)
{
    QFile file(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const QString key = u"&inote_%1="_s.arg(level);
    const qsizetype start = text.indexOf(key);
    if (start < 0)
        return {};
    const qsizetype from = start + key.size();
    const qsizetype end = text.indexOf(u"\n&"_s, from);
    return text.mid(from, end < 0 ? -1 : end - from);
}

// A skin of plain shapes painted by the test: bright discs and bars.
void paintSkin(const QString& folder)
{
    const auto save = [&](const char* name, QSize size, QColor color) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(color);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        image.save(folder + u'/' + QLatin1StringView(name));
    };
    save("Tap.png", QSize(40, 40), QColor(255, 80, 80)); // any letter case
    save("hold.png", QSize(40, 40), QColor(255, 200, 80));
    save("star.png", QSize(40, 40), QColor(80, 160, 255));
    save("slide.png", QSize(20, 20), QColor(80, 160, 255));
    save("touch.png", QSize(20, 20), QColor(255, 255, 255));
}

// Plain theme colours so pixels can be told apart.
void publishTestTheme()
{
    TimelineThemeColors theme;
    theme[PaletteWindow] = QColor(10, 10, 10);
    theme[PaletteHeader] = QColor(20, 20, 20);
    theme[PaletteSidebar] = QColor(30, 30, 30);
    theme[PaletteBase] = QColor(0, 0, 0);
    theme[PaletteBorder] = QColor(60, 60, 60);
    theme[PaletteAxis] = QColor(70, 70, 70);
    theme[PaletteGridMajor] = QColor(200, 0, 200);
    theme[PaletteGridSubdivision] = QColor(0, 120, 0);
    theme[PaletteGridMinor] = QColor(0, 0, 120);
    theme[PaletteLaneEven] = QColor(0, 0, 0);
    theme[PaletteLaneOdd] = QColor(0, 0, 0);
    theme[PaletteLabel] = QColor(220, 220, 220);
    theme[PaletteTextSecondary] = QColor(220, 220, 220);
    theme[PaletteWaveStroke] = QColor(0, 255, 0);
    publishTimelineThemePalette(theme);
}

// The item loaded from QML into a real window, bound to a bridge fed by an
// index of the demo chart.
class TimelineQuickItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        publishTestTheme();
        ASSERT_TRUE(skin.isValid());
        paintSkin(skin.path());
        bridge.setSkinDirectory(skin.path());
        index.update(demoDifficulty(2), vorlane::simai::SimaiTimingMetadata(), 0.0);
        bridge.setTimelineSnapshot(index.snapshot());
        bridge.applyZoomScale(1.0);

        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Vorlane.Timeline\nTimelineQuickItem { width: 800; height: 300 }\n",
            QUrl(u"qrc:/test/Timeline.qml"_s));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        item = qobject_cast<TimelineQuickItem*>(root.get());
        ASSERT_NE(item, nullptr);
        window.resize(800, 300);
        window.setColor(Qt::black);
        root->setParentItem(window.contentItem());
        item->setStateBridge(&bridge);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->ready(); }, 5000));
    }

    QImage frame()
    {
        item->update();
        return window.grabWindow();
    }

    QTemporaryDir skin;
    TimelineChartIndex index;
    TimelineQuickStateBridge bridge;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    TimelineQuickItem* item = nullptr;
};

TEST(TimelineQuickModuleTest, TheModuleDirectoryNamesTheStaticPlugin)
{
    QFile qmldir(u":/qt/qml/Vorlane/Timeline/qmldir"_s);
    ASSERT_TRUE(qmldir.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(qmldir.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Qt 6.4 writes "depends" before "prefer"; the set is what counts.
    lines.sort();
    QStringList expected { u"module Vorlane.Timeline"_s, u"linktarget vorlane_timeline_quickplugin"_s,
        u"optional plugin vorlane_timeline_quickplugin"_s, u"classname Vorlane_TimelinePlugin"_s,
        u"typeinfo vorlane_timeline_quick.qmltypes"_s, u"prefer :/qt/qml/Vorlane/Timeline/"_s, u"depends QtQuick"_s };
    expected.sort();
    EXPECT_EQ(lines, expected);
}

// The module's static plugin: one instance that answers to its class name,
// with the metadata the engine looks the module up by.
TEST(TimelineQuickModuleTest, TheStaticPluginIsOneInstanceNamedAfterItsClass)
{
    const QList<QStaticPlugin> plugins = QPluginLoader::staticPlugins();
    const auto found = std::find_if(plugins.cbegin(), plugins.cend(), [](const QStaticPlugin& plugin) {
        return plugin.metaData().value(u"className"_s).toString() == u"Vorlane_TimelinePlugin"_s;
    });
    ASSERT_NE(found, plugins.cend());
    const QJsonObject metaData = found->metaData();
    EXPECT_EQ(metaData.value(u"IID"_s).toString(), u"org.qt-project.Qt.QQmlEngineExtensionInterface"_s);
    EXPECT_EQ(metaData.value(u"uri"_s).toArray(),
        QJsonArray { u"Vorlane.Timeline"_s });
    QObject* instance = found->instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(found->instance(), instance) << "one instance for the process";
    EXPECT_EQ(instance->qt_metacast("Vorlane_TimelinePlugin"), instance);
    EXPECT_NE(qobject_cast<QQmlEngineExtensionPlugin*>(instance), nullptr);
}

TEST_F(TimelineQuickItemTest, TheFrameShowsTheChartsNotesWhereTheSceneHasThem)
{
    EXPECT_EQ(item->timelineTop(), 36);
    EXPECT_EQ(item->noteViewportRect(), QRectF(32, 36, 768, 264));
    EXPECT_EQ(item->minimumViewportHeight(), 81);
    const TimelineSceneState scene = item->currentSceneState();
    ASSERT_FALSE(scene.notes.isEmpty());
    ASSERT_FALSE(scene.gridLines.isEmpty());
    const QImage image = frame();
    if (qEnvironmentVariableIsSet("VORLANE_TIMELINE_TEST_FRAME"))
        image.save(qEnvironmentVariable("VORLANE_TIMELINE_TEST_FRAME"));
    const double ratio = window.effectiveDevicePixelRatio();

    // The first note of lane 1 at second 0: the skin picture at its centre is not the black lane.
    const SceneSprite* first = nullptr;
    for (const SceneSprite& sprite : scene.notes)
        if (first == nullptr || sprite.center.x() < first->center.x())
            first = &sprite;
    ASSERT_NE(first, nullptr);
    const QPointF at(first->center.x() - scene.scrollX, first->center.y());
    ASSERT_GT(at.x(), 32);
    const QColor note = image.pixelColor((at * ratio).toPoint());
    EXPECT_GT(note.red() + note.green() + note.blue(), 60) << "note at " << at.x() << ',' << at.y();

    // Measure lines (magenta) where the scene has them, low in the lanes where no note sits;
    // the one under the cursor and playhead at second 0 is covered by them.
    const double cursorX = scene.cursorLine.x1 - scene.scrollX;
    int measures = 0;
    int seen = 0;
    for (const SceneLine& line : scene.gridLines) {
        const double x = line.x1 - scene.scrollX;
        if (line.width != 1.5 || x < 40 || x > 790 || std::abs(x - cursorX) < 4)
            continue;
        ++measures;
        bool found = false;
        for (int dx = -1; dx <= 1 && !found; ++dx) {
            const QColor c = image.pixelColor(QPoint(int((x + dx) * ratio), int(290 * ratio)));
            found = c.red() > 100 && c.blue() > 100 && c.green() < 80;
        }
        seen += found ? 1 : 0;
    }
    EXPECT_GT(measures, 0);
    EXPECT_EQ(seen, measures);

    // The header strip.
    EXPECT_EQ(image.pixelColor(QPoint(int(5 * ratio), int(5 * ratio))), QColor(20, 20, 20));
}

TEST_F(TimelineQuickItemTest, ScrollingInsideABucketRebuildsNothingAndEachCrossingOnce)
{
    frame();
    const quint64 scenes = item->rebuildCount();
    const quint64 layers = item->layerRebuildCount();
    bridge.setHorizontalScrollValue(10.0);
    frame();
    bridge.setHorizontalScrollValue(700.0);
    frame();
    EXPECT_EQ(item->rebuildCount(), scenes) << "still the first bucket";
    EXPECT_EQ(item->layerRebuildCount(), layers);

    bridge.setHorizontalScrollValue(850.0);
    frame();
    EXPECT_EQ(item->rebuildCount(), scenes + 1);
    const quint64 crossed = item->layerRebuildCount();
    // Another bucket raises the grid, wave, header and notes revisions: every
    // layer draws one of them, the fixed backgrounds included.
    EXPECT_EQ(crossed, layers + 6);

    // A revision raised and a bucket left in one frame still rebuild.
    bridge.setEntrySecond(1.0);
    bridge.setHorizontalScrollValue(100.0);
    frame();
    EXPECT_GT(item->layerRebuildCount(), crossed);

    // The playhead moves without any rebuild.
    const quint64 before = item->layerRebuildCount();
    const quint64 scenesBefore = item->rebuildCount();
    bridge.setPlayheadSecond(2.0, false);
    frame();
    EXPECT_EQ(item->rebuildCount(), scenesBefore);
    EXPECT_EQ(item->layerRebuildCount(), before);
}

TEST_F(TimelineQuickItemTest, AThemeChangeRebuildsEveryLayerOnceAndFlushesOnce)
{
    // Told through refreshTheme, or only seen in the published palette's hash.
    for (const bool told : { true, false }) {
        SCOPED_TRACE(told ? "refreshTheme" : "palette only");
        frame();
        const quint64 layers = item->layerRebuildCount();
        const quint64 flushes = item->textureFlushCount();
        TimelineThemeColors theme = timelineThemePalette();
        const QColor measure = told ? QColor(0, 200, 200) : QColor(200, 200, 0);
        theme[PaletteGridMajor] = measure;
        publishTimelineThemePalette(theme);
        if (told)
            item->refreshTheme();
        const QImage image = frame();
        EXPECT_EQ(item->layerRebuildCount(), layers + 6);
        EXPECT_EQ(item->textureFlushCount(), flushes + 1);
        frame();
        EXPECT_EQ(item->layerRebuildCount(), layers + 6) << "once";
        EXPECT_EQ(item->textureFlushCount(), flushes + 1);
        // The measure lines take the new colour.
        const TimelineSceneState scene = item->currentSceneState();
        const double ratio = window.effectiveDevicePixelRatio();
        int recoloured = 0;
        for (const SceneLine& line : scene.gridLines) {
            const double x = line.x1 - scene.scrollX;
            if (line.width != 1.5 || x < 40 || x > 790)
                continue;
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c = image.pixelColor(QPoint(int((x + dx) * ratio), int(290 * ratio)));
                const auto near = [](int got, int want) { return want == 0 ? got < 80 : got > 100; };
                if (near(c.red(), measure.red()) && near(c.green(), measure.green()) && near(c.blue(), measure.blue())) {
                    ++recoloured;
                    break;
                }
            }
        }
        EXPECT_GT(recoloured, 0);
    }
}

TEST_F(TimelineQuickItemTest, DiagnosticsLinesAppearOnlyWithTheirSwitches)
{
    using vorlane::logging::LogSwitches;
    struct RuntimeChannel {
        explicit RuntimeChannel(bool on) { LogSwitches::runtimeDebugOutput.store(on); }
        ~RuntimeChannel() { LogSwitches::runtimeDebugOutput.store(false); }
    };
    const auto scrollAndDraw = [&](double scroll) {
        bridge.setHorizontalScrollValue(scroll);
        frame();
    };
    {
        // Channel off: nothing, even with a baseline and the hot-path switch.
        RuntimeChannel off(false);
        vorlane::test::ScopedEnv hot("VORLANE_TIMELINE_HOTPATH_DIAG", QByteArray("on"));
        vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
        vorlane::diag::setPlaybackResourceBaseline(1 << 20, 41);
        scrollAndDraw(20.0);
        scrollAndDraw(30.0);
        EXPECT_TRUE(log.lines(u"[runtime/timeline/"_s).isEmpty());
    }
    RuntimeChannel on(true);
    {
        // Channel on, hot-path switch off: the leak gauge of the published baseline, no transform lines.
        vorlane::test::ScopedEnv hot("VORLANE_TIMELINE_HOTPATH_DIAG", std::nullopt);
        vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
        scrollAndDraw(40.0);
        const QStringList gauge = log.lines(u"[runtime/timeline/leak_gauge] "_s);
        ASSERT_FALSE(gauge.isEmpty());
        EXPECT_TRUE(gauge.last().contains(u"txn=41 "_s)) << gauge.last().toStdString();
        EXPECT_TRUE(gauge.last().contains(u" layer_nodes="_s));
        EXPECT_TRUE(log.lines(u"action=content_transform_update"_s).isEmpty());
    }
    {
        vorlane::test::ScopedEnv hot("VORLANE_TIMELINE_HOTPATH_DIAG", QByteArray("yes"));
        vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
        scrollAndDraw(50.0);
        const QStringList moves = log.lines(u"action=content_transform_update"_s);
        ASSERT_EQ(moves.size(), 1);
        EXPECT_TRUE(moves.first().startsWith(u"action=content_transform_update scroll=50.000 max_scroll="_s));
    }
    {
        // The render map needs its switch and the audio channel too.
        vorlane::test::ScopedEnv map("VORLANE_PREVIEW_WAVEFORM_ALIGNMENT_DIAG", QByteArray("1"));
        vorlane::test::LogTail log(vorlane::logging::LogChannel::Runtime);
        scrollAndDraw(60.0);
        EXPECT_TRUE(log.lines(u"[runtime/timeline/render_map]"_s).isEmpty()) << "audio channel off";
        LogSwitches::audioDebugOutput.store(true);
        scrollAndDraw(70.0);
        LogSwitches::audioDebugOutput.store(false);
        const QStringList lines = log.lines(u"[runtime/timeline/render_map] "_s);
        ASSERT_GE(lines.size(), 4);
        EXPECT_TRUE(lines[0].contains(u"action=state rebuild_count="_s));
        EXPECT_TRUE(lines[1].contains(u"action=sample name=playhead "_s));
    }
}

TEST_F(TimelineQuickItemTest, ThePlayheadLineIsDrawnAtTheBridgesSecond)
{
    bridge.setPlayheadSecond(3.0, true);
    const TimelineSceneState scene = item->currentSceneState();
    ASSERT_TRUE(scene.playheadLine.visible);
    const double x = scene.playheadLine.x1 - scene.scrollX;
    const QImage image = frame();
    const double ratio = window.effectiveDevicePixelRatio();
    int best = -1;
    for (int px = int((x - 3) * ratio); px <= int((x + 3) * ratio); ++px) {
        const QColor c = image.pixelColor(QPoint(px, int(290 * ratio)));
        if (c.red() > 200 && c.green() > 150 && c.blue() < 80) {
            best = px;
            break;
        }
    }
    ASSERT_GE(best, 0);
    EXPECT_LE(std::abs(best / ratio - x), 1.5);
}

TEST_F(TimelineQuickItemTest, InputScrollsZoomsAndNavigates)
{
    QSignalSpy header(item, &TimelineQuickItem::headerNavigateRequested);
    QSignalSpy started(item, &TimelineQuickItem::timelineDragStarted);
    QSignalSpy finished(item, &TimelineQuickItem::timelineDragFinished);
    QSignalSpy wheelNavigate(item, &TimelineQuickItem::timelineWheelNavigateRequested);

    // A header click navigates to the clicked second.
    const TimelineSceneState scene = item->currentSceneState();
    const double clickedSecond = viewXToSecond(scene, 500);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(500, 10));
    ASSERT_EQ(header.count(), 1);
    EXPECT_NEAR(header.at(0).at(0).toDouble(), clickedSecond, 1e-6);

    // The lane-number column does nothing.
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 100));
    EXPECT_EQ(header.count(), 1);
    EXPECT_EQ(started.count(), 0);

    // Dragging 30 px to the right from scroll 100 scrolls to 70.
    bridge.setHorizontalScrollValue(100.0);
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(400, 150));
    QTest::mouseMove(&window, QPoint(415, 150));
    QTest::mouseMove(&window, QPoint(430, 150));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(430, 150));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_DOUBLE_EQ(bridge.horizontalScrollValue(), 70.0);
    EXPECT_FALSE(bridge.playheadSuspended());

    const struct {
        const char* name;
        QPoint angle;
        QPoint pixel;
        Qt::KeyboardModifiers modifiers;
        double zoom;
        double scroll;
    } wheels[] = {
        { "ctrl 240 zooms two in", { 0, 240 }, {}, Qt::ControlModifier, 2.0, -1 },
        { "ctrl -60 zooms one out", { 0, -60 }, {}, Qt::ControlModifier, 1.5, -1 },
        { "plain wheel scrolls by half the angle", { 0, 240 }, {}, Qt::NoModifier, 1.5, -120 },
        { "pixel delta scrolls exactly", { 0, 0 }, { 0, 7 }, Qt::NoModifier, 1.5, -7 },
    };
    for (const auto& w : wheels) {
        SCOPED_TRACE(w.name);
        bridge.setHorizontalScrollValue(1000.0);
        const double before = bridge.horizontalScrollValue();
        QWheelEvent event(QPointF(400, 150), window.mapToGlobal(QPointF(400, 150)), w.pixel, w.angle, Qt::NoButton,
            w.modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&window, &event);
        EXPECT_DOUBLE_EQ(bridge.zoomScale(), w.zoom);
        if (w.scroll != -1) {
            EXPECT_DOUBLE_EQ(bridge.horizontalScrollValue() - before, w.scroll);
        }
    }
    EXPECT_EQ(wheelNavigate.count(), 2) << "follow progress is on";
}

TEST_F(TimelineQuickItemTest, HeldArrowKeysScrollAtTheZoomsSpeed)
{
    bridge.applyZoomScale(0.5);
    bridge.setHorizontalScrollValue(0.0);
    item->forceActiveFocus();
    QTest::keyPress(&window, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.horizontalScrollValue() > 20.0; }, 5000));
    QTest::keyRelease(&window, Qt::Key_Right);
    const double stopped = bridge.horizontalScrollValue();
    QTest::qWait(80);
    EXPECT_DOUBLE_EQ(bridge.horizontalScrollValue(), stopped) << "the release stops the scrolling";
}

// At zoom 2 a held arrow speeds up from one chart second per second towards
// four; the keyboard's auto-repeat, an auto-repeated release and press every
// 30 ms, neither starts the speed again nor stops the scrolling.
TEST_F(TimelineQuickItemTest, AHeldArrowSpeedsUpAndItsAutoRepeatKeepsTheSpeed)
{
    bridge.applyZoomScale(2.0);
    bridge.setHorizontalScrollValue(0.0);
    item->forceActiveFocus();
    const double pps = item->currentSceneState().pps;
    ASSERT_DOUBLE_EQ(pps, 240.0);
    const auto send = [&](QEvent::Type type, bool autoRepeat) {
        QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&window, &event);
    };
    struct Sample {
        qint64 ms;
        double scroll;
    };
    QList<Sample> samples;
    QElapsedTimer held;
    send(QEvent::KeyPress, false);
    held.start();
    // Until a sample stands at the end of the last window, however late the
    // loop comes round on a busy machine.
    for (qint64 repeat = 30; samples.isEmpty() || samples.constLast().ms < 2000;) {
        QTest::qWait(5);
        if (held.elapsed() >= repeat) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
            repeat += 30;
        }
        samples.append({ held.elapsed(), bridge.horizontalScrollValue() });
    }
    send(QEvent::KeyRelease, false);
    // Chart seconds per second over [from, to] ms of holding.
    const auto speed = [&](qint64 from, qint64 to) {
        const auto at = [&](qint64 ms) {
            return std::find_if(samples.cbegin(), samples.cend(), [&](const Sample& s) { return s.ms >= ms; });
        };
        const auto a = at(from);
        const auto b = at(to);
        if (a == samples.cend() || b == samples.cend() || b->ms <= a->ms)
            return 0.0;
        return (b->scroll - a->scroll) / pps / (double(b->ms - a->ms) / 1000.0);
    };
    const double early = speed(0, 800);
    const double late = speed(1200, 2000);
    // Held t seconds the speed is 1 + t: 1.4 on average over the first 0.8 s, 2.6 over the last.
    EXPECT_GT(early, 0.0);
    EXPECT_GT(late, 1.4 * early) << "early " << early << ", late " << late;
    EXPECT_LT(late, 4.0 * 1.1) << "never above twice the zoom";
}

// The playhead line stands at its second's content x whatever the cursor and
// the scroll; a drag of the lanes takes it away and draws the centre line at
// half the width instead, and the release brings it back.
TEST_F(TimelineQuickItemTest, ThePlayheadLineStandsAtItsSecondAndADragShowsTheCentreLineInstead)
{
    const double ratio = window.effectiveDevicePixelRatio();
    // The column of playhead colour within 3 px of view x `x`, low in the lanes; -1 when none.
    const auto drawnNear = [&](const QImage& image, double x) {
        for (int px = int(std::floor((x - 3) * ratio)); px <= int(std::ceil((x + 3) * ratio)); ++px) {
            const QColor c = image.pixelColor(QPoint(px, int(290 * ratio)));
            if (c.red() > 200 && c.green() > 150 && c.blue() < 80)
                return px / ratio;
        }
        return -1.0;
    };
    const struct {
        double playhead;
        double cursor;
        double scroll;
    } cases[] = { { 3.0, 1.0, 0.0 }, { 5.25, 9.0, 400.0 }, { 12.6, 2.0, 1450.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playhead);
        bridge.setPlayheadSecond(c.playhead, false);
        bridge.setCursorSeconds(c.cursor, false);
        bridge.setHorizontalScrollValue(c.scroll);
        const TimelineSceneState scene = item->currentSceneState();
        ASSERT_DOUBLE_EQ(scene.scrollX, c.scroll);
        const double x = (c.playhead - scene.displayStart) * scene.pps + scene.timelineLeft + scene.leadingPad;
        ASSERT_TRUE(scene.playheadLine.visible);
        EXPECT_DOUBLE_EQ(scene.playheadLine.x1, x);
        EXPECT_DOUBLE_EQ(scene.playheadLine.x2, x);
        const double viewX = x - c.scroll;
        ASSERT_GT(viewX, 40.0);
        ASSERT_LT(viewX, 790.0);
        const double drawn = drawnNear(frame(), viewX);
        ASSERT_GE(drawn, 0.0) << "no playhead near view x " << viewX;
        EXPECT_LE(std::abs(drawn - viewX), 1.5) << drawn;
    }

    // The playhead at view x 600, the press at 400.
    bridge.setHorizontalScrollValue(400.0);
    const TimelineSceneState before = item->currentSceneState();
    const double playheadX = 600.0;
    bridge.setPlayheadSecond(viewXToSecond(before, playheadX), false);
    ASSERT_TRUE(item->followProgressEnabled());
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(400, 150));
    const TimelineSceneState dragging = item->currentSceneState();
    EXPECT_FALSE(dragging.playheadLine.visible);
    ASSERT_TRUE(dragging.centerLine.visible);
    EXPECT_DOUBLE_EQ(dragging.centerLine.x1, 400.0);
    EXPECT_DOUBLE_EQ(dragging.centerLine.x2, 400.0);
    EXPECT_DOUBLE_EQ(dragging.centerLine.y1, dragging.headerHeight);
    EXPECT_DOUBLE_EQ(dragging.centerLine.y2, dragging.headerHeight + dragging.laneAreaHeight);
    const QImage held = frame();
    EXPECT_GE(drawnNear(held, 400.0), 0.0) << "the centre line";
    EXPECT_LT(drawnNear(held, playheadX), 0.0) << "no playhead while dragging";

    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(400, 150));
    const TimelineSceneState released = item->currentSceneState();
    EXPECT_FALSE(released.centerLine.visible);
    ASSERT_TRUE(released.playheadLine.visible);
    EXPECT_NEAR(released.playheadLine.x1 - released.scrollX, playheadX, 1e-6);
    const QImage after = frame();
    EXPECT_LT(drawnNear(after, 400.0), 0.0) << "no centre line after the release";
    EXPECT_GE(drawnNear(after, playheadX), 0.0) << "the playhead is back";
}

// The edit cursor is drawn at its own second, apart from the playhead: a
// 2-unit line over the lanes and a triangle standing on the header's foot,
// which shrinks with the UI scale to 0.75 of its size at half scale and below.
TEST_F(TimelineQuickItemTest, TheCursorLineAndMarkStandAtTheCursorSecondApartFromThePlayhead)
{
    const TimelinePalette palette = timelinePalette();
    bridge.setPlayheadSecond(1.0, false);
    bridge.setCursorSeconds(2.0, false);
    // Item heights with UI scales 1, 0.75, 0.3 and 0.5.
    const struct {
        double height;
        double c;
    } sizes[] = { { 300, 1.0 }, { 171, 0.875 }, { 90, 0.75 }, { 126, 0.75 } };
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.height);
        root->setSize(QSizeF(800, size.height));
        const TimelineSceneState scene = item->currentSceneState();
        const auto contentX
            = [&](double second) { return (second - scene.displayStart) * scene.pps + scene.timelineLeft + scene.leadingPad; };
        const double x = contentX(2.0);
        const double top = scene.headerHeight;
        ASSERT_TRUE(scene.cursorLine.visible);
        EXPECT_DOUBLE_EQ(scene.cursorLine.x1, x);
        EXPECT_DOUBLE_EQ(scene.cursorLine.x2, x);
        EXPECT_DOUBLE_EQ(scene.cursorLine.y1, top);
        EXPECT_DOUBLE_EQ(scene.cursorLine.y2, size.height);
        EXPECT_DOUBLE_EQ(scene.cursorLine.width, 2.0);
        EXPECT_EQ(scene.cursorLine.color, palette[PaletteCursorLine]);
        ASSERT_TRUE(scene.cursorMark.visible);
        EXPECT_EQ(scene.cursorMark.apex, QPointF(x, top - size.c));
        EXPECT_EQ(scene.cursorMark.topLeft, QPointF(x - 6 * size.c, top - 9 * size.c));
        EXPECT_EQ(scene.cursorMark.topRight, QPointF(x + 6 * size.c, top - 9 * size.c));
        EXPECT_EQ(scene.cursorMark.color, palette[PaletteCursorMarker]);
        ASSERT_TRUE(scene.playheadLine.visible);
        EXPECT_DOUBLE_EQ(scene.playheadLine.x1, contentX(1.0));
        EXPECT_EQ(scene.playheadLine.color, palette[PalettePlayhead]);
    }

    // Over a header lower than the triangle, at half scale, its base stays on the top edge.
    TimelineSceneState low = item->currentSceneState();
    ASSERT_DOUBLE_EQ(low.scale, 0.5);
    low.headerHeight = 4;
    item->applyOverlayMarkers(low, bridge);
    const double x = low.cursorLine.x1;
    EXPECT_EQ(low.cursorMark.apex, QPointF(x, 4 - 0.75));
    EXPECT_EQ(low.cursorMark.topLeft, QPointF(x - 4.5, 0.0));
    EXPECT_EQ(low.cursorMark.topRight, QPointF(x + 4.5, 0.0));
    root->setSize(QSizeF(800, 300));
}

// While playback runs every animation tick hands the window meter's lead to
// the bridge and asks for the next frame; once it stops the lead is 0 and the
// frames stop coming.
TEST_F(TimelineQuickItemTest, WhilePlayingEachTickHandsTheMetersLeadOnAndAsksForAnotherFrame)
{
    TimelinePresentationLeadMeter* meter = item->presentationLeadMeter();
    ASSERT_NE(meter, nullptr);
    int ticks = 0;
    QObject context;
    QObject::connect(&bridge, &TimelineQuickStateBridge::renderCadenceTick, &context, [&] { ++ticks; });
    frame();
    QTest::qWait(50);
    const int idle = ticks;
    QTest::qWait(200);
    EXPECT_EQ(ticks, idle) << "no frames are asked for while nothing plays";

    bridge.setPlaybackActive(true);
    item->update();
    // The meter publishes from its third sample on; the frames keep coming without any update from here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= idle + 30 && bridge.presentationLead() > 0.0; },
        vorlane::test::loadScaledMs(10000)))
        << ticks - idle << " ticks, lead " << bridge.presentationLead();
    EXPECT_LT(bridge.presentationLead(), 1.0);
    // The bridge holds the lead of the last tick; the meter moves at most 0.3 ms a swap after it.
    EXPECT_NEAR(bridge.presentationLead(), meter->lead(), 0.001);

    bridge.setPlaybackActive(false);
    item->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return meter->lead() == 0.0; }, vorlane::test::loadScaledMs(5000)));
    QTest::qWait(50);
    const int stopped = ticks;
    QTest::qWait(300);
    EXPECT_LE(ticks - stopped, 1) << "the frames stop with the playback";
}

// Real X input from xdotool on this test's private screen, through the X
// server and Qt's xcb platform to the item, not events made up in-process.
bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(u"xdotool"_s, arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

TEST_F(TimelineQuickItemTest, RealPointerAndKeyEventsScrollZoomDragAndNavigate)
{
    if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
        GTEST_SKIP() << "xdotool is missing (scripts/setup.sh installs it)";
    window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString id = QString::number(window.winId());
    const auto pointAt = [&](int x, int y) {
        const bool done = xdotool({ u"mousemove"_s, u"--window"_s, id, QString::number(x), QString::number(y) });
        QTest::qWait(30); // let the motion arrive before the next step
        return done;
    };
    QSignalSpy header(item, &TimelineQuickItem::headerNavigateRequested);
    QSignalSpy finished(item, &TimelineQuickItem::timelineDragFinished);

    // The wheel scrolls; with Ctrl held it zooms one preset per notch.
    bridge.setHorizontalScrollValue(1000.0);
    ASSERT_TRUE(pointAt(400, 150));
    ASSERT_TRUE(xdotool({ u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"30"_s, u"5"_s }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bridge.horizontalScrollValue() > 1000.0; }, 5000));
    const double zoom = bridge.zoomScale();
    ASSERT_TRUE(xdotool({ u"keydown"_s, u"ctrl"_s, u"click"_s, u"4"_s, u"keyup"_s, u"ctrl"_s }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bridge.zoomScale() > zoom; }, 5000));

    // Dragging the lanes 60 px to the right scrolls back by 60.
    bridge.setHorizontalScrollValue(500.0);
    ASSERT_TRUE(pointAt(400, 150));
    ASSERT_TRUE(xdotool({ u"mousedown"_s, u"1"_s }));
    for (const int x : { 420, 440, 460 })
        ASSERT_TRUE(pointAt(x, 150));
    ASSERT_TRUE(xdotool({ u"mouseup"_s, u"1"_s }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
    EXPECT_DOUBLE_EQ(bridge.horizontalScrollValue(), 440.0);

    // A click in the header navigates to the second under it.
    const double second = viewXToSecond(item->currentSceneState(), 500);
    ASSERT_TRUE(pointAt(500, 10));
    ASSERT_TRUE(xdotool({ u"click"_s, u"1"_s }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return header.count() == 1; }, 5000));
    EXPECT_NEAR(header.at(0).at(0).toDouble(), second, 1e-6);

    // Holding Right scrolls forward until the key is let go.
    item->forceActiveFocus();
    const double before = bridge.horizontalScrollValue();
    ASSERT_TRUE(xdotool({ u"keydown"_s, u"Right"_s }));
    const bool moved = QTest::qWaitFor([&] { return bridge.horizontalScrollValue() > before + 20.0; }, 5000);
    ASSERT_TRUE(xdotool({ u"keyup"_s, u"Right"_s }));
    EXPECT_TRUE(moved);
    QTest::qWait(100);
    const double stopped = bridge.horizontalScrollValue();
    QTest::qWait(100);
    EXPECT_DOUBLE_EQ(bridge.horizontalScrollValue(), stopped) << "the release stops the scrolling";
}

TEST_F(TimelineQuickItemTest, HeaderLimitsAndToggles)
{
    QSignalSpy insets(item, &TimelineQuickItem::headerInsetsChanged);
    item->setHeaderLeftLimit(-5);
    EXPECT_EQ(item->headerLeftLimit(), 0);
    EXPECT_EQ(insets.count(), 0);
    item->setHeaderLeftLimit(40);
    item->setHeaderLeftLimit(40);
    EXPECT_EQ(insets.count(), 1);

    QSignalSpy changed(item, &TimelineQuickItem::followProgressEnabledChanged);
    QSignalSpy toggled(item, &TimelineQuickItem::followProgressToggled);
    item->setFollowProgressEnabled(true);
    EXPECT_EQ(changed.count() + toggled.count(), 0);
    item->setFollowProgressEnabled(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_FALSE(bridge.followProgressEnabled());

    item->setStateBridge(nullptr);
    EXPECT_DOUBLE_EQ(item->zoomScale(), 0.5);
    item->cycleZoomPreset();
    EXPECT_DOUBLE_EQ(bridge.zoomScale(), 1.0) << "no bridge, no zoom";
}

// The zoom invokables step through the bridge's presets or take the preset
// nearest a scale, and keep the second under the item's centre where it was.
TEST_F(TimelineQuickItemTest, TheZoomInvokablesKeepTheSecondUnderTheCentre)
{
    QList<double> presets;
    for (const QVariant& value : bridge.zoomPresetValues())
        presets.append(value.toDouble());
    ASSERT_GE(presets.size(), 4);
    const qsizetype one = presets.indexOf(1.0);
    ASSERT_GE(one, 0);
    bridge.setHorizontalScrollValue(600.0);
    const auto centre = [&] { return viewXToSecond(item->currentSceneState(), item->width() * 0.5); };
    const double second = centre();
    ASSERT_GT(second, 1.0);

    QSignalSpy zoomed(item, &TimelineQuickItem::zoomScaleChanged);
    item->stepZoomPreset(0);
    EXPECT_DOUBLE_EQ(bridge.zoomScale(), 1.0);
    EXPECT_EQ(zoomed.count(), 0);
    const struct {
        const char* name;
        std::function<void()> call;
        double zoom;
    } steps[] = {
        { "two presets up", [&] { item->stepZoomPreset(2); }, presets.value(std::min(one + 2, presets.size() - 1)) },
        { "far down stops at the first", [&] { item->stepZoomPreset(-100); }, presets.first() },
        { "far up stops at the last", [&] { item->stepZoomPreset(100); }, presets.last() },
        { "a scale takes the nearest preset", [&] { item->setZoomScale(0.97); }, 1.0 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.call();
        EXPECT_DOUBLE_EQ(bridge.zoomScale(), step.zoom);
        EXPECT_DOUBLE_EQ(item->zoomScale(), step.zoom);
        EXPECT_NEAR(centre(), second, 0.01);
    }
    EXPECT_EQ(zoomed.count(), 4);
    item->setStateBridge(nullptr);
    item->stepZoomPreset(1);
    item->setZoomScale(presets.last());
    EXPECT_DOUBLE_EQ(bridge.zoomScale(), 1.0) << "no bridge, no zoom";
}

// The item keeps its cached scene for a flag the drawing ignores, folds a
// size below a pixel to one, and keeps the last frame when its bridge goes.
TEST_F(TimelineQuickItemTest, ABridgeGoneOrASizeBelowAPixelLeavesTheLastFrame)
{
    frame();
    const quint64 scenes = item->rebuildCount();
    item->setViewportLockEnabled(true);
    frame();
    EXPECT_EQ(item->rebuildCount(), scenes) << "the viewport lock does not invalidate the scene";
    item->setFollowPreviewEnabled(!item->followPreviewEnabled());
    frame();
    EXPECT_EQ(item->rebuildCount(), scenes + 1) << "follow preview is part of the scene input";

    root->setSize(QSizeF(0.4, 0.4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bridge.viewportSize() == QSize(1, 1); }, 5000))
        << bridge.viewportSize().width() << "x" << bridge.viewportSize().height();
    root->setSize(QSizeF(800, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge.viewportSize() == QSize(800, 300); }, 5000));

    auto other = std::make_unique<TimelineQuickStateBridge>();
    other->setSkinDirectory(skin.path());
    other->setTimelineSnapshot(index.snapshot());
    item->setStateBridge(other.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->ready(); }, 5000));
    const QImage shown = frame();
    QSignalSpy readiness(item, &TimelineQuickItem::readyChanged);
    other.reset();
    const QImage kept = frame();
    EXPECT_FALSE(item->ready());
    EXPECT_EQ(readiness.count(), 1);
    EXPECT_EQ(kept, shown) << "the last frame stays on screen";
    frame();
    EXPECT_EQ(readiness.count(), 1);
}

// Two bridges fed alike count the same revisions whatever chart they hold:
// binding the second one still redraws every layer with its own chart.
TEST_F(TimelineQuickItemTest, AnotherBridgeWithEqualRevisionsRedrawsEveryLayer)
{
    TimelineChartIndex otherIndex;
    otherIndex.update(demoDifficulty(4), vorlane::simai::SimaiTimingMetadata(), 0.0);
    const auto fed = [&](const TimelineRenderState& chart) {
        auto fresh = std::make_unique<TimelineQuickStateBridge>();
        fresh->setSkinDirectory(skin.path());
        fresh->setTimelineSnapshot(chart);
        fresh->applyZoomScale(1.0);
        return fresh;
    };
    const auto first = fed(index.snapshot());
    const auto second = fed(otherIndex.snapshot());
    item->setStateBridge(first.get());
    frame();
    const int firstNotes = int(item->currentSceneState().notes.size());
    const quint64 layers = item->layerRebuildCount();
    item->setStateBridge(second.get());
    ASSERT_EQ(first->revisions(), second->revisions());
    frame();
    EXPECT_EQ(item->layerRebuildCount(), layers + 6);
    EXPECT_NE(int(item->currentSceneState().notes.size()), firstNotes) << "the other chart's notes";
    item->setStateBridge(&bridge);
}

// Clicks at the ends of the content clamp to them, Ctrl+click navigates
// without dragging, a press only recentres a playhead more than half a pixel
// off the centre, and a marker's tooltip follows the hovering pointer.
TEST_F(TimelineQuickItemTest, ClicksPressesAndHoverAtTheirLimits)
{
    QSignalSpy header(item, &TimelineQuickItem::headerNavigateRequested);
    QSignalSpy started(item, &TimelineQuickItem::timelineDragStarted);
    QSignalSpy centre(item, &TimelineQuickItem::centerNavigateRequested);

    bridge.setHorizontalScrollValue(0.0);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    ASSERT_EQ(header.count(), 1);
    EXPECT_EQ(header.at(0).at(0).toDouble(), 0.0) << "left of the display start";
    bridge.setHorizontalScrollValue(1e9);
    const double end = item->currentSceneState().duration;
    ASSERT_GT(end, 0.0);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(790, 10));
    ASSERT_EQ(header.count(), 2);
    EXPECT_DOUBLE_EQ(header.at(1).at(0).toDouble(), end) << "right of the content end";

    bridge.setHorizontalScrollValue(500.0);
    const double clicked = viewXToSecond(item->currentSceneState(), 300);
    QTest::mouseClick(&window, Qt::LeftButton, Qt::ControlModifier, QPoint(300, 150));
    ASSERT_EQ(header.count(), 3);
    EXPECT_NEAR(header.at(2).at(0).toDouble(), clicked, 1e-6);
    EXPECT_EQ(started.count(), 0) << "Ctrl+click starts no drag";

    // The playhead half a pixel or less from the centre second, then 0.6 px off.
    const TimelineSceneState scene = item->currentSceneState();
    const double middle = viewXToSecond(scene, 400);
    for (const double offsetPx : { 0.4, 0.6 }) {
        bridge.setPlayheadSecond(middle + offsetPx / scene.pps, false);
        const qsizetype before = centre.count();
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(400, 150));
        EXPECT_EQ(centre.count() - before, offsetPx > 0.5 ? 1 : 0) << offsetPx;
    }

    // A marker on the chart's first note.
    const std::optional<vorlane::runtime::ValidationMarker> marker
        = vorlane::test::firstNoteMarker(index.snapshot(), 3);
    ASSERT_TRUE(marker);
    bridge.setValidationMarkers({ *marker });
    bridge.setHorizontalScrollValue(0.0);
    bridge.centerViewOnSecond(marker->time);
    frame();
    const TimelineSceneState marked = item->currentSceneState();
    ASSERT_FALSE(marked.muri.isEmpty());
    const QRectF dot = marked.muri.constFirst().rect.translated(-marked.scrollX, 0);
    QSignalSpy tooltip(item, &TimelineQuickItem::hoverTooltipChanged);
    const auto hover = [&](QEvent::Type type, QPointF at) {
        QHoverEvent event(type, at, item->mapToGlobal(at), at);
        QCoreApplication::sendEvent(item, &event);
    };
    hover(QEvent::HoverMove, dot.center());
    ASSERT_EQ(tooltip.count(), 1);
    EXPECT_FALSE(item->hoverTooltipText().isEmpty());
    EXPECT_EQ(item->hoverTooltipPosition(), dot.center());
    const QPointF inside = dot.center() + QPointF(0.5, 0.5);
    hover(QEvent::HoverMove, inside);
    EXPECT_EQ(tooltip.count(), 2) << "a move within the marker tells the new position";
    EXPECT_EQ(item->hoverTooltipPosition(), inside);
    hover(QEvent::HoverLeave, inside);
    EXPECT_EQ(tooltip.count(), 3);
    EXPECT_TRUE(item->hoverTooltipText().isEmpty());
}

// The item with its paint pass opened up: a test can work on the
// tree's texture cache before the next pass, and the tree it returned stays readable.
class ProbedTimelineItem : public TimelineQuickItem {
public:
    std::function<void(TimelineQuickTextureCache&)> beforeNextPass;
    QSGNode* tree = nullptr;
    qint64 texturesAfterPass = -1;

    // How many content builds the root in each layer slot has made.
    std::array<quint64, SlotCount> rootBuilds() const
    {
        std::array<quint64, SlotCount> builds {};
        for (int slot = 0; slot < SlotCount && tree != nullptr; ++slot) {
            QSGNode* holder = tree->childAtIndex(slot);
            const auto* root = holder ? dynamic_cast<const TimelineQuickLayerRootNode*>(holder->firstChild()) : nullptr;
            builds[size_t(slot)] = root ? root->builds : 0;
        }
        return builds;
    }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override
    {
        if (beforeNextPass && old != nullptr) {
            beforeNextPass(*textureCacheOf(old));
            beforeNextPass = nullptr;
        }
        tree = TimelineQuickItem::updatePaintNode(old, data);
        textureCacheOf(tree)->collectStats(&texturesAfterPass, nullptr, nullptr, nullptr);
        return tree;
    }
};

// Texture pixels per logical pixel of every whole-picture quad below `node`
// (a turned picture's texture holds its bounding box in whole pixels).
QList<double> spriteTextureRatios(QSGNode* node)
{
    QList<double> ratios;
    walkNodes(node, [&](QSGNode* n) {
        if (n->type() != QSGNode::GeometryNodeType)
            return;
        auto* geometryNode = static_cast<QSGGeometryNode*>(n);
        const auto* material = dynamic_cast<const QSGTextureMaterial*>(geometryNode->material());
        const QSGGeometry* g = geometryNode->geometry();
        if (material == nullptr || material->texture() == nullptr
            || g->sizeOfVertex() != int(sizeof(QSGGeometry::TexturedPoint2D)))
            return;
        const auto* v = g->vertexDataAsTexturedPoint2D();
        for (int q = 0; q + 5 < g->vertexCount(); q += 6) {
            if (v[q].tx != 0.0f || v[q].ty != 0.0f || v[q + 5].tx != 1.0f || v[q + 5].ty != 1.0f)
                continue;
            const double width = v[q + 5].x - v[q].x;
            if (width > 0.0)
                ratios.append(material->texture()->textureSize().width() / width);
        }
    });
    return ratios;
}

// The item drawn offscreen by a render control at a device pixel ratio the
// test changes between frames, as when the window moves to another screen.
class TimelineQuickRatioTest : public ::testing::Test {
protected:
    struct Timeline {
        explicit Timeline(qreal ratio)
            : scene(QSize(400, 200), ratio)
        {
        }
        vorlane::test::OffscreenQuickScene scene;
        TimelineQuickStateBridge bridge;
        ProbedTimelineItem* item = nullptr; // owned by the scene's content item
    };

    void SetUp() override
    {
        publishTestTheme();
        ASSERT_TRUE(skin.isValid());
        paintSkin(skin.path());
        ASSERT_NE(noteSkinImages(skin.path()), nullptr) << "decoded before the first frame";
        index.update(demoDifficulty(2), vorlane::simai::SimaiTimingMetadata(), 0.0);
    }

    std::unique_ptr<Timeline> makeTimeline(qreal ratio)
    {
        auto timeline = std::make_unique<Timeline>(ratio);
        if (!timeline->scene.isReady()) {
            ADD_FAILURE() << timeline->scene.error().toStdString();
            return nullptr;
        }
        timeline->scene.window()->setColor(Qt::black);
        timeline->bridge.setSkinDirectory(skin.path());
        timeline->bridge.setTimelineSnapshot(index.snapshot());
        timeline->bridge.applyZoomScale(1.0);
        timeline->item = new ProbedTimelineItem;
        timeline->item->setSize(QSizeF(400, 200));
        timeline->item->setParentItem(timeline->scene.contentItem());
        timeline->item->setStateBridge(&timeline->bridge);
        draw(*timeline);
        draw(*timeline);
        EXPECT_TRUE(timeline->item->ready());
        return timeline;
    }

    static QImage draw(Timeline& timeline)
    {
        timeline.item->update();
        const QImage image = timeline.scene.render();
        QCoreApplication::processEvents();
        return image;
    }

    // Scrolls into the next viewport-wide bucket and back: every layer builds
    // its kept root again, so a root made afresh later is told by its count.
    static void rebuildInPlace(Timeline& timeline)
    {
        const double scroll = timeline.bridge.horizontalScrollValue();
        timeline.bridge.setHorizontalScrollValue(scroll < 400.0 ? 400.0 : 0.0);
        draw(timeline);
        for (const quint64 builds : timeline.item->rootBuilds())
            ASSERT_GE(builds, 2u);
    }

    QTemporaryDir skin;
    TimelineChartIndex index;
};

// A new ratio drops the layers once and clears the textures once, and the
// next picture is the one an item made at that ratio draws, its notes'
// textures at the new ratio.
TEST_F(TimelineQuickRatioTest, ANewRatioDropsTheLayersAndTheTexturesOnce)
{
    const auto timeline = makeTimeline(1.0);
    ASSERT_TRUE(timeline);
    ProbedTimelineItem& item = *timeline->item;
    rebuildInPlace(*timeline);
    const QList<double> before = spriteTextureRatios(item.tree->childAtIndex(NotesSlot));
    ASSERT_FALSE(before.isEmpty());
    for (const double ratio : before)
        EXPECT_NEAR(ratio, 1.0, 0.15);
    const quint64 layers = item.layerRebuildCount();
    const quint64 flushes = item.textureFlushCount();

    ASSERT_TRUE(timeline->scene.setDevicePixelRatio(2.0));
    const QImage changed = draw(*timeline);
    EXPECT_EQ(item.layerRebuildCount(), layers + 6);
    EXPECT_EQ(item.textureFlushCount(), flushes + 1);
    for (const quint64 builds : item.rootBuilds())
        EXPECT_EQ(builds, 1u) << "every layer root made afresh";
    const QList<double> after = spriteTextureRatios(item.tree->childAtIndex(NotesSlot));
    ASSERT_EQ(after.size(), before.size());
    for (const double ratio : after)
        EXPECT_NEAR(ratio, 2.0, 0.15);

    draw(*timeline);
    EXPECT_EQ(item.layerRebuildCount(), layers + 6) << "once";
    EXPECT_EQ(item.textureFlushCount(), flushes + 1);

    const auto fresh = makeTimeline(2.0);
    ASSERT_TRUE(fresh);
    fresh->bridge.setHorizontalScrollValue(timeline->bridge.horizontalScrollValue());
    const QImage expected = draw(*fresh);
    ASSERT_EQ(changed.size(), expected.size());
    EXPECT_EQ(changed, expected) << "the same picture as an item made at ratio 2";
}

// A cache past 8192 textures or 64 MiB is flushed in the next pass, once,
// also when the ratio changes in that pass, and the layers start afresh.
TEST_F(TimelineQuickRatioTest, ACacheOverItsBudgetIsFlushedOncePerPass)
{
    const auto timeline = makeTimeline(1.0);
    ASSERT_TRUE(timeline);
    ProbedTimelineItem& item = *timeline->item;
    const QImage pixel = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return image;
    }();
    const struct {
        const char* name;
        int images;
        int side;
        bool newRatio;
    } cases[] = {
        { "past the texture count", 8193, 1, false },
        { "past the byte budget", 1, 4097, false },
        { "past the texture count as the ratio changes", 8193, 1, true },
        { "past the byte budget as the ratio changes", 1, 4097, true },
    };
    qreal ratio = 1.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuildInPlace(*timeline);
        const quint64 layers = item.layerRebuildCount();
        const quint64 flushes = item.textureFlushCount();
        qint64 filled = 0;
        item.beforeNextPass = [&](TimelineQuickTextureCache& cache) {
            QImage picture = c.side == 1 ? pixel : QImage(c.side, c.side, QImage::Format_ARGB32_Premultiplied);
            if (c.side != 1)
                picture.fill(Qt::transparent);
            for (int i = 0; i < c.images; ++i)
                cache.textureForImage(u"filler|%1"_s.arg(i), picture);
            EXPECT_TRUE(cache.isOverBudget());
            filled = cache.capacityStats().textureCount;
        };
        if (c.newRatio) {
            ratio = ratio == 1.0 ? 2.0 : 1.0;
            ASSERT_TRUE(timeline->scene.setDevicePixelRatio(ratio));
        }
        draw(*timeline);
        ASSERT_GT(filled, 0) << "the pass ran on the filled cache";
        EXPECT_EQ(item.textureFlushCount(), flushes + 1);
        EXPECT_EQ(item.layerRebuildCount(), layers + 6);
        for (const quint64 builds : item.rootBuilds())
            EXPECT_EQ(builds, 1u);
        EXPECT_GT(item.texturesAfterPass, 0) << "the layers made their textures again";
        EXPECT_LT(item.texturesAfterPass, filled - c.images + 1);
        draw(*timeline);
        EXPECT_EQ(item.textureFlushCount(), flushes + 1) << "one flush";
    }
}

TEST(TimelineHeldKeyTest, TheSpeedGrowsBySecondsUpToTwiceTheZoom)
{
    const struct {
        double zoom;
        double seconds;
        double speed;
    } cases[] = {
        { 2.0, 0.0, 1.0 }, { 2.0, 1.0, 2.0 }, { 2.0, 3.0, 4.0 }, { 2.0, 10.0, 4.0 }, { 3.0, 2.5, 3.5 },
        { 0.5, 0.016, 1.0 }, { 0.5, 3.0, 1.0 }, { 0.25, 3.0, 0.5 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(heldKeySpeedFactor(c.zoom, c.seconds), c.speed) << c.zoom << " " << c.seconds;
}

} // namespace
