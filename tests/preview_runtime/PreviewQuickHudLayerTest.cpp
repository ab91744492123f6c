/*
 * Checks which HUD texts are drawn, where and in what size, by reading the paint lines the HUD
 * layer writes to the runtime log rather than comparing pixels. Most tests build a frame state
 * with chartState, paint it straight into an image with paintAt, and look the lines up by tag
 * through LogReader. The others run a real QQuickView or QQuickWindow, where painting happens
 * later, so they wait until the expected line turns up in the log. A reader covers everything
 * logged after its creation, which is why each is made before the action it observes.
 */
#include "preview/quick_scene/PreviewQuickHudLayer.h"

#include "common/Logging.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QFile>
#include <QtQml/qqmlextensionplugin.h>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::preview::scene::PreviewFrameState;

// The QML plugin is linked statically, so it has to be imported by name here or the engine cannot
// find the module's types. The macro must stand outside any namespace.
Q_IMPORT_QML_PLUGIN(Vorlane_PreviewPlugin)

namespace {

const QString kMono = u"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"_s;

// The paint diagnostics are read once per process: switched on before any paint.
class PaintDiagnostics : public ::testing::Environment {
public:
    // GoogleTest runs this before the first test, hence before any paint and before the first
    // QQuickWindow. Both settings depend on that: the graphics API has to be chosen before a
    // window is created.
    void SetUp() override
    {
        qputenv("VORLANE_PREVIEW_HUD_PAINT_DIAG", "1");
        // The text checks read the paint lines; no GPU decides them.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Null);
    }
};
// Registered during static initialisation, so main needs no code for it. GoogleTest owns the
// object and deletes it; the pointer exists only to make the call happen.
const auto* const diagnostics = ::testing::AddGlobalTestEnvironment(new PaintDiagnostics);

// The runtime log written since the reader was made.
class LogReader {
public:
    // Remembers the length of the decoded log, counted in characters and not in bytes. text()
    // decodes the file from its beginning again, so the offset fits there too.
    LogReader() { m_start = read().size(); }
    // There is a start but no end: each call reads the file anew and also returns what was logged
    // since the last call. To keep the result of one paint, take byTag() or drawn() before the
    // next one.
    QString text() const { return read().mid(m_start); }

