// Judge flashes, the touch hover disc, touch-pad authoring by real mouse
// events and the pacing log lines, in real windows under Xvfb with OpenGL.
#include "app/ui/assets/AssetPaths.h"
#include "common/Logging.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "export/video_export/LaneUnitVector.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/runtime/assets/PreviewSceneAssetLoader.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include "BuiltInSkin.h"
#include "NextFrame.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cmath>
#include <memory>

using vorlane::preview::scene::PreviewFrameState;
using vorlane::preview::scene::fixtures::builtInSkin;
using vorlane::preview::scene::touchPadCenter;

namespace {

// Takes the largest of the red, green and blue gaps and ignores alpha: (10, 20, 30) against (12,
// 20, 25) gives 5.
int distance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

// A window with an item that records the presses reaching it, below the stage.
class PressRecorder : public QQuickItem {
public:
    PressRecorder(QQuickItem* parent)
        : QQuickItem(parent)
    {
        // A QQuickItem takes no mouse buttons by default, so without this mousePressEvent would
        // not run and the count would stay 0.
        setAcceptedMouseButtons(Qt::AllButtons);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        // Accepting ends the delivery here, so one press raises the count once.
        event->accept();
    }
};

// Holds a shown window with the stage over a press recorder. Both items are children of the
// window's content item and go away with it, hence the plain pointers.
class StageWindow {
public:
    explicit StageWindow(const QSize& size)
    {
        window.resize(size);
        window.setColor(QColor(0x19, 0x1a, 0x1b));
        // Siblings of equal z stack in creation order. Made first, the recorder lies under the
        // stage and sees only the presses that the stage lets through.
        below = new PressRecorder(window.contentItem());
        below->setSize(QSizeF(size));
        stage = new PreviewQuickSceneRoot(window.contentItem());
        stage->setSize(QSizeF(size));
        window.show();
    }

    bool nextFrame() { return vorlane::test::drawNextFrame(*stage); }
    // A frame of the window alone: the stage paints nothing new for it.
    bool nextWindowFrame()
    {
        // The spy has to exist before the update is requested, or a swap that comes early would be
        // missed and the wait would run to its timeout.
        QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
        window.update();
        return swapped.wait(vorlane::test::loadScaledMs(10000));
    }

    QImage render(const PreviewFrameState& frame)
    {
        // setFrameState takes an address, so the stage gets the member copy. Callers can then go
        // on changing their own frame between two renders.
        state = frame;
        stage->setFrameState(&state);
        // A frame that does not come gives a null image, which the tests check on their first,
        // idle shot.
        if (!nextFrame())
            return {};
        // One fixed pixel format for all shots keeps their pixels directly comparable.
        return window.grabWindow().convertToFormat(QImage::Format_RGB32);
    }

    QQuickWindow window;
    PressRecorder* below = nullptr;
    PreviewQuickSceneRoot* stage = nullptr;
    PreviewFrameState state;
};

// Pixels that differ from the reference, and whether all lie within `radius` of `centre`.
struct Difference {
    int changed = 0;
    int outside = 0;
};

// Walks the pixels of the shot, so the reference must be at least as large. The centre and radius
// are in image pixels and affect only `outside`; `changed` counts over the whole image.
Difference compare(const QImage& reference, const QImage& shot, const QPointF& centre, double radius)
{
    Difference d;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // A gap of up to 6 in a channel passes as equal, so small rendering noise is not
            // counted; 7 is a change.
            if (distance(reference.pixel(x, y), shot.pixel(x, y)) <= 6)
                continue;
            ++d.changed;
            if (std::hypot(x - centre.x(), y - centre.y()) > radius)
                ++d.outside;
        }
    }
    return d;
}

} // namespace

class OverlayRenderTest : public ::testing::Test {
protected:
    // Qt wants the graphics API chosen before the first window is made. The suite set-up runs
    // ahead of its tests, and derived fixtures inherit it.
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }
};

