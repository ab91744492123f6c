// The chart frame's time transport in the real module over a stand-in
// session: it takes the keyboard when a playable frame is selected, turns
// plain arrows, Space, Home and End into one call each per press, leaves
// other keys and modified ones alone, and drives the frame-time slider's
// cancel, preview and commit.
#include "export/CoverFixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using vorlane::test::childItem;
using vorlane::test::CoverFixture;

class CoverTransportTest : public CoverFixture {
protected:
    void SetUp() override
    {
        CoverFixture::SetUp();
        frameKey = session->model().addChartFrameLayer(12.5)->key();
    }
    QQuickItem* transport() const { return item("frameTimeControls"); }
    QQuickItem* timeSlider() const { return item("coverFrameTimeSlider"); }
    QQuickItem* playButton() const { return item("coverFramePlaybackButton"); }
    // Selects the chart frame as the page does: the Layer tab, then the session.
    void selectFrame()
    {
        showTab(1);
        select(frameKey);
        ASSERT_TRUE(qml.waitUntil([&] { return transport()->hasActiveFocus(); }));
        session->clearCalls();
    }
    QPointF handleCentre() const
    {
        auto* handle = timeSlider()->property("slider").value<QObject*>()->property("handle").value<QQuickItem*>();
        return handle->mapToItem(timeSlider(), QPointF(handle->width() / 2, handle->height() / 2));
    }

    QString frameKey;
};

// Selecting a visible frame from the Canvas tab puts the keyboard on the
// transport without a click; a hidden frame or a busy session does not.
TEST_F(CoverTransportTest, SelectingAPlayableFrameFocusesTheTransport)
{
    showTab(0);
    qml.click(item("elsewhere"));
    select(frameKey);
    qml.settle(50);
    EXPECT_FALSE(transport()->hasActiveFocus()) << "the Layer tab is not shown";
    showTab(1);
    EXPECT_TRUE(qml.waitUntil([&] { return transport()->hasActiveFocus(); }));
    EXPECT_EQ(transport()->property("reservesPlainSpace").toBool(), true);
    EXPECT_TRUE(transport()->property("activeFocusOnTab").toBool());

    tap(Qt::Key_Right);
    EXPECT_EQ(session->callsOf(u"beginActiveLayerKeySeek"_s), QStringList({ u"beginActiveLayerKeySeek(1)"_s }));

    // Focus elsewhere, then the session busy: input off; when it returns, the transport takes the keyboard again.
    qml.click(item("elsewhere"));
    session->setBusy(true);
    qml.settle();
    EXPECT_FALSE(timeSlider()->isEnabled());
    EXPECT_FALSE(playButton()->isEnabled());
    session->setBusy(false);
    EXPECT_TRUE(qml.waitUntil([&] { return transport()->hasActiveFocus(); }));
}

