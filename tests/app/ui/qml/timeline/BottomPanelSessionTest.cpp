/*
 * Runs a real BottomPanel over the view models of an editor session with a chart open, and checks
 * that clicks, drags and typed errors reach the session and come back to the panel. The fixture
 * makes the session first, then builds the view models on the services, and creates the QML panel
 * last, over those models. A recording surface stands between the timeline view model and the
 * session's own surface; it notes commands and passes them on, so the session still acts on them.
 * The tests compare what the panel shows with what the models and the state bridge hold.
 */
#include "QmlHarness.h"

#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/playback/TimelineSurface.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/analysis/AnalysisModel.h"
#include "app/ui/document/DocumentModel.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/workbench/PreviewModel.h"
#include "app/ui/workbench/TimelineModel.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include "support/PlacedItems.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"
#include "timeline/TimelineQuickStateBridge.h"
#include "timeline/quick/TimelineQuickItem.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace vorlane;
using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::childProperty;
using vorlane::test::toColor;

namespace {

// The session's timeline surface with a record of the item commands the view
// model passes on to it: their name and second, in order.
class RecordingTimelineSurface final : public TimelineSurface {
public:
    // Not owned. It must be set before the first call, since the overrides pass their calls
    // straight to it; SetUp points it at the session's surface before the view model is built.
    TimelineSurface* inner = nullptr;
    QStringList calls;

    // A token asked for here is issued by the session's own surface, the same one the command is
    // later passed on to.
    TimelineCommandToken issueCommandToken() override { return inner->issueCommandToken(); }
    QObject* stateBridge() const override { return inner->stateBridge(); }
    void surfaceReady(const TimelineCommandToken& token) override
    {
        record(u"surfaceReady"_s);
        inner->surfaceReady(token);
    }
    // The overload without a token draws one and goes through the overload above, not through
    // inner's own. That keeps the recording in one place, so one command gives one entry whichever
    // overload is called. The other recorded commands follow the same pattern.
    void surfaceReady() override { surfaceReady(issueCommandToken()); }
    void headerNavigate(const TimelineCommandToken& token, double second) override
    {
        record(u"headerNavigate"_s, second);
        inner->headerNavigate(token, second);
    }
    void headerNavigate(double second) override { headerNavigate(issueCommandToken(), second); }
    void centerNavigate(const TimelineCommandToken& token, double second) override
    {
        record(u"centerNavigate"_s, second);
        inner->centerNavigate(token, second);
    }
    void centerNavigate(double second) override { centerNavigate(issueCommandToken(), second); }
    void wheelNavigate(const TimelineCommandToken& token, double second) override
    {
        record(u"wheelNavigate"_s, second);
        inner->wheelNavigate(token, second);
    }
    void wheelNavigate(double second) override { wheelNavigate(issueCommandToken(), second); }
    void dragStarted(const TimelineCommandToken& token) override
    {
        record(u"dragStarted"_s);
        inner->dragStarted(token);
    }
    void dragStarted() override { dragStarted(issueCommandToken()); }
    void dragFinished(const TimelineCommandToken& token, double second) override
    {
        record(u"dragFinished"_s, second);
        inner->dragFinished(token, second);
    }
    void dragFinished(double second) override { dragFinished(issueCommandToken(), second); }
    void userInteractionStarted(const TimelineCommandToken& token) override
    {
        record(u"userInteractionStarted"_s);
        inner->userInteractionStarted(token);
    }
    void userInteractionStarted() override { userInteractionStarted(issueCommandToken()); }
    // Follow and tab changes are passed on without an entry, so they cannot upset a comparison of
    // calls with the item's signals. With nothing to record, their overloads without a token go
    // straight to inner.
    void followPreviewToggled(const TimelineCommandToken& token, bool enabled) override
    {
        inner->followPreviewToggled(token, enabled);
    }
    void followPreviewToggled(bool enabled) override { inner->followPreviewToggled(enabled); }
    QString bottomPanelTabId() const override { return inner->bottomPanelTabId(); }
    void selectBottomPanelTab(const TimelineCommandToken& token, const QString& id) override
    {
        inner->selectBottomPanelTab(token, id);
    }
    void selectBottomPanelTab(const QString& id) override { inner->selectBottomPanelTab(id); }
    bool hasBottomPanelTabs() const override { return inner->hasBottomPanelTabs(); }
    bool isTimelineTabAvailable() const override { return inner->isTimelineTabAvailable(); }
    bool isMuriTabAvailable() const override { return inner->isMuriTabAvailable(); }
    bool isValidationTabAvailable() const override { return inner->isValidationTabAvailable(); }
    bool ignoreMuriIssuePrompts() const override { return inner->ignoreMuriIssuePrompts(); }

