/*
 * Runs a JobProgressOverlay on real JobProgressService objects and checks what the user sees of a
 * run. A run starts with begin, which returns a token, moves on through setProgress or
 * setIndeterminate, and ends with finish on the same token; its presentation decides between the
 * card and the toast. Cancelling goes the other way, from a button to the service's
 * cancellationRequested signal, which the tests count. The overlay follows the service held in its
 * progress property, so some tests exchange that service during a run, and the last one builds
 * further overlays to control when card and toast come into being.
 */
#include "EnglishTexts.h"
#include "PictureModelStandIn.h"
#include "QmlHarness.h"

#include "app/services/progress/JobProgressService.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::JobProgressService;
using vorlane::test::childItem;
using vorlane::test::childProperty;
using vorlane::test::toColor;
using vorlane::test::QmlTest;

namespace {

// One overlay fills the window and follows the fixture's own service. Card and toast belong to the
// overlay and are looked up once in SetUp; buttons, bars and labels are found by name when a test
// needs them.
class JobProgressOverlayTest : public QmlTest {
protected:
    void SetUp() override
    {
        // The tests compare button texts such as "Cancel", so the English texts are in place
        // before the overlay is created.
        vorlane::test::installEnglishTexts();
        qml.window().resize(900, 700);
        overlay = qml.create("JobProgressOverlay { anchors.fill: parent }");
        ASSERT_NE(overlay, nullptr);
        // The cast puts a plain QObject pointer in the variant; the QML side then reaches the
        // service's properties through its meta-object.
        overlay->setProperty("progress", QVariant::fromValue(static_cast<QObject*>(&service)));
        // The card and the toast are made between frames.
        ASSERT_TRUE(qml.waitUntil([&] {
            // The card is not an item, so it is found as a child object of the overlay, while the
            // toast is found in the window's item tree. The wait ends only when both exist.
            card = overlay->findChild<QObject*>(u"jobProgressCard"_s);
            toast = childItem(qml.window().contentItem(), "jobProgressToast");
            return card && toast;
        }));
    }

    bool cardShown() { return card->property("visible").toBool(); }
    QQuickItem* cardItem(const char* name)
    {
        // Covers the card's body only; the Cancel button sits in the footer and is found by
        // cancelButton.
        return childItem(card->property("contentItem").value<QQuickItem*>(), name);
    }
    QQuickItem* cancelButton()
    {
        // Looked up anew at each call, so a test does not depend on the same button object lasting
        // through a change of its text.
        return childItem(card->property("footer").value<QQuickItem*>(), "choiceDialogButton_cancel");
    }

    QObject* pictures(int count) { return vorlane::test::makePictureModel(qml, m_assets, count); }

    // A card without pictures is no higher than its parts: the body at its own
    // height, and under the bar only the column's spacing and the padding
    // before Cancel.
    void expectCardHugsItsContent()
    {
        // The body can scroll, so its height is compared with its contentHeight: equal values mean
        // that nothing is cut off and no blank is left.
        QQuickItem* viewport = card->property("contentItem").value<QQuickItem*>();
        EXPECT_DOUBLE_EQ(viewport->height(), viewport->property("contentHeight").toDouble());
        EXPECT_DOUBLE_EQ(card->property("height").toDouble(), card->property("implicitHeight").toDouble());
        QQuickItem* footer = card->property("footer").value<QQuickItem*>();
        // A run that cannot be cancelled has no visible footer, so there is no gap to measure and
        // the two height checks are enough.
        if (!footer->isVisible())
            return;
        QQuickItem* bar = cardItem("jobProgressBar");
        // The footer's y is in its parent's coordinates, so the bar's lower edge is mapped there
        // first; the two could not be subtracted otherwise.
        const double barBottom = bar->mapToItem(footer->parentItem(), QPointF(0, bar->height())).y();
        EXPECT_LE(footer->y() - barBottom,
            overlay->property("progressBodySpacing").toDouble() + card->property("bottomPadding").toDouble())
            << "blank between the bar and Cancel";
    }

    // Shared by most tests here; a test that needs a second source of runs makes its own service.
    JobProgressService service;
    QQuickItem* overlay = nullptr;
    QObject* card = nullptr;
    QQuickItem* toast = nullptr;
    QTemporaryDir m_assets;
};

} // namespace