    struct Drawn {
        QString tag;
        QString text;
        int pixel = 0;
        QString shadow;
        double x = 0.0;
        double y = 0.0;
    };
    QList<Drawn> drawn() const
    {
        // The preview text may itself contain quotes, since its match ends only where a closing
        // quote is followed by the font family. The dot does not match a line end, so one match
        // cannot borrow values from the next log line.
        static const QRegularExpression line(
            uR"re(action=draw_text_before tag=(\S+) baseline=([-\d.]+),([-\d.]+) text_len=\d+ text_preview="(.*?)" )re"
            uR"re(font_family=".*?" font_point=\S+ font_pixel=(\d+) font_weight=\d+ shadow_offset=([\d.]+))re"_s);
        QList<Drawn> result;
        auto it = line.globalMatch(text());
        while (it.hasNext()) {
            const auto m = it.next();
            result.append({ m.captured(1), m.captured(4), m.captured(5).toInt(), m.captured(6), m.captured(2).toDouble(),
                m.captured(3).toDouble() });
        }
        return result;
    }
    QMap<QString, Drawn> byTag() const
    {
        // A tag drawn more than once keeps its last line. Looking up an absent tag with value()
        // gives an empty text and zeros, so a check such as "x is below 100" proves something only
        // beside a check of the text or of contains().
        QMap<QString, Drawn> map;
        for (const Drawn& d : drawn())
            map.insert(d.tag, d);
        return map;
    }

private:
    static QString read()
    {
        // The log is written asynchronously. Without the flush, lines of a paint that has just
        // ended could still be missing from the file.
        vorlane::logging::flushAsyncLog(5000);
        QFile file(vorlane::logging::channelLogPath(vorlane::logging::LogChannel::Runtime));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    qsizetype m_start = 0;
};

TimelineNoteMarker note(const char* kind, double time, bool isBreak = false)
{
    TimelineNoteMarker n;
    n.kind = QString::fromLatin1(kind);
    n.time = time;
    n.isBreak = isBreak;
    return n;
}

PreviewFrameState chartState(double playhead)
{
    PreviewFrameState state;
    // One fixed-width font in all five places keeps text widths, and so the layout, independent of
    // the fonts the application would choose.
    state.hudFontPaths = { kMono, kMono, kMono, kMono, kMono };
    state.showDebugInfo = true;
    state.showTimestamp = true;
    state.showObjectStatsHud = true;
    state.showChartInfoHud = true;
    state.chartTitle = u"Song"_s;
    state.chartArtist = u"Artist"_s;
    state.chartDifficulty = u"Master 13"_s;
    state.chartDesigner = u"Designer"_s;
    auto cache = std::make_shared<vorlane::preview::scene::PreviewProgressStatsCache>();
    // Two taps and a break at 1, 2 and 3 seconds. The tests rely on these times: at 1.5 exactly
    // one of three notes is judged.
    cache->build({ note("tap", 1.0), note("tap", 2.0), note("tap", 3.0, true) });
    state.progressStatsCache = cache;
    state.playheadSeconds = playhead;
    // The statistics are stored in the state for its current playhead, so cache and playhead must
    // be set first. Whoever changes the playhead later has to call this again.
    vorlane::preview::scene::refreshProgressStats(state);
    return state;
}

// Paints one frame synchronously and returns a reader that starts just before it. The default
// flags set all sixteen bits, so no layer is masked out.
LogReader paintAt(const PreviewFrameState& state, QSize canvas, int flags = 0xFFFF)
{
    LogReader log;
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A new cache for each call, so no layout can carry over from a state painted earlier.
    vorlane::preview::HudLayoutCache cache;
    PreviewQuickHudLayer::paintHudText(&painter, state, canvas, {}, { flags, Qt::white, QColor(0, 0, 0, 190) }, cache);
    return log;
}

TEST(PreviewQuickHudLayer, AWideCanvasShowsEveryGroupInTheLogicalSpace)
{
    const LogReader log = paintAt(chartState(1.5), QSize(1920, 1080));
    const auto tags = log.byTag();
    // Seven diagnostics lines, four of chart information, ten of statistics and the timestamp make
    // 22 tags for this state.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(tags.contains(u"debug.%1"_s.arg(i))) << i;
    EXPECT_FALSE(tags.contains(u"debug.7"_s)) << "no external stage media";
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(tags.contains(u"chart_info.line%1"_s.arg(i))) << i;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(tags.contains(u"object_stats.line%1"_s.arg(i))) << i;

    EXPECT_EQ(tags.value(u"timestamp"_s).text, u"00:01:500"_s);
    // Points become pixels by 96 / 72: 28 points are 37.3 and are drawn at 37, 14 points are 18.7
    // and give 19, 23 points are 30.7 and give 31.
    EXPECT_EQ(tags.value(u"timestamp"_s).pixel, 37) << "28 points at 96 dpi";
    EXPECT_EQ(tags.value(u"timestamp"_s).shadow, u"2.11"_s);
    EXPECT_EQ(tags.value(u"debug.0"_s).text, u"Renderer: CPU  API: Unknown"_s);
    EXPECT_EQ(tags.value(u"debug.1"_s).text, u"Device: Unknown"_s);
    EXPECT_EQ(tags.value(u"debug.6"_s).text, u"Pacing: fixed na  Disp: na"_s);
    EXPECT_EQ(tags.value(u"debug.0"_s).pixel, 19) << "14 points";
    EXPECT_EQ(tags.value(u"chart_info.line0"_s).text, u"Song"_s);
    EXPECT_EQ(tags.value(u"chart_info.line3"_s).text, u"Designer"_s);
    EXPECT_EQ(tags.value(u"chart_info.line0"_s).pixel, 37);
    EXPECT_EQ(tags.value(u"object_stats.line0"_s).text, u"FiNALE Rate:"_s);
    EXPECT_EQ(tags.value(u"object_stats.line0"_s).pixel, 31) << "23 points";
    EXPECT_GT(tags.value(u"chart_info.line0"_s).y, tags.value(u"debug.6"_s).y) << "below the diagnostics block";
    EXPECT_GT(tags.value(u"object_stats.line0"_s).x, 1920.0 / 2.0) << "right of the play circle";
    EXPECT_LT(tags.value(u"timestamp"_s).x, 100.0);
    EXPECT_GT(tags.value(u"timestamp"_s).y, 1000.0);
}

TEST(PreviewQuickHudLayer, StatisticsAndTimestampFollowThePlayhead)
{
    struct Case {
        double playhead;
        const char* timestamp;
        const char* finale;
        const char* deluxe;
        const char* taps;
        const char* breaks;
        const char* all;
    };
    // The rates are padded to three digits before the point. At 1.0 one tap of 500 out of 3500
    // gives 014.29 %; at 3.0 the break's 2600 brings it to 3600 / 3500, or 102.86 %. The last row
    // checks that the minutes carry over and the counts stay at their end values.
    const Case cases[] = {
        { 0.5, "00:00:500", "000.00 %", "000.0000 %", "TAP: 0/2", "BRK: 0/1", "ALL: 0/3" },
        { 1.0, "00:01:000", "014.29 %", "014.2857 %", "TAP: 1/2", "BRK: 0/1", "ALL: 1/3" },
        { 3.0, "00:03:000", "102.86 %", "101.0000 %", "TAP: 2/2", "BRK: 1/1", "ALL: 3/3" },
        { 65.25, "01:05:250", "102.86 %", "101.0000 %", "TAP: 2/2", "BRK: 1/1", "ALL: 3/3" },
    };
    for (const Case& c : cases) {
        const auto tags = paintAt(chartState(c.playhead), QSize(1920, 1080)).byTag();
        EXPECT_EQ(tags.value(u"timestamp"_s).text, QString::fromLatin1(c.timestamp)) << c.playhead;
        EXPECT_EQ(tags.value(u"object_stats.line1"_s).text, QString::fromLatin1(c.finale)) << c.playhead;
        EXPECT_EQ(tags.value(u"object_stats.line3"_s).text, QString::fromLatin1(c.deluxe)) << c.playhead;
        EXPECT_EQ(tags.value(u"object_stats.line4"_s).text, QString::fromLatin1(c.taps)) << c.playhead;
        EXPECT_EQ(tags.value(u"object_stats.line8"_s).text, QString::fromLatin1(c.breaks)) << c.playhead;
        EXPECT_EQ(tags.value(u"object_stats.line9"_s).text, QString::fromLatin1(c.all)) << c.playhead;
    }
    PreviewFrameState overridden = chartState(0.5);
    // The override of 2.0 wins over the playhead of 0.5 for the timestamp and for the counts. The
    // refresh that follows is needed because chartState stored the statistics for 0.5.
    overridden.hudPlayheadOverride = 2.0;
    vorlane::preview::scene::refreshProgressStats(overridden);
    const auto tags = paintAt(overridden, QSize(1920, 1080)).byTag();
    EXPECT_EQ(tags.value(u"timestamp"_s).text, u"00:02:000"_s) << "export's HUD time";
    EXPECT_EQ(tags.value(u"object_stats.line4"_s).text, u"TAP: 2/2"_s);
}

TEST(PreviewQuickHudLayer, NarrowCanvasesMasksAndSwitchesLeaveGroupsOut)
{
    const auto square = paintAt(chartState(1.5), QSize(1080, 1080)).byTag();
    EXPECT_TRUE(square.contains(u"timestamp"_s));
    EXPECT_TRUE(square.contains(u"debug.0"_s));
    EXPECT_FALSE(square.contains(u"chart_info.line0"_s)) << "no side groups on a square canvas";
    EXPECT_FALSE(square.contains(u"object_stats.line0"_s));

    // 0x7FFF clears only the highest of the sixteen bits, so that bit alone decides about the
    // text.
    EXPECT_TRUE(paintAt(chartState(1.5), QSize(1920, 1080), 0x7FFF).drawn().isEmpty()) << "the text layer is off";
    PreviewFrameState silent = chartState(1.5);
    silent.showDebugInfo = silent.showTimestamp = silent.showObjectStatsHud = silent.showChartInfoHud = false;
    // The reader itself is kept here, not just its tags, because the skip reason is a log line
    // without a drawn text.
    const LogReader log = paintAt(silent, QSize(1920, 1080));
    EXPECT_TRUE(log.drawn().isEmpty());
    EXPECT_TRUE(log.text().contains(u"action=overlay_skip reason=all_hud_disabled"_s));

    // External stage media adds five lines; a title too long for the room is elided.
    PreviewFrameState media = chartState(1.5);
    // With the media lines the diagnostics run from debug.0 to debug.11. The rate of 29.97 is
    // shown rounded to one decimal, as 30.0.
    media.stageBackgroundSource = 1;
    media.stageMediaType = 2;
    media.stageMediaDecoding = true;
    media.stageMediaFrameRate = 29.97;
    media.stageMediaDecoder = u"CPU (Software)"_s;
    media.chartTitle = QString(200, u'W');
    const auto withMedia = paintAt(media, QSize(1920, 1080)).byTag();
    EXPECT_EQ(withMedia.value(u"debug.7"_s).text, u"Media: external/video"_s);
    EXPECT_EQ(withMedia.value(u"debug.8"_s).text, u"Video: active @ 30.0 FPS  Delta: 0.000 s"_s);
    EXPECT_EQ(withMedia.value(u"debug.9"_s).text, u"Decode: CPU (Software)"_s);
    EXPECT_EQ(withMedia.value(u"debug.10"_s).text, u"Age: na ms  AvgInt: na  MaxInt: na"_s);
    EXPECT_EQ(withMedia.value(u"debug.11"_s).text, u"Stall: no  Count: 0  MediaT: 0.000 s"_s);
    // The ellipsis must be the last character and the text shorter than the 200 letters given, so
    // it was cut to the room and not merely marked.
    const QString title = withMedia.value(u"chart_info.line0"_s).text;
    ASSERT_FALSE(title.isEmpty()) << "the title has its line below the twelve diagnostics lines";
    EXPECT_TRUE(title.endsWith(QChar(0x2026))) << qPrintable(title);
    EXPECT_LT(title.size(), 200);
    EXPECT_EQ(withMedia.value(u"chart_info.line1"_s).text, u"Artist"_s) << "the next text keeps its own line";
}

// A text whose marks stack far above its letter (in a font that stacks them):
// its ink is as tall as the marks, so lines that hold it need that much room.
QString towering(const QString& base, int marks)
{
    // U+0301 is a combining accent: it adds height above the last letter but hardly any width, so
    // the text grows upwards without being elided or wrapped.
    return base + QString(marks, QChar(0x0301));
}

// Chart information that does not fit above the middle in full form drops
// artist and designer; when even title and difficulty do not fit, none is drawn.
TEST(PreviewQuickHudLayer, ChartInformationFallsBackToTitleAndDifficultyAndOtherwiseToNothing)
{
    PreviewFrameState state = chartState(1.5);
    state.stageBackgroundSource = 1; // twelve diagnostics lines above the chart information
    // The 24 marks make the full form too tall, and since they sit on the designer, the compact
    // form without that line fits again.
    state.chartDesigner = towering(u"Designer"_s, 24);
    state.hudFontPaths[0] = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s; // stacks the marks
    const auto compact = paintAt(state, QSize(1920, 1080)).byTag();
    EXPECT_EQ(compact.value(u"chart_info.line0"_s).text, u"Song"_s);
    EXPECT_EQ(compact.value(u"chart_info.line1"_s).text, u"Master 13"_s);
    EXPECT_FALSE(compact.contains(u"chart_info.line2"_s));
    EXPECT_EQ(compact.value(u"chart_info.line0"_s).pixel, 37) << "the compact form at the base size";
    EXPECT_GT(compact.value(u"chart_info.line0"_s).y, compact.value(u"debug.11"_s).y);

    // The marks now sit on the title, which the compact form keeps, so dropping artist and
    // designer no longer helps.
    state.chartTitle = towering(u"Song"_s, 80);
    const auto none = paintAt(state, QSize(1920, 1080)).byTag();
    for (const QString& tag : none.keys())
        EXPECT_FALSE(tag.startsWith(u"chart_info."_s)) << qPrintable(tag);
    EXPECT_TRUE(none.contains(u"debug.11"_s) && none.contains(u"timestamp"_s) && none.contains(u"object_stats.line0"_s))
        << "the other groups stay";
}

// A designer too long for one line wraps at a word into two, the second cut
// with an ellipsis; an empty designer takes no line at all.
TEST(PreviewQuickHudLayer, TheDesignerWrapsIntoTwoLinesAndAnEmptyOneTakesNone)
{
    PreviewFrameState state = chartState(1.5);
    const QString words = u"Alpha Beta Gamma Delta Epsilon Zeta Eta Theta Iota Kappa Lambda Mu Nu Xi Omicron Pi Rho "
                          "Sigma Tau Upsilon Phi Chi Psi Omega Alpha Beta Gamma Delta Epsilon Zeta Eta Theta"_s;
    state.chartDesigner = words;
    const auto tags = paintAt(state, QSize(1920, 1080)).byTag();
    const QString first = tags.value(u"chart_info.line3"_s).text;
    const QString second = tags.value(u"chart_info.line4"_s).text;
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_FALSE(tags.contains(u"chart_info.line5"_s)) << "at most two lines";
    // Requiring a space right after the first line proves the break: "Alpha Be" is also a prefix
    // of the text, but no space follows it there.
    EXPECT_TRUE(words.startsWith(first + u' ')) << "broken at a word: " << qPrintable(first);
    EXPECT_TRUE(second.endsWith(QChar(0x2026))) << qPrintable(second);
    // The remainder starts with the space at the break, which trimmed() removes, and chopped(1)
    // takes the ellipsis off the second line. What is left must continue the text with no word
    // lost or repeated.
    EXPECT_TRUE(words.mid(first.size()).trimmed().startsWith(second.chopped(1))) << qPrintable(second);
    EXPECT_DOUBLE_EQ(tags.value(u"chart_info.line4"_s).x, tags.value(u"chart_info.line3"_s).x);
    EXPECT_GT(tags.value(u"chart_info.line4"_s).y, tags.value(u"chart_info.line3"_s).y);

    state.chartDesigner.clear();
    state.chartTitle.clear();
    const auto shorter = paintAt(state, QSize(1920, 1080)).byTag();
    EXPECT_EQ(shorter.value(u"chart_info.line0"_s).text, u"Artist"_s) << "an empty title leaves no gap";
    EXPECT_EQ(shorter.value(u"chart_info.line1"_s).text, u"Master 13"_s);
    EXPECT_FALSE(shorter.contains(u"chart_info.line2"_s));
}

// Where the statistics do not fit beside the play circle at their base size
// they shrink until every row does, keeping one column of ten rows.
TEST(PreviewQuickHudLayer, ObjectStatisticsShrinkUntilEveryRowFitsBesideThePlayCircle)
{
    const auto wide = paintAt(chartState(3.0), QSize(1920, 1080)).byTag();
    EXPECT_EQ(wide.value(u"object_stats.line0"_s).pixel, 31) << "23 points fit beside a 1920 canvas's circle";
    // The same height with 480 pixels less width leaves less room beside the circle, while this
    // canvas is still wide enough for the group to be shown.
    const auto narrow = paintAt(chartState(3.0), QSize(1440, 1080)).byTag();
    ASSERT_TRUE(narrow.contains(u"object_stats.line9"_s));
    const int pixel = narrow.value(u"object_stats.line0"_s).pixel;
    EXPECT_LT(pixel, 31);
    // The lower bound is the minimum of 6 points in pixels, 6 * 96 / 72 = 8.
    EXPECT_GE(pixel, 8) << "above the minimum of 6 points";
    EXPECT_EQ(narrow.value(u"object_stats.line0"_s).text, u"FiNALE Rate:"_s);
    EXPECT_EQ(narrow.value(u"object_stats.line2"_s).text, u"DELUXE Rate:"_s);
    for (int line = 0; line < 10; ++line) {
        const auto drawn = narrow.value(u"object_stats.line%1"_s.arg(line));
        // All rows share one size, so a single wide row shrinks the whole group rather than just
        // itself.
        EXPECT_EQ(drawn.pixel, pixel) << line;
        EXPECT_DOUBLE_EQ(drawn.x, narrow.value(u"object_stats.line0"_s).x) << "one column";
        if (line > 0) {
            EXPECT_GT(drawn.y, narrow.value(u"object_stats.line%1"_s.arg(line - 1)).y) << line;
        }
    }
}

// A real view of the module, bound to a real runtime.
struct HudView {
    // Declared before the view and so destroyed after it: the items bound to the runtime are gone
    // before the runtime is.
    PreviewRuntime runtime;
    QQuickView view;
    PreviewQuickHudLayer* hud = nullptr;