    // "name" or "name second", the second in full.
    static QString entry(const QString& name, double second = std::numeric_limits<double>::quiet_NaN())
    {
        // NaN marks a command without a second, because 0 is a position like others and must be
        // printed. Seventeen significant digits tell any two doubles apart, so equal entries mean
        // equal seconds: 0.1 is written as 0.10000000000000001.
        return std::isnan(second) ? name : u"%1 %2"_s.arg(name, QString::number(second, 'g', 17));
    }

private:
    void record(const QString& name, double second = std::numeric_limits<double>::quiet_NaN())
    {
        calls.append(entry(name, second));
    }
};

// The bottom panel over the real view models of an editor session on a copy
// of the demo chart.
class BottomPanelSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare English texts such as the heading "Errors", so the language is fixed
        // before any model or QML is made.
        LocaleService::instance()->setLanguage(u"en"_s);
        ASSERT_TRUE(dir.isValid());
        chart = dir.filePath(u"demo/maidata.txt"_s);
        // The session opens a copy in the temporary directory, so what a test does to the chart
        // stays away from the example in the source tree. The track beside it is 60 seconds of
        // silence.
        test::writeFileBytes(chart, test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt")));
        test::writeFileBytes(dir.filePath(u"demo/track.wav"_s), test::silentWaveBytes(60.0));
        session = runtime::makeEditorSession(services);
        document = std::make_unique<ui::DocumentModel>(&services.shell, &services.workspace, &services.fileService,
            &services.analysis, &services.uiRequests, &services.documentBridge, &services.previewSurface);
        analysis = std::make_unique<ui::AnalysisModel>(&services.workspace, &services.analysis);
        // The surface is read only after makeEditorSession has run. The view model gets the
        // address of recordingSlot, a pointer to a pointer, which leaves the pointer in services
        // as the session set it.
        ASSERT_NE(services.timelineSurface, nullptr);
        recordingSurface.inner = services.timelineSurface;
        timeline = std::make_unique<ui::TimelineModel>(&services.shell, &recordingSlot);
        preview = std::make_unique<ui::PreviewModel>(&services.shell, &services.previewSurface, &services.playbackControl);
        ASSERT_TRUE(document->openFile(QUrl::fromLocalFile(chart)));
        // The reveal test expects this difficulty as the first argument of analysisRowActivated.
        document->selectDifficulty(2);

        // The names must be in the root context before the panel is created, because its bindings
        // look them up when they are first evaluated.
        QQmlContext* context = qml.engine().rootContext();
        context->setContextProperty(u"testDocument"_s, document.get());
        context->setContextProperty(u"testAnalysis"_s, analysis.get());
        context->setContextProperty(u"testTimeline"_s, timeline.get());
        context->setContextProperty(u"testPreview"_s, preview.get());
        context->setContextProperty(u"testSettings"_s, &settings);
        panel = qml.create("BottomPanel { width: 640; height: 300\n"
                           "  documentSession: testDocument; analysisSession: testAnalysis; preferences: testSettings\n"
                           "  timelineSession: testTimeline; previewSession: testPreview }");
        ASSERT_TRUE(panel);
        qml.settle();
    }

    void TearDown() override
    {
        // Any warning the harness has collected fails the test, even when the test's own checks
        // have passed.
        EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(u'\n').toStdString();
    }

    // Opens the timeline settings menu: the menu, and once it is open its
    // grid-line brightness row and that row's slider.
    void openBrightnessRow(QObject*& menu, QQuickItem*& row, QQuickItem*& slider)
    {
        qml.click(childItem(panel, "timelineSettingsButton"));
        menu = panel->findChild<QObject*>(u"timelineSettingsMenu"_s);
        // A failed ASSERT returns from this helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well. They start with null pointers, and what was not
        // reached stays null.
        ASSERT_TRUE(menu);
        row = vorlane::test::popupPart(menu, "measureLineBrightnessRow");
        ASSERT_TRUE(row);
        slider = vorlane::test::placed(childItem(row, "parameterSlider"));
        ASSERT_TRUE(slider);
    }