TEST_F(JobProgressOverlayTest, CardRunShowsItsStateAndCancelAsksOnce)
{
    int cancels = 0;
    QObject::connect(&service, &JobProgressService::cancellationRequested, [&] { ++cancels; });
    // The last argument makes the run cancellable. No presentation is given, and such a run shows
    // as a card.
    const qulonglong token = service.begin(u"Packing"_s, u"Packing the chart"_s, true);
    qml.settle(200);
    EXPECT_TRUE(cardShown());
    EXPECT_FALSE(toast->isVisible());
    EXPECT_EQ(card->property("width").toDouble(), 420.0);
    expectCardHugsItsContent();
    service.setProgress(40, u"Half way"_s);
    // Read without settling first: the bar follows the service within the same call.
    EXPECT_EQ(cardItem("jobProgressBar")->property("value").toDouble(), 40.0);
    // The themed bar, whose fill stands out from its track in every theme.
    EXPECT_EQ(toColor(childProperty(cardItem("jobProgressBar"), "progressFill", "color")),
        toColor(qml.evaluate("Theme.progressFillColor")));
    // Progress runs from 0 to 100, so 40 fills 0.4 of the bar's width.
    EXPECT_DOUBLE_EQ(childItem(cardItem("jobProgressBar"), "progressFill")->width(),
        0.4 * cardItem("jobProgressBar")->width());
    EXPECT_EQ(cardItem("jobProgressLabel")->property("text").toString(), u"Half way"_s);

    // Escape keeps the card.
    qml.key(Qt::Key_Escape);
    // Gives a card that wrongly reacted to Escape the time to start closing before it is checked.
    qml.settle(100);
    EXPECT_TRUE(cardShown());

    QQuickItem* cancel = cancelButton();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->property("text").toString(), u"Cancel"_s);
    qml.click(cancel);
    qml.settle(20);
    EXPECT_EQ(cancelButton()->property("text").toString(), u"Cancelling…"_s);
    EXPECT_FALSE(cancelButton()->isEnabled());
    // The button is disabled by now, so this second click must not reach the service and the count
    // stays at 1.
    qml.click(cancelButton());
    EXPECT_EQ(cancels, 1);

    // A completion message of a card run is not shown.
    service.finish(token, u"Packed"_s);
    // Long enough for the card to fade out, and for a toast to appear if the message wrongly
    // raised one.
    qml.settle(300);
    EXPECT_FALSE(cardShown());
    EXPECT_FALSE(toast->isVisible());

    // Not cancellable: no footer.
    service.begin(u"Work"_s, u"Working"_s, false);
    qml.settle(100);
    EXPECT_FALSE(card->property("footer").value<QQuickItem*>()->isVisible());
    expectCardHugsItsContent();
}