TEST_F(OverlayRenderTest, JudgeFlashShowsAtItsButtonOnlyInsideItsWindow)
{
    const auto skin = builtInSkin();
    ASSERT_FALSE(skin.effectTextures.tap.image.isNull()) << "the built-in judge effects load";
    StageWindow stage(QSize(540, 540));
    stage.stage->setLayerMask(1 << 8); // the judge effect layer alone
    PreviewFrameState frame;
    frame.layoutSquareScale = 1.0;
    frame.noteTextures = skin.noteTextures;
    frame.effectTextures = skin.effectTextures;
    TimelineNoteMarker tap;
    tap.kind = QStringLiteral("tap");
    tap.time = 10.0;
    tap.startPosition = 3;
    tap.endPosition = 3;
    frame.notes = { tap };
    frame.revision = 1;
    frame.playheadSeconds = 9.0;
    // At 9.0 the tap is still a second away, so this shot is the empty reference for the later
    // ones.
    const QImage idle = stage.render(frame);
    ASSERT_FALSE(idle.isNull());

    // The window is 540 pixels square and the layout scale is 1.0, so one layout unit is one pixel
    // and the ring point can be used on the image as it is.
    const QPointF ring = QPointF(270, 270) + 240.0 * vorlane::preview::laneUnitVector(3);
    // Half the width of the tap texture; the flash may reach 2.2 times as far from the ring point
    // before a pixel counts as outside.
    const double base = skin.noteTextures.tap.width() * 0.5;
    // Together with the times further down this brackets the window: the flash must begin after
    // 10.01 and by 10.05, and end after 10.3 and by 10.41.
    for (const double t : { 10.05, 10.2, 10.3 }) {
        frame.playheadSeconds = t;
        const Difference d = compare(idle, stage.render(frame), ring, 2.2 * base);
        EXPECT_GT(d.changed, 100) << "t=" << t;
        EXPECT_EQ(d.outside, 0) << "t=" << t << ": the flash stays on its button";
    }
    // 10.01 is already past the note's time and still has to match the idle shot, so the flash
    // does not start on the exact hit time.
    for (const double t : { 10.01, 10.41, 11.0 }) {
        frame.playheadSeconds = t;
        // Only `changed` is read here, which makes the radius of 0 irrelevant.
        EXPECT_EQ(compare(idle, stage.render(frame), ring, 0).changed, 0) << "t=" << t;
    }
}

TEST_F(OverlayRenderTest, HoverDiscAndItsPressedTint)
{
    StageWindow stage(QSize(540, 540));
    stage.stage->setLayerMask(1 << 5);
    PreviewFrameState frame;
    frame.layoutSquareScale = 1.0;
    const QImage idle = stage.render(frame);
    ASSERT_FALSE(idle.isNull());
    const QPointF b2 = touchPadCenter(QStringLiteral("B2"));
    frame.hoveredTouchPad = QStringLiteral("B2");
    const QImage hovered = stage.render(frame);
    // Two pixels beyond the disc's radius leave room for its smoothed edge.
    const Difference d = compare(idle, hovered, b2, 38.0 + 2.0);
    // A full disc covers about 3.14 x 38 x 38 = 4536 pixels, so the limit of 3000 fails a mere
    // ring or a much smaller disc but allows for faint edge pixels.
    EXPECT_GT(d.changed, 3000) << "a disc of radius 38";
    EXPECT_EQ(d.outside, 0);
    const QRgb plain = hovered.pixel(b2.toPoint());
    // Comparing with the idle pixel at the same place shows that the disc lightens what is there,
    // whatever the background colour is.
    EXPECT_GT(qRed(plain), qRed(idle.pixel(b2.toPoint())) + 20) << "lighter than the stage";

    // The hovered pad stays set, so the frame has the same pad both hovered and pressed.
    frame.pressedTouchPad = QStringLiteral("B2");
    const QRgb pressed = stage.render(frame).pixel(b2.toPoint());
    EXPECT_GT(qBlue(pressed), qRed(pressed) + 10) << "blue while pressed";
}

// Binds a live runtime to the stage, so that mouse events sent to the window change the runtime's
// frame state. The window is wider than tall, which leaves room beside the layout square for
// presses outside it.
class AuthoringTest : public OverlayRenderTest {
protected:
    void SetUp() override
    {
        stage = std::make_unique<StageWindow>(QSize(600, 540));
        runtime = std::make_unique<PreviewRuntime>();
        stage->stage->setRuntime(runtime.get());
        runtime->setTouchPadAuthoringEnabled(true);
        // This assertion comes last so that both pointers are set if it fails; TearDown runs even
        // then and uses them.
        ASSERT_TRUE(stage->nextFrame());
    }
    void TearDown() override
    {
        // Unbinding comes first and the runtime goes last, so the stage never holds a pointer to a
        // deleted runtime. The members' own destruction order would delete the runtime before the
        // stage.
        stage->stage->setRuntime(nullptr);
        stage.reset();
        runtime.reset();
    }