    QTemporaryDir dir;
    QString chart;
    // Members are destroyed in reverse order, so their order here matters: the QML engine goes
    // before the settings and view models its context points to, the view models go before the
    // recording surface, and the session goes before the services it was made from.
    ApplicationServices services;
    std::unique_ptr<Session> session;
    RecordingTimelineSurface recordingSurface;
    // The timeline view model is given the address of this variable, so it has to be a member that
    // outlasts the model.
    TimelineSurface* recordingSlot = &recordingSurface;
    std::unique_ptr<ui::DocumentModel> document;
    std::unique_ptr<ui::AnalysisModel> analysis;
    std::unique_ptr<ui::TimelineModel> timeline;
    std::unique_ptr<ui::PreviewModel> preview;
    ui::WorkbenchSettings settings;
    vorlane::test::QmlHarness qml { QSize(640, 300) };
    // Points into the tree that qml created; the fixture does not delete it.
    QQuickItem* panel = nullptr;
};

} // namespace

TEST_F(BottomPanelSessionTest, ATypedSyntaxErrorShowsTheDangerBadgeAndARowThatRevealsItsPlace)
{
    QQuickItem* tabs = childItem(panel, "bottomTabBar");
    qml.click(childItem(tabs, "validationTab"));
    EXPECT_EQ(timeline->currentTabId(), u"validation"_s);
    ASSERT_TRUE(childItem(panel, "validationPage")->isVisible());

    // "zz9" is not a note, so the analysis has to report a syntax error. Its result arrives later,
    // so the badge is waited for; childItem gives null until there is one.
    document->setChartText(document->chartText() + u"\n1,zz9,"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return childItem(childItem(tabs, "validationTab"), "countBadge") != nullptr; },
        10000));
    QQuickItem* badge = childItem(childItem(tabs, "validationTab"), "countBadge");
    EXPECT_EQ(toColor(badge->property("color")), toColor(qml.evaluate("Theme.colors.danger.primary")));
    // Compared with the model's own count, so the test does not assume how many errors one bad
    // token gives.
    EXPECT_EQ(childProperty(badge, "countLabel", "text").toString(), QString::number(document->syntaxErrorCount()));

    QQuickItem* row = vorlane::test::listEntry(childItem(panel, "validationList"), 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(childProperty(row, "issueHeading", "text").toString(), u"Errors"_s);
    // Read before the click: the row's own data says which line and column the signal has to
    // report.
    const QVariantMap finding = row->property("modelData").toMap();

    // The signal is declared in QML and has no C++ member to point at, hence the string form. Its
    // arguments are difficulty, revision, line, column, end column and second.
    QSignalSpy revealed(panel, SIGNAL(analysisRowActivated(int, QVariant, int, int, int, double)));
    qml.click(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return revealed.count() == 1; }, 5000));
    EXPECT_EQ(revealed.first().at(0).toInt(), 2);
    EXPECT_EQ(revealed.first().at(2).toInt(), finding.value(u"line"_s).toInt());
    EXPECT_EQ(revealed.first().at(3).toInt(), finding.value(u"column"_s).toInt());
    EXPECT_EQ(revealed.first().at(1).toULongLong(), analysis->revision());
}

TEST_F(BottomPanelSessionTest, TheZoomFieldReachesTheSessionsBridge)
{
    QObject* bridge = timeline->stateBridge();
    ASSERT_TRUE(bridge);
    QQuickItem* zoom = childItem(panel, "timelineZoomControl");
    ASSERT_TRUE(zoom->isEnabled());
    const double before = bridge->property("zoomScale").toDouble();
    qml.click(childItem(zoom, "timelineZoomIncreaseButton"));
    // Only the direction is checked, as the size of a step depends on the bridge's presets. The
    // label is the scale as a rounded percentage, so 0.75 reads "75%".
    EXPECT_GT(bridge->property("zoomScale").toDouble(), before);
    EXPECT_EQ(childProperty(zoom, "timelineZoomLabel", "text").toString(),
        u"%1%"_s.arg(qRound(bridge->property("zoomScale").toDouble() * 100)));
}