TEST_F(JobProgressOverlayTest, ToastRunFollowsTheRunAndAStaleFinishChangesNothing)
{
    int cancels = 0;
    QObject::connect(&service, &JobProgressService::cancellationRequested, [&] { ++cancels; });
    // The run kind has to be spelled out here because the presentation comes after it in the
    // argument list.
    const qulonglong token = service.begin(u"GIF"_s, u"Exporting"_s, true, JobProgressService::Generic,
        JobProgressService::Toast);
    qml.settle(100);
    EXPECT_FALSE(cardShown());
    ASSERT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->y(), 84.0);
    service.setProgress(33, u"Exporting"_s);
    EXPECT_EQ(childItem(toast, "toastPercent")->property("text").toString(), u"33%"_s);
    service.setIndeterminate(u"Encoding"_s);
    // Without a known share of the work there is no number to show, so the percentage goes and the
    // bar turns indeterminate.
    EXPECT_FALSE(childItem(toast, "toastPercent")->isVisible());
    EXPECT_TRUE(childItem(toast, "toastProgressBar")->property("indeterminate").toBool());
    EXPECT_EQ(toColor(childProperty(childItem(toast, "toastProgressBar"), "progressFill", "color")),
        toColor(qml.evaluate("Theme.progressFillColor")));

    QQuickItem* action = childItem(toast, "toastActionButton");
    ASSERT_TRUE(action->isVisible());
    qml.click(action);
    // Both clicks come without a pause, so the first one must switch the button off at once for
    // the count to stay at 1.
    qml.click(action);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(action->property("text").toString(), u"Cancelling…"_s);
    EXPECT_FALSE(action->isEnabled());

    // A finish for another run changes nothing.
    service.finish(token + 100, u"Other"_s);
    // "Encoding" is the text from setIndeterminate, so the finish with a foreign token has not
    // touched the run.
    EXPECT_EQ(childItem(toast, "toastText")->property("text").toString(), u"Encoding"_s);

    service.finish(token, u"Exported"_s);
    qml.settle(20);
    EXPECT_EQ(childItem(toast, "toastText")->property("text").toString(), u"Exported"_s);
    // The percentage was hidden while the run was indeterminate; finishing brings it back at 100,
    // whatever value was last set.
    EXPECT_EQ(childItem(toast, "toastPercent")->property("text").toString(), u"100%"_s);
    EXPECT_FALSE(action->isVisible());
    // Still fully opaque shortly after the end, so the completion message can be read before the
    // toast goes away by itself.
    EXPECT_EQ(toast->opacity(), 1.0);
    // A second finish of the same run changes nothing either.
    service.finish(token, u"Again"_s);
    EXPECT_EQ(childItem(toast, "toastText")->property("text").toString(), u"Exported"_s);
    // Nothing is called to hide the toast: it has to leave on its own within five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast->isVisible(); }, 5000));

    // An empty completion message hides the toast at once.
    const qulonglong next = service.begin(u"GIF"_s, u"Again"_s, false, JobProgressService::Generic,
        JobProgressService::Toast);
    qml.settle(20);
    EXPECT_TRUE(toast->isVisible());
    service.finish(next);
    // Checked without settling, so the toast has to be hidden by the time finish returns.
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(JobProgressOverlayTest, AnotherServiceTakesTheToastAwayAndIsFollowedAtOnce)
{
    int cancels = 0;
    QObject::connect(&service, &JobProgressService::cancellationRequested, [&] { ++cancels; });
    // The token is not kept, since this run is left unfinished: the toast has to go because the
    // service changes, not because the run ends.
    service.begin(u"GIF"_s, u"Exporting"_s, true, JobProgressService::Generic, JobProgressService::Toast);
    qml.settle(50);
    ASSERT_TRUE(toast->isVisible());

    // A service with a card run: the toast goes at once, the card shows, and
    // the toast's action cancels nothing.
    JobProgressService packing;
    int packingCancels = 0;
    QObject::connect(&packing, &JobProgressService::cancellationRequested, [&] { ++packingCancels; });
    // Begun before the overlay knows this service, so the overlay has to read the state of a run
    // already going and cannot wait for a signal.
    packing.begin(u"Pack"_s, u"Packing"_s, true, JobProgressService::Generic, JobProgressService::Dialog);
    overlay->setProperty("progress", QVariant::fromValue(static_cast<QObject*>(&packing)));
    qml.settle(50);
    EXPECT_FALSE(toast->isVisible());
    EXPECT_TRUE(cardShown());
    // Zero stands for no toast run; a token left from the first service could let a late action
    // cancel the wrong run.
    EXPECT_EQ(overlay->property("progressToastToken").toDouble(), 0.0);
    // Raises the signal by hand, because a hidden toast cannot be clicked. Neither the service
    // just left nor the new one may receive a cancel.
    QMetaObject::invokeMethod(toast, "actionTriggered");
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(packingCancels, 0);

    // A service with a toast run: followed at once.
    JobProgressService rendering;
    const qulonglong token = rendering.begin(u"GIF"_s, u"Rendering"_s, true, JobProgressService::Generic,
        JobProgressService::Toast);
    overlay->setProperty("progress", QVariant::fromValue(static_cast<QObject*>(&rendering)));
    qml.settle(20);
    ASSERT_TRUE(toast->isVisible());
    EXPECT_EQ(childItem(toast, "toastText")->property("text").toString(), u"Rendering"_s);
    // The toast is up while the card may still be fading, so the card's end is waited for rather
    // than checked at once.
    ASSERT_TRUE(qml.waitUntil([&] { return !cardShown(); })) << "the card fades out";
    // The token is an integer in C++ but is compared as a double, the number type of QML's script.
    EXPECT_EQ(overlay->property("progressToastToken").toDouble(), double(token));

    // No service: nothing shows.
    overlay->setProperty("progress", QVariant());
    // The overlay has let go of rendering here, before that local service is destroyed at the end
    // of the test.
    qml.settle(20);
    EXPECT_FALSE(toast->isVisible());
    EXPECT_FALSE(cardShown());
}