    // Where a pad's centre lies in the window.
    QPoint at(const char* pad) const
    {
        // Builds the square from the window size and the runtime's current scale, so the point
        // follows the layout that the runtime uses.
        const QRectF square = vorlane::preview::scene::layoutSquareRect(
            vorlane::preview::scene::frameRectForSize(QSizeF(600, 540)), runtime->frameState()->layoutSquareScale);
        const QPointF c = touchPadCenter(QString::fromLatin1(pad));
        // Pad centres are given in a 540-unit layout. A square 486 pixels wide scales them by 0.9
        // before its top left corner is added.
        return (square.topLeft() + c * (square.width() / 540.0)).toPoint();
    }

    std::unique_ptr<StageWindow> stage;
    std::unique_ptr<PreviewRuntime> runtime;
};

TEST_F(AuthoringTest, ClicksOnSensorsSendTheirSeparators)
{
    QSignalSpy clicked(runtime.get(), &PreviewRuntime::touchPadAuthoringClicked);
    struct Case {
        const char* pad;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QChar separator;
    };
    // The right button gives a comma, and Ctrl with Shift on the left button gives a backtick
    // (0x60). Ctrl alone changes nothing: the result is the slash of a plain left click.
    const QList<Case> cases {
        { "B2", Qt::RightButton, {}, QLatin1Char(',') },
        { "E5", Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QChar(0x60) },
        { "C", Qt::LeftButton, Qt::ControlModifier, QLatin1Char('/') },
        { "A7", Qt::LeftButton, {}, QLatin1Char('/') },
    };
    for (const Case& c : cases) {
        // Emptying the spy makes the count and the index 0 below refer to this click alone.
        clicked.clear();
        QTest::mouseClick(&stage->window, c.button, c.modifiers, at(c.pad));
        ASSERT_EQ(clicked.count(), 1) << c.pad;
        EXPECT_EQ(clicked[0][0].toString(), QString::fromLatin1(c.pad));
        EXPECT_EQ(clicked[0][1].value<QChar>(), c.separator) << c.pad;
        // The release has to clear the pressed pad as well as send the click, or its tint would
        // stay on.
        EXPECT_TRUE(runtime->frameState()->pressedTouchPad.isEmpty());
    }
    EXPECT_EQ(stage->below->presses, 0) << "pad presses stay on the stage";
}

// Runs as one sequence: the recorder's count and the click spy carry over from step to step, so a
// new step with a press changes the numbers expected after it.
TEST_F(AuthoringTest, DragsOutsidePressesAndAuthoringOff)
{
    QSignalSpy clicked(runtime.get(), &PreviewRuntime::touchPadAuthoringClicked);
    QTest::mouseMove(&stage->window, at("D4"));
    EXPECT_EQ(runtime->frameState()->hoveredTouchPad, QStringLiteral("D4")) << "the hover follows the mouse";

    // Press, move and release are sent apart because a click needs both ends on one pad; here the
    // press is on A3 and the release on A4.
    QTest::mousePress(&stage->window, Qt::LeftButton, {}, at("A3"));
    EXPECT_EQ(runtime->frameState()->pressedTouchPad, QStringLiteral("A3"));
    QTest::mouseMove(&stage->window, at("A4"));
    EXPECT_EQ(runtime->frameState()->hoveredTouchPad, QStringLiteral("A4"));
    EXPECT_TRUE(runtime->frameState()->pressedTouchPad.isEmpty()) << "leaving the pressed pad drops it";
    QTest::mouseRelease(&stage->window, Qt::LeftButton, {}, at("A4"));
    EXPECT_EQ(clicked.count(), 0) << "a drag between pads is no click";

    QTest::mouseClick(&stage->window, Qt::LeftButton, {}, QPoint(5, 270));
    // Exactly 1 also shows that the earlier press on A3 did not fall through to the recorder.
    EXPECT_EQ(stage->below->presses, 1) << "outside the square the press goes below";
    // The offset is in window pixels: 90 below the centre of C lies inside the square but on no
    // pad.
    QTest::mouseClick(&stage->window, Qt::LeftButton, {}, at("C") + QPoint(0, 90));
    EXPECT_EQ(stage->below->presses, 2) << "between sensors too";

    // With authoring off, a press on a pad is treated like one between pads: it reaches the
    // recorder and sends no click.
    runtime->setTouchPadAuthoringEnabled(false);
    QTest::mouseClick(&stage->window, Qt::LeftButton, {}, at("B2"));
    EXPECT_EQ(stage->below->presses, 3);
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseMove(&stage->window, at("B3"));
    EXPECT_TRUE(runtime->frameState()->hoveredTouchPad.isEmpty());

    PreviewFrameState own;
    own.touchPadAuthoringEnabled = true;
    // Authoring is on again in the runtime and in the state itself, so the empty answer can only
    // come from the state being set by the caller.
    runtime->setTouchPadAuthoringEnabled(true);
    stage->stage->setFrameState(&own);
    EXPECT_TRUE(stage->stage->touchPadAtItemPoint(at("B2")).isEmpty()) << "a caller-owned state has no pads";
    // The stage holds the address of a local; it must let go before `own` leaves scope.
    stage->stage->setFrameState(nullptr);
}

