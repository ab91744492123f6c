/*
 * Runs PreviewPane and PreviewRateToast against the real services, view models and runtime, with
 * the demo chart and a silent track. SetUp loads the chart, builds the PreviewModel on the
 * services, hands it to QML together with the settings and the exporter, and waits for the
 * statistics. The tests then work the transport's controls by mouse and read the outcome from the
 * model or settings and from QML. Playback and seeking finish in later turns of the event loop, so
 * their results are awaited with a timeout.
 */
#include "QmlHarness.h"

#include "app/runtime/composition/EditorSession.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/export/ExportSession.h"
#include "app/ui/images/NoteImageProvider.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/workbench/PreviewModel.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QQmlContext>
#include <QTemporaryDir>
#include <QTest>

using namespace vorlane;
using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::childProperty;

namespace {

// The toast sits below the pane, and 560 + 120 = 680 fills the harness window exactly, so it can't
// cover the controls the tests click. The aliases let C++ reach both items from the root.
constexpr char kPage[] = R"(
Item {
    width: 700; height: 680
    property alias pane: pane
    property alias toast: toast
    PreviewPane {
        id: pane
        width: 700; height: 560
        previewSession: testPreview
        preferences: testSettings
        exportSession: testExport
    }
    PreviewRateToast {
        id: toast
        y: 560
        width: 700; height: 120
        previewSession: testPreview
    }
})";

// The demo chart in a temporary folder with a silent track, opened in the
// editor's real runtime; the pane is bound to the real view models.
class PreviewPaneSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language is set before any item is made, so the texts don't follow the host's
        // locale.
        LocaleService::instance()->setLanguage(u"en"_s);
        ASSERT_TRUE(dir.isValid());
        chart = dir.filePath(u"demo/maidata.txt"_s);
        // The chart is opened from a copy, so anything written beside it stays in the temporary
        // folder.
        test::writeFileBytes(chart, test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt")));
        test::writeFileBytes(dir.filePath(u"demo/track.wav"_s), test::silentWaveBytes(90.0));
        session = runtime::makeEditorSession(services);
        const QString text = QString::fromUtf8(test::readFileBytes(chart));
        // A failed ASSERT leaves SetUp at once and GoogleTest then skips the test body, so no test
        // runs on a chart that wasn't applied.
        ASSERT_TRUE(services.workspace.loadDocument(text, chart, 2, ChartDocumentOrigin::LocalFile).applied);
        model = std::make_unique<ui::PreviewModel>(&services.shell, &services.previewSurface, &services.playbackControl);

        // The image provider and the three context names have to be in the engine before create(),
        // because the page's bindings look them up while it is being built.
        ui::registerNoteImageProvider(qml.engine(), model.get());
        qml.engine().rootContext()->setContextProperty(u"testPreview"_s, model.get());
        qml.engine().rootContext()->setContextProperty(u"testSettings"_s, &settings);
        qml.engine().rootContext()->setContextProperty(u"testExport"_s, &exporter);
        root = qml.create(kPage);
        ASSERT_TRUE(root);
        pane = root->property("pane").value<QQuickItem*>();
        transport = childItem(pane, "previewTransport");
        // The statistics become available some time after the load; without this wait a test could
        // read a count that isn't ready.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->statisticsAvailable(); }, 10000));
    }

    void TearDown() override
    {
        // A QML warning kept by the harness fails the test even when its own checks passed.
        EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(u'\n').toStdString();
    }

    // Takes the first entry for the taps, so it relies on the model listing them first.
    int reachedTaps() const { return model->statistics().at(0).toMap().value(u"played"_s).toInt(); }
    QString readout() const { return childProperty(transport, "timeReadout", "text").toString(); }

    // The order of the members matters, since they are destroyed from the last up: qml goes before
    // the models its bindings read, the models before the services they point into, and the folder
    // after the session that used it. A new object that QML binds to belongs above qml.
    QTemporaryDir dir;
    QString chart;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    std::unique_ptr<ui::PreviewModel> model;
    ui::WorkbenchSettings settings;
    // Never activated: no page session, so no range is offered.
    ui::ExportSession exporter { &services.shell, &services.uiRequests, &services.jobProgress,
        &services.previewAppearance, &services.exportEngine, &services.previewSurface };
    vorlane::test::QmlHarness qml { QSize(700, 680) };
    QQuickItem* root = nullptr;
    QQuickItem* pane = nullptr;
    QQuickItem* transport = nullptr;
};

} // namespace