TEST_F(JobProgressOverlayTest, ChartExportsShowTwoLabelLinesAndASlideshowOfThePictures)
{
    // Without pictures an export card is as wide as a plain one; with them it takes a fixed larger
    // size. One picture leaves nothing to switch to, so the buttons appear only in the case with
    // three.
    const struct {
        int pictures;
        double width;
        double height; // 0: as high as its content
        bool buttons;
    } cases[] = { { 0, 420, 0, false }, { 1, 520, 499, false }, { 3, 520, 499, true } };
    for (const auto& c : cases) {
        // The first case passes a null model, which must look the same as having no pictures.
        QObject* model = c.pictures > 0 ? pictures(c.pictures) : nullptr;
        overlay->setProperty("imageResources", QVariant::fromValue(model));
        // The first line break splits the label and the later ones become spaces: "song.mp4" goes
        // to line one and "Encoding frames" to line two. The "\r\n" counts as one break and leaves
        // no stray character.
        const qulonglong token = service.begin(u"Video"_s, u"song.mp4\r\nEncoding\nframes"_s, true,
            JobProgressService::ChartExport);
        qml.settle(200);
        EXPECT_EQ(card->property("width").toDouble(), c.width) << c.pictures;
        if (c.height > 0)
            EXPECT_EQ(card->property("height").toDouble(), c.height) << c.pictures;
        else
            expectCardHugsItsContent();
        EXPECT_EQ(cardItem("jobProgressChartExportLabelLine1")->property("text").toString(), u"song.mp4"_s);
        EXPECT_EQ(cardItem("jobProgressChartExportLabelLine2")->property("text").toString(), u"Encoding frames"_s);
        EXPECT_FALSE(cardItem("jobProgressLabel")->isVisible());
        QQuickItem* area = cardItem("jobProgressImageControls");
        // The area folds to nothing without pictures, so it leaves no blank in the smaller card.
        EXPECT_EQ(area->height(), c.pictures > 0 ? 306.0 + 20.0 : 0.0) << c.pictures;
        QQuickItem* sequence = cardItem("jobProgressImageSequence");
        EXPECT_EQ(sequence->isVisible(), c.pictures > 0) << c.pictures;
        EXPECT_EQ(cardItem("jobProgressForward")->isVisible(), c.buttons) << c.pictures;
        EXPECT_EQ(cardItem("jobProgressBack")->isVisible(), c.buttons) << c.pictures;
        if (model) {
            // Starting the run makes the overlay refresh the model once, and showing the card must
            // not do so again.
            EXPECT_EQ(model->property("refreshes").toInt(), 1);
            QQuickItem* current = childItem(sequence, "imageSequenceCurrent");
            EXPECT_EQ(current->property("source").toUrl(), model->property("currentImageUrl").toUrl());
            // The current picture takes 340 of the sequence's width and is centred, with equal
            // blanks on both sides.
            EXPECT_EQ(current->x(), (sequence->width() - 340) / 2);
        }
        if (c.buttons) {
            // Forward slides the next picture in; while it slides the buttons are off.
            qml.click(cardItem("jobProgressForward"));
            // Checked right after the click, while the slide is still under way.
            EXPECT_FALSE(sequence->property("canSwitch").toBool());
            EXPECT_FALSE(cardItem("jobProgressForward")->isEnabled());
            qml.click(cardItem("jobProgressForward")); // ignored, not queued
            ASSERT_TRUE(QTest::qWaitFor([&] { return sequence->property("canSwitch").toBool(); }, 3000));
            // Two clicks but one step: a queued second click would have carried the index on
            // towards 2.
            EXPECT_EQ(model->property("index").toInt(), 1);
            // Back twice from the second picture wraps to the last.
            for (int i = 0; i < 2; ++i) {
                qml.click(cardItem("jobProgressBack"));
                // Each slide has to end before the next click, since a click during a slide is
                // dropped.
                ASSERT_TRUE(QTest::qWaitFor([&] { return sequence->property("canSwitch").toBool(); }, 3000));
            }
            // With three pictures the index goes from 1 to 0 and then round to 2.
            EXPECT_EQ(model->property("index").toInt(), 2);
            EXPECT_EQ(childItem(sequence, "imageSequenceCurrent")->property("source").toUrl(),
                model->property("currentImageUrl").toUrl());
        }
        service.finish(token);
        // Lets the card go before the next case starts a run on the same service.
        qml.settle(200);
    }
}