    HudView()
    {
        // The import path and the initial properties have to be set before setSource, which loads
        // the file and creates the root object at once.
        view.engine()->addImportPath(u"qrc:/qt/qml"_s);
        view.setInitialProperties({ { u"runtime"_s, QVariant::fromValue<QObject*>(&runtime) } });
        view.setSource(QUrl(u"qrc:/preview/runtime/qml/PreviewRuntimeView.qml"_s));
        view.resize(640, 480);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        // If loading fails there is no root object and hud stays null, so a test has to assert on
        // it before use. The item belongs to the view's object tree and is not deleted here.
        if (view.rootObject() != nullptr)
            hud = view.rootObject()->findChild<PreviewQuickHudLayer*>();
    }
};

TEST(PreviewQuickHudLayer, TheViewPaintsTheRuntimesLatestSnapshot)
{
    HudView v;
    ASSERT_TRUE(v.view.errors().isEmpty()) << qPrintable(v.view.errors().value(0).toString());
    ASSERT_NE(v.hud, nullptr);
    EXPECT_EQ(v.hud->runtime(), &v.runtime);
    EXPECT_GT(v.runtime.frameSize().width(), 1) << "the items tell the runtime their size";
    EXPECT_GT(v.runtime.frameSize().height(), 1);

    LogReader log;
    v.runtime.setHudFontPaths(kMono, kMono, kMono, kMono, kMono);
    v.runtime.setPlayheadSeconds(2.25, true);
    v.view.show();
    // Painting is driven by the event loop, so the log is polled. Each poll flushes and reads the
    // file again until the newest timestamp is the expected one, or ten seconds have passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.byTag().value(u"timestamp"_s).text == u"00:02:250"_s; }, 10000))
        << qPrintable(log.text().right(2000));
    EXPECT_TRUE(log.text().contains(u"state_source=runtime_snapshot"_s));

    // An export frame state replaces the runtime; a runtime again replaces the frame state.
    PreviewFrameState exported = chartState(4.0);
    v.hud->setFrameState(&exported);
    EXPECT_EQ(v.hud->runtime(), nullptr);
    // A second reader keeps the paint lines of the runtime snapshot out of the checks on the frame
    // state.
    LogReader member;
    v.hud->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return member.byTag().value(u"timestamp"_s).text == u"00:04:000"_s; }, 10000));
    EXPECT_TRUE(member.text().contains(u"state_source=member"_s));

    // Created after setFrameState, so only the two calls below are counted: from none to the
    // runtime, and from the runtime back to none.
    QSignalSpy changed(v.hud, &PreviewQuickHudLayer::runtimeChanged);
    QObject other;
    v.hud->setRuntime(&v.runtime);
    v.hud->setRuntime(&other);
    EXPECT_EQ(v.hud->runtime(), nullptr) << "not a runtime counts as none";
    EXPECT_EQ(changed.count(), 2);
}

