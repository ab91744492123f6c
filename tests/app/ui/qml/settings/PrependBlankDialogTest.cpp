// The blank lead-in dialog: its number fields, the summary, detection and the
// buttons, over a QML stand-in of the media tools that records the calls.

#include "EnglishTexts.h"
#include "QmlHarness.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// Drives a real PrependBlankDialog in a test window and checks it through its fields, its summary
// text and a log of the calls it makes. Each test loads a context map into the dialog, acts on it
// with mouse and keys, then reads the dialog's values back. The tools object in the created scene
// writes each call into one string, so the order, the arguments and the moment of a call can be
// compared at once. The context must be loaded before the dialog is opened, which open() takes
// care of.
class PrependBlankDialogTest : public QmlTest {
protected:
    void SetUp() override
    {
        vorlane::test::installEnglishTexts();
        qml.window().resize(900, 700);
        // The two aliases make the inner objects reachable from C++. note() joins entries with a
        // semicolon, and apply and restore add " open" while the dialog is visible and not
        // closing. An entry without that mark therefore proves that the dialog had begun to close
        // before the call.
        holder = qml.create(
            "Item { anchors.fill: parent\n"
            "  property alias dialog: dialog\n"
            "  property alias tools: tools\n"
            "  QtObject { id: tools\n"
            "    property var detectAnswer: ({})\n"
            "    property string log: \"\"\n"
            "    function note(text) { log = log.length > 0 ? log + \";\" + text : text }\n"
            "    function detectPrependTiming(isTrack) { note(\"detect \" + isTrack); return detectAnswer }\n"
            "    function applyPrepend(isTrack, beats, bpm) {\n"
            "      note(\"apply \" + isTrack + \" \" + beats + \" \" + bpm + (dialog.visible && !dialog.closing ? \" open\" : \"\")) }\n"
            "    function restorePrependBackup(isTrack) {\n"
            "      note(\"restore \" + isTrack + (dialog.visible && !dialog.closing ? \" open\" : \"\")) } }\n"
            "  PrependBlankDialog { id: dialog; mediaTools: tools } }");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // pointers without checking them again.
        ASSERT_NE(holder, nullptr);
        dialog = holder->property("dialog").value<QObject*>();
        tools = holder->property("tools").value<QObject*>();
        ASSERT_NE(dialog, nullptr);
    }

    // Also works on a dialog that is still open: the context is loaded afresh and the wait ends at
    // once. The loops over cases rely on this to start each case from known values.
    void open(const QVariantMap& context)
    {
        QMetaObject::invokeMethod(dialog, "loadContext", Q_ARG(QVariant, context));
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(qml.waitUntil([this] { return dialog->property("opened").toBool(); }));
    }

    QQuickItem* item(const char* name) { return childItem(dialog, name); }
    // Both rows name their editor "field", so the row has to be found first and the field looked
    // up inside it.
    QQuickItem* field(const char* row) { return childItem(item(row), "field"); }
    QString fieldText(const char* row) { return field(row)->property("text").toString(); }
    QString summary() { return item("prependBlankSummary")->property("text").toString(); }
    double beats() { return dialog->property("beats").toDouble(); }
    double bpm() { return dialog->property("bpm").toDouble(); }
    QString log() { return tools->property("log").toString(); }

    // Replaces the field's text by typing and finishes the edit with Return.
    void type(const char* row, const QString& text)
    {
        qml.click(field(row));
        // Select and delete come before the typing so that an empty text is a case too: typeText
        // then adds nothing and Return commits an empty field.
        qml.key(Qt::Key_A, Qt::ControlModifier);
        qml.key(Qt::Key_Delete);
        qml.typeText(text);
        qml.key(Qt::Key_Return);
        qml.settle();
    }

    // The defaults give 4 beats at 120 BPM, which is 4 * 60 / 120 = 2 seconds. Tests that need the
    // video variant or a backup change single keys of the returned map.
    QVariantMap trackContext(double beatsValue = 4, double bpmValue = 120)
    {
        return { { u"available"_s, true }, { u"isTrack"_s, true }, { u"inputName"_s, u"track.mp3"_s },
            { u"backupName"_s, u"track_bak.mp3"_s }, { u"hasBackup"_s, false },
            { u"newBackupName"_s, u"track_bak.mp3"_s }, { u"beats"_s, beatsValue }, { u"bpm"_s, bpmValue } };
    }

    QQuickItem* holder = nullptr;
    QObject* dialog = nullptr;
    QObject* tools = nullptr;
};