// Calls static helpers only, so it needs neither a window nor the OpenGL fixture.
TEST(FramePacingText, MillisecondsAndSampleWindow)
{
    EXPECT_EQ(PreviewQuickSceneRoot::formatMilliseconds(-1.0), QStringLiteral("na"));
    EXPECT_EQ(PreviewQuickSceneRoot::formatMilliseconds(0.0), QStringLiteral("0.000"));
    EXPECT_EQ(PreviewQuickSceneRoot::formatMilliseconds(12.3456), QStringLiteral("12.346"));
    // Text that is not a positive whole number falls back to 1000, and so does the fraction 2.5.
    // Spaces around a number are accepted.
    const QList<std::pair<const char*, qint64>> windows { { "", 1000 }, { "abc", 1000 }, { "0", 1000 }, { "-5", 1000 },
        { "250", 250 }, { " 250 ", 250 }, { "2.5", 1000 } };
    for (const auto& [text, ms] : windows)
        EXPECT_EQ(PreviewQuickSceneRoot::sampleWindowMs(QString::fromLatin1(text)), ms) << text;

    // A firework far off the stage at a negative time. The span must leave it out, or the count
    // would be 3 and the first start -5.
    TimelineNoteMarker warmUp;
    warmUp.kind = QStringLiteral("touch");
    warmUp.firework = true;
    warmUp.time = -5.0;
    warmUp.touchX = warmUp.touchY = -1000000.0;
    TimelineNoteMarker slide;
    slide.kind = QStringLiteral("slide");
    slide.time = 2.0;
    slide.slideStartTime = 2.5;
    slide.endTime = 4.0;
    TimelineNoteMarker tap;
    tap.kind = QStringLiteral("tap");
    tap.time = 1.0;
    // The slide is passed before the earlier tap, so the first start has to be found as a minimum
    // and not read from the front of the list. The end of 4.0 is the slide's end time.
    const auto span = PreviewQuickSceneRoot::noteSpanOf({ warmUp, slide, tap });
    EXPECT_EQ(span.count, 2);
    EXPECT_DOUBLE_EQ(span.firstStart, 1.0);
    EXPECT_DOUBLE_EQ(span.lastEnd, 4.0);
}