// What the timeline item asks for reaches the timeline view model, which
// passes each on to the session with the item's own second: its first frame,
// a header click, a drag of the lanes and a turn of the wheel.
TEST_F(BottomPanelSessionTest, TheTimelineItemsRequestsReachTheViewModelWithTheItemsSecond)
{
    auto* item = qobject_cast<timeline::TimelineQuickItem*>(childItem(panel, "timelineItem"));
    ASSERT_TRUE(item);
    ASSERT_EQ(item->stateBridge(), timeline->stateBridge()) << "the session's own bridge";
    ASSERT_TRUE(qml.waitUntil([&] { return item->ready(); }, 10000));
    EXPECT_EQ(recordingSurface.calls.count(RecordingTimelineSurface::entry(u"surfaceReady"_s)), 1)
        << recordingSurface.calls.join(u", "_s).toStdString();
    ASSERT_TRUE(item->followProgressEnabled()) << "the view follows, so drags and the wheel navigate";

    QStringList emitted;
    using Item = timeline::TimelineQuickItem;
    // Both helpers write entries in the recording surface's format, so the two lists can be
    // compared directly. The type of the member pointer separates signals with a second from those
    // without.
    const auto plain = [&](void (Item::*signal)(), const QString& name) {
        QObject::connect(item, signal, &qml.window(), [&emitted, name] { emitted << RecordingTimelineSurface::entry(name); });
    };
    const auto timed = [&](void (Item::*signal)(double), const QString& name) {
        QObject::connect(item, signal, &qml.window(),
            [&emitted, name](double second) { emitted << RecordingTimelineSurface::entry(name, second); });
    };
    timed(&Item::headerNavigateRequested, u"headerNavigate"_s);
    timed(&Item::timelineWheelNavigateRequested, u"wheelNavigate"_s);
    timed(&Item::centerNavigateRequested, u"centerNavigate"_s);
    plain(&Item::timelineDragStarted, u"dragStarted"_s);
    timed(&Item::timelineDragFinished, u"dragFinished"_s);
    plain(&Item::timelineUserInteractionStarted, u"userInteractionStarted"_s);
    plain(&Item::timelineSurfaceReady, u"surfaceReady"_s);
    // The surfaceReady entry of the first frame is older than these connections. Clearing it lets
    // both lists start empty.
    recordingSurface.calls.clear();

    // The header lies above timelineTop and the lanes below it. The click lands halfway up the
    // header, the drag and the wheel 60 pixels into the lanes. The drag runs from x 300 over 280
    // to 260 and is released where the last move ended.
    const double top = item->timelineTop();
    qml.click(item, QPointF(300, top / 2));
    qml.press(item, QPointF(300, top + 60));
    qml.hover(item, QPointF(280, top + 60));
    qml.hover(item, QPointF(260, top + 60));
    qml.release(item, QPointF(260, top + 60));
    const QPointF at = item->mapToScene(QPointF(300, top + 60));
    // One notch of 120 units towards the user. The event is sent to the window, so the item's
    // point is mapped to the scene first; sendEvent delivers it before it returns.
    QWheelEvent wheel(at, qml.window().mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&qml.window(), &wheel);
    qml.settle();

    // Two empty lists would be equal too, so each of these requests must have been seen at least
    // once. An entry with a second goes on after the name, hence the test of the prefix.
    for (const char* name : { "headerNavigate", "centerNavigate", "dragStarted", "dragFinished", "wheelNavigate",
             "userInteractionStarted" })
        EXPECT_TRUE(std::any_of(emitted.cbegin(), emitted.cend(),
            [&](const QString& e) { return e.startsWith(QLatin1StringView(name)); }))
            << name << " in " << emitted.join(u", "_s).toStdString();
    // Equality covers order, number and the full value of the seconds, so a request that is lost,
    // doubled or rounded on its way fails here.
    EXPECT_EQ(recordingSurface.calls, emitted);
}