// One key seek per held arrow whatever the auto-repeats; one toggle per Space
// press; Home and End jump and commit; modified keys and other keys pass on.
TEST_F(CoverTransportTest, KeyTable)
{
    selectFrame();

    sendKey(QEvent::KeyPress, Qt::Key_Right);
    for (int i = 0; i < 5; ++i) {
        sendKey(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, true);
        sendKey(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, true);
    }
    sendKey(QEvent::KeyRelease, Qt::Key_Right);
    tap(Qt::Key_Left);
    EXPECT_EQ(session->calls(), QStringList({ u"beginActiveLayerKeySeek(1)"_s, u"endActiveLayerKeySeek()"_s,
                                    u"beginActiveLayerKeySeek(-1)"_s, u"endActiveLayerKeySeek()"_s }));
    EXPECT_TRUE(passedKeys().isEmpty()) << "auto-repeats are consumed too";

    session->clearCalls();
    sendKey(QEvent::KeyPress, Qt::Key_Space);
    sendKey(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, true);
    sendKey(QEvent::KeyRelease, Qt::Key_Space);
    tap(Qt::Key_End);
    tap(Qt::Key_Home);
    EXPECT_EQ(session->calls(), QStringList({ u"toggleActiveLayerPlayback()"_s, u"cancelActiveLayerInput()"_s,
                                    u"previewActiveLayerFrameSeconds(120)"_s, u"commitActiveLayerFrameSeconds()"_s,
                                    u"cancelActiveLayerInput()"_s, u"previewActiveLayerFrameSeconds(0)"_s,
                                    u"commitActiveLayerFrameSeconds()"_s }));
    EXPECT_TRUE(passedKeys().isEmpty());

    session->clearCalls();
    struct Passed {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    const Passed passed[] = { { Qt::Key_Right, Qt::ShiftModifier }, { Qt::Key_Space, Qt::ControlModifier },
        { Qt::Key_End, Qt::AltModifier }, { Qt::Key_Left, Qt::MetaModifier }, { Qt::Key_Up, Qt::NoModifier },
        { Qt::Key_A, Qt::NoModifier } };
    for (const Passed& p : passed)
        tap(p.key, p.modifiers);
    EXPECT_TRUE(session->calls().isEmpty()) << session->calls().join(u' ').toStdString();
    EXPECT_EQ(passedKeys().size(), int(std::size(passed)));
    EXPECT_TRUE(transport()->hasActiveFocus());

    // A keypad arrow carries no held modifier.
    tap(Qt::Key_Right, Qt::KeypadModifier);
    EXPECT_EQ(session->calls(), QStringList({ u"beginActiveLayerKeySeek(1)"_s, u"endActiveLayerKeySeek()"_s }));
}

// While the read-out is typed into, the keys edit the number: Left moves the
// text cursor. The confirmed number is previewed and committed.
TEST_F(CoverTransportTest, KeysGoToTheReadoutWhileItIsEdited)
{
    selectFrame();
    typeIntoReadout(timeSlider(), u"45"_s, false);
    ASSERT_TRUE(timeSlider()->property("valueEditing").toBool());
    tap(Qt::Key_Left);
    qml.typeText(u"."_s);
    tap(Qt::Key_Space);
    tap(Qt::Key_Home);
    tap(Qt::Key_End);
    EXPECT_FALSE(session->calls().contains(u"beginActiveLayerKeySeek(-1)"_s));
    EXPECT_TRUE(session->callsOf(u"toggleActiveLayerPlayback"_s).isEmpty());
    qml.key(Qt::Key_Return);
    EXPECT_FALSE(timeSlider()->property("valueEditing").toBool());
    EXPECT_EQ(session->callsOf(u"previewActiveLayerFrameSeconds"_s),
        QStringList({ u"previewActiveLayerFrameSeconds(4.5)"_s }));
    EXPECT_EQ(session->calls().last(), u"commitActiveLayerFrameSeconds()"_s);
    EXPECT_EQ(readout(timeSlider()), u"4.50 s"_s);

}

// Losing the focus cancels; the handle cancels at its press, previews each
// move and commits at the release, with no preview for a press and release
// of the handle in place; a click on the track jumps.
TEST_F(CoverTransportTest, SliderAndFocusDriveCancelPreviewCommit)
{
    selectFrame();
    qml.click(item("elsewhere"));
    EXPECT_EQ(session->calls(), QStringList({ u"cancelActiveLayerInput()"_s }));

    session->clearCalls();
    const QPointF at = handleCentre();
    qml.press(timeSlider(), at);
    EXPECT_TRUE(transport()->hasActiveFocus());
    qml.release(timeSlider(), at);
    EXPECT_EQ(session->calls(), QStringList({ u"cancelActiveLayerInput()"_s, u"commitActiveLayerFrameSeconds()"_s }));

    session->clearCalls();
    const QPointF start = handleCentre();
    qml.press(timeSlider(), start);
    for (int dx = 10; dx <= 40; dx += 10) {
        QTest::mouseMove(&qml.window(), timeSlider()->mapToScene(start + QPointF(dx, 0)).toPoint());
        qml.settle();
    }
    qml.release(timeSlider(), start + QPointF(40, 0));
    const QStringList calls = session->calls();
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.first(), u"cancelActiveLayerInput()"_s);
    EXPECT_EQ(calls.last(), u"commitActiveLayerFrameSeconds()"_s);
    EXPECT_EQ(session->callsOf(u"commitActiveLayerFrameSeconds"_s).size(), 1);
    EXPECT_EQ(session->callsOf(u"previewActiveLayerFrameSeconds"_s).size(), calls.size() - 2);
    EXPECT_GT(session->property("activeChartFrameSeconds").toDouble(), 12.5);

    // A click on the track beside the handle jumps there.
    session->clearCalls();
    auto* track = timeSlider()->property("slider").value<QQuickItem*>();
    const QPointF far = track->mapToItem(timeSlider(), QPointF(track->width() - 12, track->height() / 2));
    qml.click(timeSlider(), far);
    ASSERT_EQ(session->calls().size(), 3) << session->calls().join(u' ').toStdString();
    EXPECT_TRUE(session->calls().at(1).startsWith(u"previewActiveLayerFrameSeconds("_s));
    EXPECT_GT(session->property("activeChartFrameSeconds").toDouble(), 100);
}

// The play button takes the focus for the transport and toggles; hiding the
// frame with the header's eye disables slider and button in the same turn,
// and its keys then pass on.
TEST_F(CoverTransportTest, PlayButtonAndHiding)
{
    selectFrame();
    qml.click(item("elsewhere"));
    session->clearCalls();
    EXPECT_TRUE(playButton()->property("iconSource").toString().endsWith(u"icons/play.svg"_s));
    EXPECT_EQ(playButton()->property("tooltip").toString(), u"Play / pause (Space)"_s);
    qml.click(playButton());
    EXPECT_TRUE(transport()->hasActiveFocus());
    EXPECT_EQ(session->calls(), QStringList({ u"toggleActiveLayerPlayback()"_s }));
    EXPECT_TRUE(playButton()->property("iconSource").toString().endsWith(u"icons/pause.svg"_s));

    session->clearCalls();
    QQuickItem* eye = item("coverLayerVisibleButton");
    const QPoint at = eye->mapToScene(QPointF(eye->width() / 2, eye->height() / 2)).toPoint();
    QTest::mouseClick(&qml.window(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(timeSlider()->isEnabled());
    EXPECT_FALSE(playButton()->isEnabled());
    qml.settle();
    transport()->forceActiveFocus();
    session->clearCalls();
    tap(Qt::Key_Right);
    tap(Qt::Key_Space);
    EXPECT_TRUE(session->calls().isEmpty()) << session->calls().join(u' ').toStdString();
    EXPECT_EQ(passedKeys().size(), 2);
}

} // namespace