namespace {

// The runtime log from a mark on.
class RuntimeLog {
public:
    // The mark is the length of the decoded text, the same unit that mid() counts in. It holds as
    // long as the log only grows.
    RuntimeLog() { m_start = read().size(); }
    // Reads the file afresh and cuts at the same mark, so a later call returns the earlier lines
    // again along with the new ones.
    QString text() const { return read().mid(m_start); }

private:
    static QString read()
    {
        // Log lines are written asynchronously; without the flush the last ones could be missing
        // from the file.
        vorlane::logging::flushAsyncLog(5000);
        QFile file(vorlane::logging::channelLogPath(vorlane::logging::LogChannel::Runtime));
        // A log that cannot be opened reads as empty text, which puts the mark at 0.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    qsizetype m_start = 0;
};

// The frames_since_last figure of each empty-layer line of `text`, in order.
QList<int> anomalyFrameCounts(const QString& text)
{
    // The dot does not match a line break, so a match stays within one log line and the figures of
    // two lines cannot mix.
    static const QRegularExpression line(
        QStringLiteral("action=note_layers_empty_anomaly .* frames_since_last=(\\d+)"));
    QList<int> counts;
    for (auto it = line.globalMatch(text); it.hasNext();)
        counts.append(it.next().captured(1).toInt());
    return counts;
}

} // namespace

// The first block checks the lines with the diagnostics on, the second their absence with the
// variable unset. Both settings are process-wide and are put back at the end for the tests that
// follow.
TEST_F(OverlayRenderTest, PacingLinesAndTheEmptyLayerCheck)
{
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    qputenv("VORLANE_PREVIEW_FRAME_PACING_DIAG", "1");
    qputenv("VORLANE_PREVIEW_FRAME_PACING_DIAG_SAMPLE_MS", "abc");
    {
        // The mark is taken before the window exists, so that the lines of the first draw fall
        // behind it.
        RuntimeLog log;
        StageWindow stage(QSize(400, 400));
        PreviewRuntime runtime;
        TimelineNoteMarker early;
        early.kind = QStringLiteral("tap");
        early.time = 1.0;
        TimelineNoteMarker late = early;
        late.time = 30.0;
        runtime.setTimelineNotes({ early, late });
        // At 10 s the tap of 1 s is long over and the one of 30 s has not appeared: the chart has
        // notes but the note layers are empty.
        runtime.setPlayheadSeconds(10.0, true); // notes due, nothing on the stage
        stage.stage->setRuntime(&runtime);
        // The lines are paced by the clock: a busy machine that takes seconds
        // for these frames may see another 2 s pass.
        QElapsedTimer firstFrames;
        firstFrames.start();
        for (int i = 0; i < 6; ++i) {
            // The playhead moves with every pass, which gives the stage changed content and so a
            // fresh paint.
            runtime.setPlayheadSeconds(10.0 + i * 0.01, true);
            ASSERT_TRUE(stage.nextFrame());
        }
        // Taken before the log is read, as the flush may wait and would widen the allowance
        // computed from it.
        const qint64 firstMs = firstFrames.elapsed();
        const QString text = log.text();
        const qsizetype profiles = text.count(QStringLiteral("action=render_frame_profile"));
        EXPECT_GE(profiles, 5) << "a line for every fresh frame";
        EXPECT_TRUE(text.contains(QStringLiteral("present_ms=na"))) << "the first has no earlier swap";
        EXPECT_TRUE(text.contains(QStringLiteral("gpu_completed_ms=na")));
        EXPECT_TRUE(text.contains(QStringLiteral("fresh_paint=1")));
        EXPECT_TRUE(text.contains(QStringLiteral("content_changed=1")));
        EXPECT_TRUE(text.contains(QStringLiteral("action=layer_first_draw layer=stage_background")));
        const QList<int> first = anomalyFrameCounts(text);
        ASSERT_FALSE(first.isEmpty()) << "no empty-layer line";
        // Whole-number division: 1500 ms allow one line, 4500 ms allow three.
        EXPECT_LE(first.size(), 1 + firstMs / 2000) << "at most one line per 2 s, in " << firstMs << " ms";
        EXPECT_EQ(first.constFirst(), 1) << "the first empty frame is logged at once";
        EXPECT_TRUE(text.contains(QStringLiteral("markers=2 notes=2 note_span=1.000..30.000")));
        EXPECT_TRUE(text.contains(QStringLiteral("head_entries=2 head_valid=1")));
        // Past the 2 s the next anomalous frame logs again, counting the frames
        // held back; the last frame is asked for once the 2 s have passed.
        QElapsedTimer since;
        since.start();
        int frames = 0;
        for (bool past = false; !past; ++frames) {
            // Read before the frame is drawn, so the loop still draws one frame after the time is
            // up and then stops. `frames` counts that one too.
            past = since.elapsed() >= 2100;
            runtime.setPlayheadSeconds(11.0 + frames * 0.01, true);
            ASSERT_TRUE(stage.nextFrame());
        }
        const qint64 laterMs = since.elapsed();
        // The same mark as before, so this list starts with the lines already in `first`.
        const QList<int> all = anomalyFrameCounts(log.text());
        ASSERT_GT(all.size(), first.size()) << "no line after 2 s";
        EXPECT_LE(all.size() - first.size(), 1 + laterMs / 2000) << "in " << laterMs << " ms";
        int counted = 0;
        for (const int held : all)
            counted += held;
        // The figures may add up to no more than the frames drawn: the 6 of the first loop and
        // those of the second.
        EXPECT_LE(counted, 6 + frames) << "a frame counted twice";
        // Holds only if no second line came during the first loop. Frame 1 was then logged at once
        // and frames 2 to 6 were held back, so the next line reports those five and itself.
        if (first.size() == 1) {
            EXPECT_GE(all.at(1), 6) << "the five frames held back after the first line and its own";
        }
        // The runtime is declared after the stage and destroyed first, so it has to be unbound
        // here.
        stage.stage->setRuntime(nullptr);
    }
    // Runtime debug output stays on, so the silence checked next comes from this variable alone.
    qunsetenv("VORLANE_PREVIEW_FRAME_PACING_DIAG");
    {
        RuntimeLog log;
        StageWindow stage(QSize(400, 400));
        PreviewRuntime runtime;
        stage.stage->setRuntime(&runtime);
        for (int i = 0; i < 3; ++i) {
            runtime.setPlayheadSeconds(i * 0.01, true);
            ASSERT_TRUE(stage.nextFrame());
        }
        EXPECT_FALSE(log.text().contains(QStringLiteral("render_frame_profile"))) << "nothing while off";
        stage.stage->setRuntime(nullptr);
    }
    qunsetenv("VORLANE_PREVIEW_FRAME_PACING_DIAG_SAMPLE_MS");
    vorlane::logging::LogSwitches::runtimeDebugOutput = false;
}

// The sample window is read at each sample: a window changed while the stage is
// bound paces the next frames without a fresh paint at once.
TEST_F(OverlayRenderTest, TheSampleWindowIsReadAtEverySample)
{
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    qputenv("VORLANE_PREVIEW_FRAME_PACING_DIAG", "1");
    qputenv("VORLANE_PREVIEW_FRAME_PACING_DIAG_SAMPLE_MS", "600000");
    {
        StageWindow stage(QSize(300, 300));
        PreviewRuntime runtime;
        stage.stage->setRuntime(&runtime);
        // Uses up the first fresh paint before the log is marked, leaving only repaints without
        // new content to be measured.
        ASSERT_TRUE(stage.nextFrame());
        const auto unpaintedLines = [](const QString& text) {
            // The space after the 0 ends the value, so a longer number starting with 0 would not
            // match.
            return text.count(QRegularExpression(QStringLiteral("action=render_frame_profile .* fresh_paint=0 ")));
        };
        {
            RuntimeLog log;
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(stage.nextWindowFrame());
            EXPECT_EQ(unpaintedLines(log.text()), 0) << "inside the ten-minute window";
        }
        qputenv("VORLANE_PREVIEW_FRAME_PACING_DIAG_SAMPLE_MS", "1");
        // Lets the new 1 ms window run out for certain before the next frame is asked for.
        QTest::qWait(5);
        // A new mark, so the count starts after the quiet frames.
        RuntimeLog log;
        ASSERT_TRUE(stage.nextWindowFrame());
        EXPECT_GE(unpaintedLines(log.text()), 1) << "the 1 ms window holds for the next frame";
        stage.stage->setRuntime(nullptr);
    }
    qunsetenv("VORLANE_PREVIEW_FRAME_PACING_DIAG_SAMPLE_MS");
    qunsetenv("VORLANE_PREVIEW_FRAME_PACING_DIAG");
    vorlane::logging::LogSwitches::runtimeDebugOutput = false;
}

TEST_F(OverlayRenderTest, OneStallContextLinePerItem)
{
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    qputenv("VORLANE_PREVIEW_FRAME_PACING_DIAG", "1");
    {
        RuntimeLog log;
        StageWindow stage(QSize(300, 300));
        PreviewRuntime runtime;
        stage.stage->setRuntime(&runtime);
        ASSERT_TRUE(stage.nextFrame());
        // After the stage's own probe: every render submit now takes over 250 ms.
        QObject::connect(
            &stage.window, &QQuickWindow::beforeRendering, &stage.window, [] { QThread::msleep(260); },
            Qt::DirectConnection);
        // Two slow frames and a single line expected below: the second must not log again.
        for (int i = 0; i < 2; ++i) {
            runtime.setPlayheadSeconds(1.0 + i, true);
            ASSERT_TRUE(stage.nextFrame());
        }
        const QString text = log.text();
        EXPECT_EQ(text.count(QStringLiteral("action=render_stall_context")), 1) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("slow=1")));
        stage.stage->setRuntime(nullptr);
    }
    qunsetenv("VORLANE_PREVIEW_FRAME_PACING_DIAG");
    vorlane::logging::LogSwitches::runtimeDebugOutput = false;
}