// A text without a leading number leaves the value as it was, so "abc" keeps 4 beats and "x12"
// keeps 120 BPM. Numbers are held within 0.125 to 512 beats and 1 to 999 BPM. The value keeps its
// full precision while the field shows at most three decimals: 3.14159 is stored and "3.142" is
// shown.
TEST_F(PrependBlankDialogTest, TypedTextIsReadAsItsLeadingNumberAndClampedToTheRow)
{
    struct Case {
        const char* row;
        QString typed;
        double value;
        QString shown;
    };
    const QList<Case> cases = {
        { "prependBlankBeatsRow", u"600"_s, 512, u"512"_s },
        { "prependBlankBeatsRow", u"0.01"_s, 0.125, u"0.125"_s },
        { "prependBlankBeatsRow", u"2.5abc"_s, 2.5, u"2.5"_s },
        { "prependBlankBeatsRow", u"  3.14159"_s, 3.14159, u"3.142"_s },
        { "prependBlankBeatsRow", u"abc"_s, 4, u"4"_s },
        { "prependBlankBeatsRow", QString(), 4, u"4"_s },
        { "prependBlankBpmRow", u"0"_s, 1, u"1"_s },
        { "prependBlankBpmRow", u"1000.5"_s, 999, u"999"_s },
        { "prependBlankBpmRow", u"128.50"_s, 128.5, u"128.5"_s },
        { "prependBlankBpmRow", u"x12"_s, 120, u"120"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        open(trackContext());
        type(c.row, c.typed);
        // Wrapping the name in a QByteArray compares the characters; two plain char pointers would
        // be compared by address.
        const bool beatsRow = QByteArray(c.row) == "prependBlankBeatsRow";
        EXPECT_DOUBLE_EQ(beatsRow ? beats() : bpm(), c.value);
        EXPECT_DOUBLE_EQ(beatsRow ? bpm() : beats(), beatsRow ? 120 : 4) << "the other row stays";
        EXPECT_EQ(fieldText(c.row), c.shown);
    }

    // Loaded values are neither clamped nor changed by an edit that never happened.
    open(trackContext(600, 1200));
    EXPECT_EQ(fieldText("prependBlankBeatsRow"), u"600"_s);
    EXPECT_EQ(fieldText("prependBlankBpmRow"), u"1200"_s);
    qml.click(field("prependBlankBpmRow"));
    // Tab takes the focus away without a keystroke in the field, so the commit path runs on an
    // untouched text.
    qml.key(Qt::Key_Tab);
    qml.click(childItem(dialog->property("footer").value<QQuickItem*>(), "dialogFooterAccept"));
    EXPECT_EQ(log(), u"apply true 600 1200"_s) << "closed before the call";
}

// The seconds are beats * 60 / BPM with at most three decimals: 4 beats at 128 BPM give 1.875, and
// 2.5 beats at 150 BPM give 1.
TEST_F(PrependBlankDialogTest, SummaryFollowsTheValuesAndNamesTheFile)
{
    struct Case {
        QVariantMap context;
        QString title;
        QString summary;
    };
    QVariantMap video = trackContext(2.5, 150);
    video.insert(u"isTrack"_s, false);
    // The name holds "%2" on purpose: it looks like a placeholder, and filling the summary one
    // argument after another could replace it. It has to come out unchanged.
    video.insert(u"inputName"_s, u"pv%2 [1].mp4"_s);
    // A backup of another file is there already: this one is numbered.
    video.insert(u"newBackupName"_s, u"pv%2 [1]_bak_2.mp4"_s);
    const QList<Case> cases = {
        { trackContext(4, 120), u"Prepend Track Silence"_s,
            u"Insert 4 beats of silence (BPM 120, about 2 seconds) at the beginning of track.mp3. The current file is backed up as track_bak.mp3."_s },
        { trackContext(4, 128), u"Prepend Track Silence"_s,
            u"Insert 4 beats of silence (BPM 128, about 1.875 seconds) at the beginning of track.mp3. The current file is backed up as track_bak.mp3."_s },
        { video, u"Add Intro Black Screen"_s,
            u"Insert 2.5 beats of black screen (BPM 150, about 1 seconds) at the beginning of pv%2 [1].mp4. The current file is backed up as pv%2 [1]_bak_2.mp4."_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        open(c.context);
        EXPECT_EQ(dialog->property("title").toString(), c.title);
        EXPECT_EQ(summary(), c.summary);
    }
    // The dialog still holds the video context from the last case, so only the tempo changes: 2.5
    // * 60 / 90 = 1.6667, shown as 1.667.
    type("prependBlankBpmRow", u"90"_s);
    EXPECT_EQ(summary(),
        u"Insert 2.5 beats of black screen (BPM 90, about 1.667 seconds) at the beginning of pv%2 [1].mp4. The current file is backed up as pv%2 [1]_bak_2.mp4."_s)
        << "follows a typed value at once";
    EXPECT_EQ(dialog->property("preferredWidth").toDouble(), 440);
    const qreal ratio = qml.window().effectiveDevicePixelRatio();
    // The separator is one physical pixel thick at whatever scale the window has; at a ratio of 2
    // that is a height of 0.5.
    EXPECT_DOUBLE_EQ(item("prependBlankSeparator")->height(), 1.0 / ratio);
}

TEST_F(PrependBlankDialogTest, EachDetectTakesOnlyItsOwnKey)
{
    open(trackContext());
    // The text is refused and the tempo stays at 120, but the field has been edited by hand. The
    // later check of its text shows that it still follows the value after such an edit.
    type("prependBlankBpmRow", u"abc"_s); // a typed edit before the detections
    QQuickItem* detectBeats = childItem(item("prependBlankBeatsRow"), "detectButton");
    QQuickItem* detectBpm = childItem(item("prependBlankBpmRow"), "detectButton");

    // Both keys are in the answer, so a button that took more than its own would change the other
    // row. The tempo is above 999 to tell detected values from typed ones.
    tools->setProperty("detectAnswer", QVariantMap { { u"bpm"_s, 1500.25 }, { u"beats"_s, 3 } });
    qml.click(detectBeats);
    EXPECT_DOUBLE_EQ(beats(), 3);
    EXPECT_DOUBLE_EQ(bpm(), 120) << "a tempo was found, but this is the beats row";
    qml.click(detectBpm);
    EXPECT_DOUBLE_EQ(bpm(), 1500.25) << "detected values are not clamped";
    EXPECT_EQ(fieldText("prependBlankBpmRow"), u"1500.25"_s);
    EXPECT_EQ(fieldText("prependBlankBeatsRow"), u"3"_s);

    // This answer lacks the key of the button clicked next, and the one after it is empty. In both
    // cases the old value must stay, and the 100 must not reach the tempo.
    tools->setProperty("detectAnswer", QVariantMap { { u"bpm"_s, 100 } });
    qml.click(detectBeats);
    tools->setProperty("detectAnswer", QVariantMap());
    qml.click(detectBpm);
    EXPECT_DOUBLE_EQ(beats(), 3) << "no beats in the answer";
    EXPECT_DOUBLE_EQ(bpm(), 1500.25) << "nothing found";
    EXPECT_EQ(log(), u"detect true;detect true;detect true;detect true"_s);
}

TEST_F(PrependBlankDialogTest, RestoreShowsOnlyWithABackupAndBackChangesNothing)
{
    open(trackContext());
    EXPECT_FALSE(item("prependBlankRestoreButton")->isVisible());
    qml.key(Qt::Key_Escape);
    // Waiting for the dialog to be hidden, and not just closing, lets the next open() start from a
    // fully closed dialog.
    ASSERT_TRUE(qml.waitUntil([this] { return !dialog->property("visible").toBool(); }));

    QVariantMap withBackup = trackContext();
    // With isTrack false the later log entry reads "restore false", which shows that the flag
    // comes from the loaded context.
    withBackup.insert(u"isTrack"_s, false);
    withBackup.insert(u"backupName"_s, u"bg_bak.mp4"_s);
    withBackup.insert(u"hasBackup"_s, true);
    open(withBackup);
    QQuickItem* restore = item("prependBlankRestoreButton");
    ASSERT_TRUE(restore->isVisible());
    EXPECT_EQ(restore->property("text").toString(), u"Restore backup (bg_bak.mp4)"_s);
    qml.click(childItem(dialog->property("footer").value<QQuickItem*>(), "dialogFooterCancel"));
    ASSERT_TRUE(qml.waitUntil([this] { return !dialog->property("visible").toBool(); }));
    EXPECT_TRUE(log().isEmpty()) << "Back and Escape call nothing";

    open(withBackup);
    qml.click(restore);
    // The log was empty before the dialog was reopened, so this one entry comes from the restore
    // click alone.
    EXPECT_EQ(log(), u"restore false"_s) << "closed before the call";
}

} // namespace