// The card and the toast are made between frames, as in the program's window;
// a run that is on before they are there shows in its own turn all the same.
TEST_F(JobProgressOverlayTest, ARunBeforeTheCardAndToastAreMadeShowsAtOnce)
{
    // An engine without an incubation controller creates asynchronous objects synchronously. The
    // window's controller spreads that work between frames, which is the situation this test is
    // about.
    qml.engine().setIncubationController(qml.window().incubationController());
    overlay->setProperty("progress", QVariant());
    // Both presentations are tried with the run begun before the overlay exists and after it is
    // complete.
    const struct {
        const char* name;
        bool runFirst;
        JobProgressService::Presentation presentation;
    } cases[] = {
        { "card, run before the overlay", true, JobProgressService::Dialog },
        { "card, run after the overlay", false, JobProgressService::Dialog },
        { "toast, run before the overlay", true, JobProgressService::Toast },
        { "toast, run after the overlay", false, JobProgressService::Toast },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JobProgressService run;
        const bool toastRun = c.presentation == JobProgressService::Toast;
        const auto begin = [&] {
            return run.begin(u"Packing"_s, u"Packing the chart"_s, true, JobProgressService::Generic, c.presentation);
        };
        // Zero is only a placeholder for the cases in which the run begins later.
        qulonglong token = c.runFirst ? begin() : 0;
        QQmlComponent component(&qml.engine());
        component.setData("import QtQuick\nimport Vorlane.UI\nJobProgressOverlay { anchors.fill: parent }",
            QUrl(u"qrc:/vorlane-tests/EarlyOverlay.qml"_s));
        // Splitting the creation lets the parent and the service be set before completeCreate runs
        // the completion handlers, so the overlay completes with its service already in place.
        auto* early = qobject_cast<QQuickItem*>(component.beginCreate(qml.engine().rootContext()));
        ASSERT_NE(early, nullptr) << component.errorString().toStdString();
        early->setParentItem(qml.window().contentItem());
        early->setProperty("progress", QVariant::fromValue(static_cast<QObject*>(&run)));
        component.completeCreate();
        if (!c.runFirst) {
            // No event has been processed since the creation, so a missing card shows that the
            // overlay leaves it for later when no run asks for it.
            EXPECT_EQ(early->findChild<QObject*>(u"jobProgressCard"_s), nullptr) << "made in the same turn";
            token = begin();
        }
        // Searched without any waiting: the run itself has to force the object into being within
        // the same turn.
        QObject* shown = early->findChild<QObject*>(toastRun ? u"jobProgressToast"_s : u"jobProgressCard"_s);
        ASSERT_NE(shown, nullptr) << "made for the run, in its turn";
        EXPECT_TRUE(qml.waitUntil([&] { return shown->property("visible").toBool(); }));
        // The toast carries the run's message, whereas the card carries its title.
        if (toastRun)
            EXPECT_EQ(shown->property("message").toString(), u"Packing the chart"_s);
        else
            EXPECT_EQ(shown->property("title").toString(), u"Packing"_s);
        // The empty message leaves the toast nothing to announce, so both presentations simply
        // disappear.
        run.finish(token, QString());
        EXPECT_TRUE(qml.waitUntil([&] { return !shown->property("visible").toBool(); }));
        // The object from beginCreate belongs to the caller. It is deleted before the component
        // and the service it follows go out of scope at the end of the round.
        delete early;
    }
}