TEST(PreviewQuickHudLayer, WithoutAFrameStateNothingIsDrawn)
{
    PreviewQuickHudLayer hud;
    hud.setSize(QSizeF(200, 100));
    LogReader log;
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Called directly, without a window. The state is missing in both calls, yet the second
    // reports the painter, so the painter is checked before the state.
    hud.paint(&painter);
    hud.paint(nullptr);
    EXPECT_TRUE(log.drawn().isEmpty());
    EXPECT_TRUE(log.text().contains(u"action=paint_skip reason=null_state"_s));
    EXPECT_TRUE(log.text().contains(u"action=paint_skip reason=null_painter"_s));
}

TEST(PreviewQuickHudLayer, ABurstOfChangesRepaintsAtMostTwice)
{
    HudView v;
    ASSERT_NE(v.hud, nullptr);
    v.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v.view));
    QTest::qWait(300); // the first frames and their repaints are over
    LogReader log;
    // The loop does not return to the event loop between changes, so the ten playheads from 10 to
    // 19 seconds arrive as one burst and only the last has to reach the screen.
    for (int i = 0; i < 10; ++i)
        v.runtime.setPlayheadSeconds(10.0 + i, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.byTag().value(u"timestamp"_s).text == u"00:19:000"_s; }, 10000))
        << "the last change is painted";
    // Leaves time for a surplus repaint to be logged; counting as soon as the last timestamp shows
    // up could miss it.
    QTest::qWait(250);
    // Two allows for one repaint at once and one more for the changes that came in after it.
    EXPECT_LE(log.text().count(u"action=paint_enter"_s), 2);
}