TEST_F(PreviewPaneSessionTest, PlayingTheDemoAdvancesTheReadoutAndTheReachedCounts)
{
    EXPECT_TRUE(readout().startsWith(u"00:00"_s));
    const int reachedAtStart = reachedTaps(); // the tap at 0 s
    // A start commits once the audio answers, a turn or more of the event loop later.
    qml.click(childItem(transport, "playButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->playing(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->positionSeconds() >= 2.2; }, 30000))
        << "position " << model->positionSeconds();
    // The same button pauses, since playing is true by now.
    qml.click(childItem(transport, "playButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->playing(); }, 10000));
    qml.settle();
    // However late the pause lands on a loaded machine, the readout shows where it stopped.
    const double stopped = model->positionSeconds();
    EXPECT_GE(stopped, 2.2);
    // formatTime is the transport's own QML function, so the expected text follows the same
    // rounding as the readout. The end time may follow it, hence startsWith.
    QVariant stoppedText;
    QMetaObject::invokeMethod(transport, "formatTime", Q_RETURN_ARG(QVariant, stoppedText), Q_ARG(QVariant, stopped));
    EXPECT_TRUE(readout().startsWith(stoppedText.toString())) << readout().toStdString() << " at " << stopped;
    EXPECT_GE(reachedTaps(), reachedAtStart + 2) << "the taps at 1 s and 2 s";
    // The strip shows the model's list.
    const QVariantList shown = childItem(pane, "noteStatistics")->property("statistics").toList();
    // Compared after the pause, when the count no longer moves between the two reads.
    EXPECT_EQ(shown.at(0).toMap().value(u"played"_s).toInt(), reachedTaps());

    qml.click(childItem(transport, "stopButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->positionSeconds() <= 0.0; }, 5000));
}

TEST_F(PreviewPaneSessionTest, AScrubLandsThePlayheadOnTheReleasedSecond)
{
    QQuickItem* slider = childItem(transport, "progressSlider");
    // Seconds 4 and 8 must lie inside the slider's range for xOf to give points on its track.
    ASSERT_GT(slider->property("to").toDouble(), 10.0);
    const auto* handle = slider->property("handle").value<QQuickItem*>();
    // The handle's centre travels over the available width less one handle, so xOf adds half a
    // handle back. With no padding, a handle of 20 and 600 available, the middle of the range lies
    // at 290 + 10 = 300.
    const double travel = slider->property("availableWidth").toDouble() - handle->width();
    const double from = slider->property("from").toDouble();
    const double to = slider->property("to").toDouble();
    const auto xOf = [&](double second) {
        return slider->property("leftPadding").toDouble() + (second - from) / (to - from) * travel
            + handle->width() / 2;
    };
    qml.press(slider, QPointF(xOf(4.0), slider->height() / 2));
    QTest::mouseMove(&qml.window(), slider->mapToScene(QPointF(xOf(8.0), slider->height() / 2)).toPoint());
    qml.settle();
    // Read before the release, while the drag still holds its second. The playhead must land
    // within 0.05 s of this value; the looser 0.5 s around 8.0 leaves room for the mouse position
    // being rounded to whole pixels.
    const double released = transport->property("activeScrubSecond").toDouble();
    qml.release(slider, QPointF(xOf(8.0), slider->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(model->positionSeconds() - released) < 0.05; }, 5000))
        << "position " << model->positionSeconds() << " released " << released;
    EXPECT_NEAR(released, 8.0, 0.5);
}

TEST_F(PreviewPaneSessionTest, APickedRateShowsOnTheButtonAndRaisesTheToast)
{
    QObject* toast = root->property("toast").value<QObject*>();
    EXPECT_FALSE(toast->property("showing").toBool()) << "the first rate is recorded, not announced";
    QQuickItem* button = childItem(transport, "rateButton");
    qml.click(button);
    QObject* menu = transport->findChild<QObject*>(u"rateMenu"_s);
    ASSERT_TRUE(menu->property("active").toBool());
    // The row's name carries its rate. The pick has to reach the model, the button's text and the
    // toast, which gives it in percent: 1.5 * 100 = 150.
    QQuickItem* row = childItem(menu->property("contentItem").value<QObject*>(), "rateRow-1.5");
    ASSERT_TRUE(row);
    qml.click(row);
    EXPECT_DOUBLE_EQ(model->rate(), 1.5);
    EXPECT_EQ(button->property("text").toString(), u"1.5x"_s);
    EXPECT_TRUE(toast->property("showing").toBool());
    EXPECT_EQ(toast->property("percent").toInt(), 150);
}

TEST_F(PreviewPaneSessionTest, FreeAspectWritesTheStoredSetting)
{
    qml.click(childItem(transport, "canvasOptionsButton"));
    QObject* menu = transport->findChild<QObject*>(u"canvasMenu"_s);
    ASSERT_TRUE(menu->property("active").toBool());
    auto* content = menu->property("contentItem").value<QQuickItem*>();
    // The starting value is read rather than assumed, and the second click puts it back.
    const bool before = settings.previewCanvasFreeAspect();
    qml.click(childItem(content, "freeAspectRow"));
    EXPECT_EQ(settings.previewCanvasFreeAspect(), !before);
    EXPECT_EQ(pane->property("freeAspectActive").toBool(), !before);
    qml.click(childItem(content, "freeAspectRow"));
    EXPECT_EQ(settings.previewCanvasFreeAspect(), before);
    // The demo has no video: Hide PV stays disabled whatever the host.
    EXPECT_FALSE(childItem(content, "hidePvRow")->isEnabled());
}