// The grid-line slider writes its percentage / 100 to the session's bridge,
// and only that brightness.
TEST_F(BottomPanelSessionTest, TheGridLineSliderWritesItsPercentageToTheBridge)
{
    auto* bridge = qobject_cast<timeline::TimelineQuickStateBridge*>(timeline->stateBridge());
    ASSERT_TRUE(bridge);
    QObject* menu = nullptr;
    QQuickItem* row = nullptr;
    QQuickItem* slider = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBrightnessRow(menu, row, slider));
    const double waveform = bridge->waveformBrightness();
    const auto valueText = [&] { return childProperty(row, "parameterValue", "text").toString(); };

    // The moves build on one another and must keep their order: the press at the right end leaves
    // 200, one key step of 5 gives 195 and two more give 185. The keys name no target, so they
    // rely on the presses before them having left the focus on the slider.
    const struct {
        const char* name;
        std::function<void()> move;
        int percent;
    } moves[] = {
        { "a press at the left end", [&] { qml.click(slider, QPointF(1, slider->height() / 2)); }, 20 },
        { "a press at the right end", [&] { qml.click(slider, QPointF(slider->width() - 1, slider->height() / 2)); },
            200 },
        { "a key step down", [&] { qml.key(Qt::Key_Left); }, 195 },
        { "two more", [&] { qml.key(Qt::Key_Left); qml.key(Qt::Key_Left); }, 185 },
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        m.move();
        EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), m.percent);
        // A handle at 195 has to give 1.95 in the bridge and "195%" in the text.
        EXPECT_DOUBLE_EQ(bridge->measureLineBrightness(), m.percent / 100.0);
        EXPECT_EQ(valueText(), u"%1%"_s.arg(m.percent));
    }
    EXPECT_DOUBLE_EQ(bridge->waveformBrightness(), waveform) << "the other row's brightness stays";
    EXPECT_TRUE(menu->property("active").toBool()) << "sticky";
}

// Once the slider has been used, a brightness set elsewhere while it is
// pressed leaves the handle under the pointer; the release moves it to the
// bridge's value, and later changes move it at once.
TEST_F(BottomPanelSessionTest, ABrightnessSetDuringAPressMovesTheHandleOnlyAtTheRelease)
{
    auto* bridge = qobject_cast<timeline::TimelineQuickStateBridge*>(timeline->stateBridge());
    ASSERT_TRUE(bridge);
    QObject* menu = nullptr;
    QQuickItem* row = nullptr;
    QQuickItem* slider = nullptr;
    ASSERT_NO_FATAL_FAILURE(openBrightnessRow(menu, row, slider));
    const auto handle = [&] { return slider->property("value").toDouble(); };
    const auto valueText = [&] { return childProperty(row, "parameterValue", "text").toString(); };
    // One pixel inside either end is enough to give the end values, 200 and 20.
    const QPointF right(slider->width() - 1, slider->height() / 2);
    const QPointF left(1, slider->height() / 2);
    // This click puts the slider to use and leaves the bridge at 2.0, so the press at the left end
    // that follows is a real change, down to 0.2.
    qml.click(slider, right);
    ASSERT_DOUBLE_EQ(bridge->measureLineBrightness(), 2.0);

    qml.press(slider, left);
    qml.hover(slider, left + QPointF(1, 0));
    ASSERT_TRUE(slider->property("pressed").toBool());
    ASSERT_DOUBLE_EQ(handle(), 20.0);
    ASSERT_DOUBLE_EQ(bridge->measureLineBrightness(), 0.2);
    // Handle and text part here: the handle keeps the 20 of the press, while the text already
    // follows the bridge to 80.
    bridge->setMeasureLineBrightness(0.8);
    qml.settle();
    EXPECT_DOUBLE_EQ(handle(), 20.0) << "under the pointer while pressed";
    EXPECT_EQ(valueText(), u"80%"_s) << "the text shows the bridge";

    qml.release(slider, left + QPointF(1, 0));
    EXPECT_FALSE(slider->property("pressed").toBool());
    EXPECT_DOUBLE_EQ(handle(), 80.0) << "the release moves it to the bridge's value";
    // The release must not write the pressed value back. A 0.2 here would mean that the handle's
    // old place had replaced the newer brightness.
    EXPECT_DOUBLE_EQ(bridge->measureLineBrightness(), 0.8);

    // A value off the 5-step grid: 137 is nearer to 135 than to 140, so the handle stands at 135
    // while the text keeps the exact percentage.
    bridge->setMeasureLineBrightness(1.37);
    qml.settle();
    EXPECT_DOUBLE_EQ(handle(), 135.0) << "not pressed: at once, at its 5-step place";
    EXPECT_EQ(valueText(), u"137%"_s);
}