// The size of the device each line was drawn on, by tag.
QMap<QString, QSize> deviceSizes(const LogReader& log)
{
    // Lines without a device size are passed over, since the match cannot cross a line end. As in
    // byTag(), the last line of a tag counts.
    static const QRegularExpression line(uR"re(action=draw_text_before tag=(\S+) .*? device_size=(\d+)x(\d+))re"_s);
    QMap<QString, QSize> sizes;
    auto it = line.globalMatch(log.text());
    while (it.hasNext()) {
        const auto m = it.next();
        sizes.insert(m.captured(1), QSize(m.captured(2).toInt(), m.captured(3).toInt()));
    }
    return sizes;
}

TEST(PreviewQuickHudLayer, TextPatchesPaintEachGroupOverItsTextAndAgainOnlyWhenItsLinesChange)
{
    PreviewFrameState state = chartState(1.5);
    // The reference is painted before the log reader below is made, so its lines cannot be
    // mistaken for those of the patches.
    const auto whole = paintAt(state, QSize(1920, 1080)).byTag();
    QQuickWindow window;
    window.resize(1920, 1080);
    // A child of the window's content item, which deletes it. The state is declared before the
    // window and so outlives the layer that reads it.
    auto* hud = new PreviewQuickHudLayer(window.contentItem());
    hud->setSize(QSizeF(1920, 1080));
    hud->setTextPatches(true);
    hud->setFrameState(&state);
    LogReader log;
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.byTag().size() == whole.size(); }, 10000))
        << qPrintable(log.text().right(2000));
    // The wait above ends once all tags are there; this pause lets any further paint finish, so
    // the checks see a settled picture.
    QTest::qWait(200);
    const auto patched = log.byTag();
    EXPECT_EQ(patched.keys(), whole.keys());
    // Patches must log the same positions as the painting of the whole canvas, in canvas
    // coordinates and not relative to the patch.
    for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
        EXPECT_DOUBLE_EQ(patched.value(it.key()).x, it->x) << qPrintable(it.key());
        EXPECT_DOUBLE_EQ(patched.value(it.key()).y, it->y) << qPrintable(it.key());
        EXPECT_EQ(patched.value(it.key()).pixel, it->pixel) << qPrintable(it.key());
    }
    EXPECT_EQ(patched.value(u"timestamp"_s).text, u"00:01:500"_s);
    EXPECT_EQ(log.text().count(u"action=paint_enter"_s), 0) << "the layer itself paints nothing";
    const QMap<QString, QSize> sizes = deviceSizes(log);
    // A tenth of the canvas is 207360 pixels. A text drawn on a surface of full size would exceed
    // that, so each must have come from a small patch.
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        EXPECT_LT(it->width() * it->height(), 1920 * 1080 / 10) << qPrintable(it.key());
    const QSize stamp = sizes.value(u"timestamp"_s);
    EXPECT_LT(stamp.width(), 400) << "one line of text";
    EXPECT_LT(stamp.height(), 80);
    // The two texts differ in width, so equal device sizes mean that they were drawn on the same
    // surface.
    EXPECT_EQ(sizes.value(u"chart_info.line0"_s), sizes.value(u"chart_info.line3"_s)) << "one patch per group";

    // Asked again with nothing changed, nothing is painted.
    LogReader idle;
    hud->refresh();
    QTest::qWait(300);
    EXPECT_TRUE(idle.drawn().isEmpty()) << qPrintable(idle.text().left(2000));

    // The playhead moves between two taps: the timestamp alone is painted again.
    LogReader moved;
    // The state is changed in place and the layer finds the new values when it is refreshed; the
    // pointer need not be set again. From 1.5 to 1.625 no note is judged, so the statistics lines
    // keep their texts.
    state.playheadSeconds = 1.625;
    vorlane::preview::scene::refreshProgressStats(state);
    hud->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved.byTag().value(u"timestamp"_s).text == u"00:01:625"_s; }, 10000));
    // Gives the other groups time to repaint, if they were going to, before the set of tags is
    // compared.
    QTest::qWait(200);
    EXPECT_EQ(moved.byTag().keys(), QStringList { u"timestamp"_s });

    // Text patches off: the layer paints the whole canvas again.
    LogReader again;
    hud->setTextPatches(false);
    // The patches are child items and must be gone as soon as the switch returns, or their texts
    // would lie over those the layer paints itself.
    EXPECT_TRUE(hud->childItems().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.byTag().size() == whole.size(); }, 10000));
    // Now the timestamp is drawn on a surface as large as the canvas, which shows that no patch
    // was used.
    EXPECT_EQ(deviceSizes(again).value(u"timestamp"_s), QSize(1920, 1080));
}

TEST(PreviewQuickModule, TheModuleDirectoryNamesTheStaticPlugin)
{
    QFile qmldir(u":/qt/qml/Vorlane/Preview/qmldir"_s);
    ASSERT_TRUE(qmldir.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(qmldir.readAll()).split(u'\n', Qt::SkipEmptyParts);
    lines.sort(); // Qt 6.4 writes "depends" before "prefer"
    QStringList expected { u"module Vorlane.Preview"_s, u"linktarget vorlane_preview_quickplugin"_s,
        u"optional plugin vorlane_preview_quickplugin"_s, u"classname Vorlane_PreviewPlugin"_s,
        u"typeinfo vorlane_preview_quick.qmltypes"_s, u"prefer :/qt/qml/Vorlane/Preview/"_s, u"depends QtQuick"_s };
    // Both lists are sorted, so the order of the lines does not matter, but the comparison is
    // exact: an additional or missing line fails.
    expected.sort();
    EXPECT_EQ(lines, expected);
}

} // namespace
