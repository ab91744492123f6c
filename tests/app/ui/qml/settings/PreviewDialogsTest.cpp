// The audio settings dialog and the latency page over the real view models of
// an editor session whose chart has a generated click track beside it.

#include "QmlHarness.h"

#include "app/runtime/composition/EditorSession.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/tools/AudioSettingsModel.h"
#include "app/ui/tools/LatencyModel.h"
#include "app/ui/tools/PreviewAuditionRuntime.h"
#include "app/ui/workbench/PreviewModel.h"
#include "audio/bass/QtPreviewSfxRuntime.h"

#include "support/AudioFixtures.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QQmlContext>
#include <QQmlProperty>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlane;
using vorlane::test::childItem;

namespace {

// Builds a complete editor session around a small chart and a generated click track, then tests
// the audio settings dialog and the latency page on top of it. The base fixture writes the files,
// lets the session open the chart and hands three view models to QML as context properties. The
// derived fixtures create the scene, act on it with mouse and keys, and compare what is shown with
// what the models hold. The scene is bound to the models, so it has to be destroyed before them.
const QByteArray kChart = "&title=Clicks\n&wholebpm=120\n&first=0.5\n&clock_count=4\n&lv_5=1\n&inote_5=1,2,3,4,\nE\n";

// Beats at 100 BPM from 0.2 s: a short decaying 1.5 kHz burst each.
bool writeClickTrack(const QString& path, QString* error)
{
    // Time since the latest beat, for beats 60 / 100 = 0.6 s apart with the first at 0.2 s. At t =
    // 0.85 it is 0.05.
    const QString local = u"mod(t-0.2,0.6)"_s;
    // arg() puts the beat time in at each %1. The gte factor silences the part before the first
    // beat, and lt ends a burst after 25 ms, when exp(-160 * 0.025) has already brought it down to
    // about 2 percent.
    const QString expression = u"gte(t,0.2)*lt(%1,0.025)*0.8*exp(-160*%1)*sin(2*PI*1500*%1)"_s.arg(local);
    // The single quotes keep the commas of the expression from being read as separators by the
    // filter parser. Twelve seconds hold 20 beats, the last one at 0.2 + 19 * 0.6 = 11.6 s.
    return test::runFfmpeg({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"aevalsrc='%1':s=44100:d=12"_s.arg(expression), u"-c:a"_s,
                               u"libmp3lame"_s, u"-b:a"_s, u"128k"_s, u"-y"_s, path },
        error);
}

// Shared by both groups of tests. It owns the session and the view models, and a derived fixture
// adds only its own scene.
class PreviewDialogsTest : public test::QmlTest {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(u"Vorlane"_s);
        ASSERT_TRUE(dir.isValid());
        LocaleService::instance()->loadLanguage(u"en"_s);
        LocaleService::connectEngineRetranslate(LocaleService::instance(), &qml.engine());
        // The path is cleaned here because it is later compared as plain text with the path the
        // workspace reports.
        chart = QDir::cleanPath(dir.filePath(u"song/maidata.txt"_s));
        // The chart says 120 BPM and an offset of 0.5 s while the track beats at 100 BPM from 0.2
        // s. The two differ, so a detection that works has to change the model.
        test::writeFileBytes(chart, kChart);
        // A virtual call from SetUp reaches the override, as the object is fully built by then;
        // from the constructor it would not.
        if (withTrack()) {
            ASSERT_FALSE(test::ffmpegProgram().isEmpty()) << "ffmpeg is part of the build environment";
            QString error;
            ASSERT_TRUE(writeClickTrack(QFileInfo(chart).absoluteDir().filePath(u"track.mp3"_s), &error))
                << error.toStdString();
        }
        // The preferences have to be on disk before the session is made: the session finds the
        // chart through last_open_file, which the path check below confirms.
        ASSERT_TRUE(app_preferences::writePreferencesDocument(
            QJsonObject { { u"app"_s, QJsonObject { { u"last_open_file"_s, chart } } } }));
        session = runtime::makeEditorSession(services);
        ASSERT_EQ(services.workspace.state().filePath, chart);
        // The view models point into services, so they may not outlive it.
        audio = std::make_unique<ui::AudioSettingsModel>(&services.previewSurface, ui::previewAuditionRuntimeFactory());
        latency = std::make_unique<ui::LatencyModel>(&services.latencyEngine);
        preview = std::make_unique<ui::PreviewModel>(&services.shell, &services.previewSurface, &services.playbackControl);
        QQmlContext* context = qml.engine().rootContext();
        // The scenes refer to the models by these names, so the properties must be set before any
        // scene is created.
        context->setContextProperty(u"testAudio"_s, audio.get());
        context->setContextProperty(u"testLatency"_s, latency.get());
        context->setContextProperty(u"testPreview"_s, preview.get());
        qml.window().resize(900, 760);
    }

    // Also runs when SetUp stopped early at a failed assertion, so nothing here may assume that
    // the models or the scene exist.
    void TearDown() override
    {
        test::QmlTest::TearDown();
        // The variable belongs to the whole process. Left in place, it would point later tests at
        // a temporary folder that is gone.
        qunsetenv("VORLANE_PREVIEW_SFX_DIR");
        // The QPointer turns null if the item has already been destroyed, and deleting null does
        // nothing, so the item cannot be deleted twice.
        delete scene.data();
        qml.settle();
        // Ends the state that LatencyPageTest starts with enter(). The pointer is null if SetUp
        // failed before the model was made.
        if (latency)
            latency->leave();
        preview.reset();
        latency.reset();
        audio.reset();
    }

    virtual bool withTrack() const { return true; }

    // The auditions read their sounds from a folder of short silent clips.
    void writeSounds()
    {
        ASSERT_TRUE(sounds.isValid());
        for (const char* name : { "answer", "tap", "ex", "break", "slide", "touch" })
            test::writeFileBytes(QDir(sounds.path()).filePath(QString::fromLatin1(name) + u".wav"_s), test::silentWaveBytes(0.1));
        qputenv("VORLANE_PREVIEW_SFX_DIR", sounds.path().toLocal8Bit());
    }

    // Remembers the item so that TearDown can delete it ahead of the models it is bound to.
    QQuickItem* createScene(const QByteArray& body)
    {
        scene = qml.create(body);
        return scene;
    }

    QTemporaryDir dir;
    QTemporaryDir sounds;
    QString chart;
    ApplicationServices services;
    // Declared after services and therefore destroyed before it, since the session is built on
    // those services.
    std::unique_ptr<Session> session;
    std::unique_ptr<ui::AudioSettingsModel> audio;
    std::unique_ptr<ui::LatencyModel> latency;
    std::unique_ptr<ui::PreviewModel> preview;
    QPointer<QQuickItem> scene;
};

// ---- Audio settings -------------------------------------------------------

class AudioSettingsDialogTest : public PreviewDialogsTest {
protected:
    // The dialog is open when a test body starts. The base SetUp has to come first because the
    // scene binds to testAudio.
    void SetUp() override
    {
        PreviewDialogsTest::SetUp();
        ASSERT_EQ(audio->channels().size(), 11) << "the preview runtime is present";
        holder = createScene("Item { anchors.fill: parent\n"
                             "  property alias dialog: dialog\n"
                             "  AudioSettingsDialog { id: dialog; audioSettings: testAudio } }");
        ASSERT_NE(holder, nullptr);
        dialog = holder->property("dialog").value<QObject*>();
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(qml.waitUntil([this] { return dialog->property("opened").toBool(); }));
    }

    QQuickItem* content() { return dialog->property("contentItem").value<QQuickItem*>(); }
    // Looks the row up anew on each call, so comparing the result with an earlier pointer tells
    // whether the row was rebuilt. It uses EXPECT because the fatal assertions work only in
    // functions that return void.
    QQuickItem* row(const QString& key)
    {
        QQuickItem* found = childItem(content(), (u"audioChannelRow_"_s + key).toUtf8().constData());
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    QQuickItem* part(const QString& key, const char* name) { return childItem(row(key), name); }
    // Reads the level from the model and not from the slider, so the tests can compare the two. An
    // unknown key gives -1, which is no possible level.
    int percent(const QString& key)
    {
        for (const QVariant& value : audio->channels()) {
            const QVariantMap map = value.toMap();
            if (map.value(u"key"_s) == key)
                return map.value(u"percent"_s).toInt();
        }
        return -1;
    }

    // Fractions run along the slider without its 6 pixel margin at either end: on a slider 212
    // wide, 0.25 is x = 6 + 0.25 * 200 = 56. Values outside 0 to 1 drag past the ends. Start from
    // the current level so that the press lands on the handle. With release false the button stays
    // down and the caller has to release it.
    void drag(QQuickItem* slider, double fromFraction, double toFraction, bool release = true)
    {
        const double y = slider->height() / 2;
        const QPoint start = slider->mapToScene(QPointF(6 + fromFraction * (slider->width() - 12), y)).toPoint();
        const QPoint end = slider->mapToScene(QPointF(6 + toFraction * (slider->width() - 12), y)).toPoint();
        QTest::mouseMove(&qml.window(), start);
        QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 8; ++step) {
            // Several small moves make this a real drag with refreshes in between. Step 8 lands
            // exactly on the end point.
            QTest::mouseMove(&qml.window(), start + (end - start) * step / 8);
            qml.settle(5);
        }
        if (release)
            QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, end);
        qml.settle();
    }

    QQuickItem* holder = nullptr;
    QObject* dialog = nullptr;
};

TEST_F(AudioSettingsDialogTest, DraggedHandleFollowsRestoredDefaultsAndRowsSurviveRefreshes)
{
    const QStringList keys = dialog->property("keys").toStringList();
    // The order matters as well: it is the order of the rows, and later tests index their lists by
    // it.
    ASSERT_EQ(keys,
        (QStringList { u"global"_s, u"track"_s, u"answer"_s, u"tap"_s, u"ex"_s, u"break"_s, u"breakSlide"_s,
            u"slide"_s, u"touch"_s, u"firework"_s, u"intro"_s }));
    QQuickItem* const tapRow = row(u"tap"_s);
    QQuickItem* const tapSlider = part(u"tap"_s, "audioChannelSlider");
    // No local default has been saved in this test, so the level at the start is also the one that
    // restoring must bring back.
    const int restoredTap = percent(u"tap"_s);

    // Every labelled slider starts at the same x.
    const qreal sliderX = tapSlider->mapToScene(QPointF()).x();
    for (const QString& key : keys)
        EXPECT_DOUBLE_EQ(part(key, "audioChannelSlider")->mapToScene(QPointF()).x(), sliderX) << key.toStdString();

    // A held handle is not pulled back by the refreshes its own writes cause.
    drag(tapSlider, restoredTap / 100.0, 0.1, false);
    const int held = percent(u"tap"_s);
    // The handle moves by whole pixels, so the level can miss the target slightly; hence the
    // tolerance of 2 percent.
    EXPECT_NEAR(held, 10, 2);
    EXPECT_NEAR(tapSlider->property("value").toDouble(), held, 0.5);
    // The same end point as in drag(), needed again because that call left the release to the
    // test.
    const QPoint end = tapSlider->mapToScene(QPointF(6 + 0.1 * (tapSlider->width() - 12), 10)).toPoint();
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, end);
    qml.settle();
    EXPECT_EQ(row(u"tap"_s), tapRow) << "values alone never rebuild the rows";
    EXPECT_EQ(part(u"tap"_s, "audioChannelSlider"), tapSlider);

    // After the drag, restoring the defaults still moves that handle and read-out.
    QQuickItem* footer = dialog->property("footer").value<QQuickItem*>();
    qml.click(childItem(footer, "choiceDialogButton_restore_default"));
    // Three places must agree after the restore: the level in the model, the position of the
    // handle and the percentage shown beside it.
    EXPECT_EQ(percent(u"tap"_s), restoredTap);
    EXPECT_DOUBLE_EQ(tapSlider->property("value").toDouble(), restoredTap);
    EXPECT_EQ(test::childProperty(tapRow, "audioChannelPercent", "text").toString(), u"%1%"_s.arg(restoredTap));
    EXPECT_TRUE(dialog->property("visible").toBool()) << "a footer choice keeps the dialog open";
    EXPECT_EQ(row(u"tap"_s), tapRow);
}

TEST_F(AudioSettingsDialogTest, SetAsLocalDefaultKeepsTheDialogAndLevelsAndIsWhatRestoreGivesBack)
{
    QQuickItem* tapSlider = part(u"tap"_s, "audioChannelSlider");
    const int initial = percent(u"tap"_s);
    drag(tapSlider, initial / 100.0, 0.55);
    const int saved = percent(u"tap"_s);
    ASSERT_NEAR(saved, 55, 2);
    // The saved level must lie clearly away from the initial one; otherwise the last checks could
    // not tell a restored local default from the built-in level.
    ASSERT_GT(std::abs(saved - initial), 10);
    const QVariantList before = audio->channels();

    QQuickItem* footer = dialog->property("footer").value<QQuickItem*>();
    qml.click(childItem(footer, "choiceDialogButton_save_default"));
    EXPECT_TRUE(dialog->property("visible").toBool());
    // Saving only records the levels. The whole channel list is compared, so a change to any other
    // channel would be noticed too.
    EXPECT_EQ(audio->channels(), before);
    EXPECT_DOUBLE_EQ(tapSlider->property("value").toDouble(), saved);

    // Moves the level away from the saved one, so the restore has something to undo.
    drag(tapSlider, saved / 100.0, 0.85);
    ASSERT_NEAR(percent(u"tap"_s), 85, 2);
    qml.click(childItem(footer, "choiceDialogButton_restore_default"));
    EXPECT_EQ(percent(u"tap"_s), saved) << "the level saved as the local default";
    EXPECT_DOUBLE_EQ(tapSlider->property("value").toDouble(), saved);
}

TEST_F(AudioSettingsDialogTest, NothingIsAuditionedWhileTheHandleIsHeld)
{
    // The clips must be in place so that a missing runtime can only mean that the held handle kept
    // the audition back.
    writeSounds();
    QQuickItem* tapSlider = part(u"tap"_s, "audioChannelSlider");
    drag(tapSlider, percent(u"tap"_s) / 100.0, 0.25, false);
    ASSERT_NEAR(percent(u"tap"_s), 25, 2) << "the held drag writes";
    // The model's timer has no name here, so it is looked up by type among the direct children
    // only; timers deeper in the tree do not count.
    auto* settle = audio->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(settle, nullptr);
    // The settle delay runs out while the handle is still held.
    ASSERT_TRUE(qml.waitUntil([&] { return !settle->isActive(); }));
    qml.settle();
    // The runtime becomes a child of the model when an audition starts, so its presence in the
    // object tree stands for the audition itself.
    EXPECT_EQ(audio->findChild<QtPreviewSfxRuntime*>(), nullptr) << "no audition under the held handle";

    const QPoint end = tapSlider->mapToScene(QPointF(6 + 0.25 * (tapSlider->width() - 12), 10)).toPoint();
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, end);
    EXPECT_TRUE(qml.waitUntil([this] { return audio->findChild<QtPreviewSfxRuntime*>() != nullptr; }))
        << "the release auditions the channel";
}

TEST_F(AudioSettingsDialogTest, GlobalMuteReachesEveryRowAndSilentRowsOfferUnmute)
{
    const QStringList keys = dialog->property("keys").toStringList();
    // Muting the global channel must show in the other ten rows too, with 0% and the offer to
    // unmute, though only one button was clicked.
    qml.click(part(u"global"_s, "audioChannelMuteButton"));
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        QQuickItem* button = part(key, "audioChannelMuteButton");
        EXPECT_EQ(button->property("tooltip").toString(), u"Unmute"_s);
        EXPECT_TRUE(button->property("iconSource").toString().endsWith(u"volume-x.svg"_s));
        EXPECT_EQ(test::childProperty(row(key), "audioChannelPercent", "text").toString(), u"0%"_s);
    }
    qml.click(part(u"global"_s, "audioChannelMuteButton"));
    for (const QString& key : keys)
        EXPECT_EQ(part(key, "audioChannelMuteButton")->property("tooltip").toString(), u"Mute"_s) << key.toStdString();

    // One channel dragged to 0 % reads as muted on its own.
    drag(part(u"slide"_s, "audioChannelSlider"), percent(u"slide"_s) / 100.0, -0.2);
    EXPECT_EQ(percent(u"slide"_s), 0);
    EXPECT_EQ(part(u"slide"_s, "audioChannelMuteButton")->property("tooltip").toString(), u"Unmute"_s);
    // A second row is checked to show that one silent channel does not mark its neighbours as
    // muted.
    EXPECT_EQ(part(u"touch"_s, "audioChannelMuteButton")->property("tooltip").toString(), u"Mute"_s);
}

TEST_F(AudioSettingsDialogTest, TypedPercentagesAreRoundedAndClampedAndEscapeWritesNothing)
{
    struct Case {
        QString typed;
        int key;
        int written;
    };
    // The cases build on each other: 150 is limited to 100, 42.6 is rounded to 43, and the last
    // two must leave that 43 alone, one for holding no number and one for ending with Escape.
    const QList<Case> cases = {
        { u"150"_s, Qt::Key_Tab, 100 },
        { u"42.6"_s, Qt::Key_Tab, 43 },
        { u"abc"_s, Qt::Key_Tab, 43 },
        { u"12"_s, Qt::Key_Escape, 43 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        QQuickItem* value = part(u"ex"_s, "audioChannelPercent");
        // The percentage becomes editable on a double click. The assertion on "editing" below
        // makes sure that the keys go to the editor and not to the dialog.
        QTest::mouseDClick(&qml.window(), Qt::LeftButton, Qt::NoModifier,
            value->mapToScene(QPointF(value->width() / 2, value->height() / 2)).toPoint());
        qml.settle();
        ASSERT_TRUE(value->property("editing").toBool());
        qml.key(Qt::Key_A, Qt::ControlModifier);
        qml.key(Qt::Key_Delete);
        // The validator refuses what it cannot hold; the commit rule handles the rest.
        QQuickItem* editor = childItem(value, "valueEditor");
        // Setting the property goes round the validator, which acts on keyboard input, so the
        // commit has to deal with texts like "abc" itself.
        editor->setProperty("text", c.typed);
        qml.key(c.key);
        qml.settle();
        EXPECT_EQ(percent(u"ex"_s), c.written);
        EXPECT_TRUE(dialog->property("visible").toBool()) << "Escape in the editor does not close the dialog";
    }
}

TEST_F(AudioSettingsDialogTest, LabelColumnTakesTheWidestLabelAndEveryCloseReleasesTheAudition)
{
    writeSounds();
    const QStringList keys = dialog->property("keys").toStringList();
    qreal widest = 0;
    for (const QString& key : keys)
        widest = std::max(widest, childItem(row(key), "audioChannelLabel")->property("implicitWidth").toReal());
    const qreal column = dialog->property("labelColumnWidth").toReal();
    // The column is the widest label plus 4 pixels, with room for rounding. For a widest label of
    // 80.3 it may lie between 83.3 and 86.
    EXPECT_GE(column, widest + 4 - 1);
    EXPECT_LE(column, std::ceil(widest) + 5);
    for (const QString& key : keys)
        EXPECT_DOUBLE_EQ(childItem(row(key), "audioChannelLabel")->width(), column) << key.toStdString();

    // The cheer switch writes through and follows the model back.
    QQuickItem* cheer = childItem(content(), "audioBreakSlideTailCheerSwitch");
    const bool cheerBefore = audio->breakSlideTailCheerMuted();
    qml.click(cheer);
    EXPECT_EQ(audio->breakSlideTailCheerMuted(), !cheerBefore);
    // The click tested the way from the switch to the model; this tests the way back, after the
    // user has already toggled the switch.
    audio->setBreakSlideTailCheerMuted(cheerBefore);
    qml.settle();
    EXPECT_EQ(cheer->property("checked").toBool(), cheerBefore);

    // The close button, then Escape: each close drops the audition runtime.
    struct Close {
        const char* how;
        double level;
    };
    // The second level is far from the first, so the drag in the Escape round changes the level
    // again and starts a new audition.
    for (const Close close : { Close { "button", 0.2 }, Close { "escape", 0.7 } }) {
        SCOPED_TRACE(close.how);
        // The first round ends with the dialog closed, so the second one has to open it again.
        if (!dialog->property("opened").toBool()) {
            QMetaObject::invokeMethod(dialog, "open");
            ASSERT_TRUE(qml.waitUntil([this] { return dialog->property("opened").toBool(); }));
        }
        drag(part(u"tap"_s, "audioChannelSlider"), percent(u"tap"_s) / 100.0, close.level);
        // The runtime must exist before the close, or its absence afterwards would prove nothing.
        ASSERT_TRUE(qml.waitUntil([this] { return audio->findChild<QtPreviewSfxRuntime*>() != nullptr; }))
            << "the release auditions the channel";
        if (QByteArray(close.how) == "button")
            qml.click(childItem(content(), "audioSettingsCloseButton"));
        else
            qml.key(Qt::Key_Escape);
        ASSERT_TRUE(qml.waitUntil([this] { return !dialog->property("visible").toBool(); }));
        // This is waited for and not checked once, so a runtime that needs a turn of the event
        // loop to go still counts as released.
        EXPECT_TRUE(qml.waitUntil([this] { return audio->findChild<QtPreviewSfxRuntime*>() == nullptr; }))
            << "the audition runtime goes with the close";
    }
}

TEST_F(AudioSettingsDialogTest, OpenDialogTakesTheNewLanguageAtOnce)
{
    const QStringList keys = dialog->property("keys").toStringList();
    ASSERT_FALSE(keys.isEmpty());
    // The list holds the row labels first, then the title, the switch text and the mute tooltip.
    // With 11 keys these three sit at 11, 12 and 13, which is what the keys.size() offsets below
    // refer to.
    auto texts = [&] {
        QStringList shown;
        for (const QString& key : keys)
            shown.append(childItem(row(key), "audioChannelLabel")->property("text").toString());
        shown.append(childItem(content(), "audioSettingsTitle")->property("text").toString());
        shown.append(childItem(content(), "audioBreakSlideTailCheerSwitch")->property("text").toString());
        shown.append(part(keys.first(), "audioChannelMuteButton")->property("tooltip").toString());
        return shown;
    };
    auto modelLabels = [&] {
        QStringList labels;
        for (const QVariant& value : audio->channels())
            labels.append(value.toMap().value(u"label"_s).toString());
        return labels;
    };
    const QStringList english = texts();
    EXPECT_EQ(english.at(keys.size()), u"Audio Settings"_s);
    const qreal englishColumn = dialog->property("labelColumnWidth").toReal();

    // As the preferences' language choice does it.
    LocaleService::instance()->setLanguage(u"ja"_s);
    qml.settle();
    const QStringList japanese = texts();
    EXPECT_EQ(japanese.mid(0, keys.size()), modelLabels()) << "the rows show the model's labels in the new language";
    EXPECT_NE(japanese.mid(0, keys.size()), english.mid(0, keys.size()));
    // qtTrId answers in the language now set, so the expected text needs no Japanese literal in
    // the test.
    EXPECT_EQ(japanese.at(keys.size()), qtTrId("action.audio_settings"));
    EXPECT_EQ(japanese.at(keys.size() + 1), qtTrId("qml.mute_break_star_tail_judgement_sound"));
    EXPECT_NE(japanese.at(keys.size()), english.at(keys.size()));
    EXPECT_NE(japanese.at(keys.size() + 2), english.at(keys.size() + 2));
    // The label column follows the widest label of the new language.
    qreal widest = 0;
    for (const QString& key : keys)
        widest = std::max(widest, childItem(row(key), "audioChannelLabel")->property("implicitWidth").toReal());
    const qreal column = dialog->property("labelColumnWidth").toReal();
    EXPECT_GE(column, widest + 4 - 1);
    EXPECT_LE(column, std::ceil(widest) + 5);
    // If the width stayed the same, the range checks above could not show that the column had been
    // measured again.
    EXPECT_NE(column, englishColumn);

    // The locale service is one shared instance that outlives the test. Going back also shows that
    // the switch works in both directions.
    LocaleService::instance()->setLanguage(u"en"_s);
    qml.settle();
    EXPECT_EQ(texts(), english);
}

// ---- Latency page ---------------------------------------------------------

class LatencyPageTest : public PreviewDialogsTest {
protected:
    void SetUp() override
    {
        PreviewDialogsTest::SetUp();
        latency->enter();
        latency->refreshFromDocument();
        // The page wants a pages object; an empty QtObject is enough for what these tests touch.
        page = createScene("LatencyPage { anchors.fill: parent; latency: testLatency; previewSession: testPreview\n"
                           "  pages: QtObject {} }");
        ASSERT_NE(page, nullptr);
        qml.settle();
    }

    QQuickItem* item(const char* name) { return childItem(page, name); }
    QString text(const char* name) { return item(name)->property("text").toString(); }

    // The old text is cleared first, so an empty text really commits an empty field.
    void type(const char* field, const QString& text)
    {
        qml.click(item(field));
        qml.key(Qt::Key_A, Qt::ControlModifier);
        qml.key(Qt::Key_Delete);
        qml.typeText(text);
        qml.key(Qt::Key_Return);
        qml.settle();
    }

    QQuickItem* page = nullptr;
};

TEST_F(LatencyPageTest, FieldsWriteTheirLeadingNumberAndShowWhatTheModelHolds)
{
    // The starting values are those of the chart text: wholebpm, clock_count and first. The tempo
    // and the offset are shown with three decimals.
    ASSERT_EQ(text("latencyBpmField"), u"120.000"_s);
    ASSERT_EQ(text("latencyClockCountField"), u"4"_s);
    ASSERT_EQ(text("latencyOffsetField"), u"0.500"_s);
    struct Case {
        const char* field;
        QString typed;
        double bpm;
        int clockCount;
        double offset;
        QString shown;
    };
    // The state carries over from one case to the next, so a refused entry must leave what the
    // last accepted one wrote. Tempo and clock count must be above zero, while the offset may be
    // zero or negative. " 1.5e2" is read as 150, and the clock count 2.9 is cut to 2, not rounded
    // to 3.
    const QList<Case> cases = {
        { "latencyBpmField", u"128abc"_s, 128, 4, 0.5, u"128.000"_s },
        { "latencyBpmField", u"0"_s, 128, 4, 0.5, u"128.000"_s },
        { "latencyBpmField", QString(), 128, 4, 0.5, u"128.000"_s },
        { "latencyBpmField", u"xyz"_s, 128, 4, 0.5, u"128.000"_s },
        { "latencyBpmField", u"-3"_s, 128, 4, 0.5, u"128.000"_s },
        { "latencyBpmField", u"Infinity"_s, 128, 4, 0.5, u"128.000"_s },
        { "latencyBpmField", u" 1.5e2"_s, 150, 4, 0.5, u"150.000"_s },
        { "latencyClockCountField", u"2.9"_s, 150, 2, 0.5, u"2"_s },
        { "latencyClockCountField", u"0"_s, 150, 2, 0.5, u"2"_s },
        { "latencyClockCountField", u"-2"_s, 150, 2, 0.5, u"2"_s },
        { "latencyClockCountField", u"7 beats"_s, 150, 7, 0.5, u"7"_s },
        { "latencyOffsetField", u"-0.05"_s, 150, 7, -0.05, u"-0.050"_s },
        { "latencyOffsetField", u"0"_s, 150, 7, 0, u"0.000"_s },
        { "latencyOffsetField", u"soon"_s, 150, 7, 0, u"0.000"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.field) + u" "_s + c.typed).toStdString());
        type(c.field, c.typed);
        EXPECT_DOUBLE_EQ(latency->bpm(), c.bpm);
        EXPECT_EQ(latency->clockCount(), c.clockCount);
        EXPECT_NEAR(latency->offsetSeconds(), c.offset, 1e-9);
        EXPECT_EQ(text(c.field), c.shown);
    }
    // A change made elsewhere reaches the re-bound field.
    latency->setBpm(90);
    qml.settle();
    EXPECT_EQ(text("latencyBpmField"), u"90.000"_s);
}

TEST_F(LatencyPageTest, DetectionResultsSitUnderTheFieldsAndTakeNoSpaceWhileEmpty)
{
    QQuickItem* bpmResult = item("latencyBpmResult");
    QQuickItem* countRow = item("latencyClockCountField")->parentItem();
    // Taken while the result line is still hidden; the later comparison shows that the line pushes
    // the clock count row down.
    const qreal countY = countRow->y();
    EXPECT_FALSE(bpmResult->isVisible());

    ASSERT_TRUE(item("latencyDetectBpmButton")->isEnabled());
    qml.click(item("latencyDetectBpmButton"));
    ASSERT_TRUE(qml.waitUntil([this] { return !latency->bpmDetectResult().isEmpty(); }));
    // Close to the 100 BPM of the track and far from the 120 of the chart, so the value can only
    // come from the audio.
    EXPECT_NEAR(latency->bpm(), 100, 0.2);
    EXPECT_EQ(text("latencyBpmField"), QString::number(latency->bpm(), 'f', 3));
    EXPECT_TRUE(bpmResult->isVisible());
    EXPECT_EQ(text("latencyBpmResult"), latency->bpmDetectResult());
    EXPECT_GT(countRow->y(), countY) << "the result line takes its place below the BPM row";
    // Both positions are mapped to the page, because x values of items with different parents
    // cannot be compared directly.
    EXPECT_DOUBLE_EQ(bpmResult->mapToItem(page, QPointF()).x(), item("latencyBpmField")->mapToItem(page, QPointF()).x());

    qml.click(item("latencyDetectOffsetButton"));
    ASSERT_TRUE(qml.waitUntil([this] { return !latency->offsetDetectResult().isEmpty(); }));
    // The detected offset sits on the track's beat grid (0.2 s plus whole beats of 0.6 s).
    const double beats = (latency->offsetSeconds() - 0.2) / 0.6;
    EXPECT_NEAR(beats, std::round(beats), 0.05) << latency->offsetSeconds();
    EXPECT_EQ(text("latencyOffsetResult"), latency->offsetDetectResult());

    // Narrower than its paddings, the form is 0 wide and starts inside the page.
    QQmlProperty::write(page, u"anchors.fill"_s, QVariant::fromValue<QQuickItem*>(nullptr));
    page->setWidth(10);
    qml.settle();
    EXPECT_DOUBLE_EQ(item("latencyForm")->width(), 0);
    EXPECT_GE(item("latencyForm")->x(), 0);
}

TEST_F(LatencyPageTest, AuditionControlsWriteTheModelAndFollowThePreview)
{
    // The subdivision group: one checked button, a click on the checked one keeps it.
    struct Case {
        const char* button;
        int subdivision;
    };
    // 16 is clicked twice in a row: the second click falls on the checked button, which a plain
    // checkable button would uncheck.
    for (const Case c : { Case { "latencySubdivision8", 8 }, Case { "latencySubdivision16", 16 },
             Case { "latencySubdivision16", 16 }, Case { "latencySubdivision4", 4 } }) {
        SCOPED_TRACE(c.button);
        qml.click(item(c.button));
        EXPECT_EQ(latency->subdivision(), c.subdivision);
        // Counting the checked buttons catches both a group with none and a group with two.
        int checked = 0;
        for (const char* name : { "latencySubdivision4", "latencySubdivision8", "latencySubdivision16" })
            checked += item(name)->property("checked").toBool() ? 1 : 0;
        EXPECT_EQ(checked, 1);
        EXPECT_TRUE(item(c.button)->property("checked").toBool());
    }
    // After the clicks, the group must still follow a change made in the model.
    latency->setSubdivision(8);
    qml.settle();
    EXPECT_TRUE(item("latencySubdivision8")->property("checked").toBool());

    // The volume read-out writes a rounded integer.
    QQuickItem* volume = childItem(item("latencySfxVolumeSlider"), "readout");
    QTest::mouseDClick(&qml.window(), Qt::LeftButton, Qt::NoModifier,
        volume->mapToScene(QPointF(volume->width() / 2, volume->height() / 2)).toPoint());
    qml.settle();
    qml.key(Qt::Key_A, Qt::ControlModifier);
    // The old text is selected, so typing replaces it without a separate delete.
    qml.typeText(u"37"_s);
    qml.key(Qt::Key_Return);
    qml.settle();
    EXPECT_EQ(latency->sfxVolumePercent(), 37);

    // The audition button mirrors and toggles the preview's playing state.
    QQuickItem* button = item("latencyAuditionButton");
    EXPECT_EQ(button->property("text").toString(), u"Start audition"_s);
    EXPECT_TRUE(button->property("emphasized").toBool());
    preview->setPlaying(true);
    // Playing may start with a delay, so the label is read only once the model reports it.
    ASSERT_TRUE(qml.waitUntil([this] { return preview->playing(); })) << "the preview starts playing";
    EXPECT_EQ(button->property("text").toString(), u"Pause"_s);
    EXPECT_FALSE(button->property("emphasized").toBool());
    qml.click(button);
    EXPECT_TRUE(qml.waitUntil([this] { return !preview->playing(); }));
}

// Runs the same setup with no track.mp3 beside the chart. The override takes effect in the base
// SetUp.
class LatencyPageWithoutTrackTest : public LatencyPageTest {
protected:
    bool withTrack() const override { return false; }
};

TEST_F(LatencyPageWithoutTrackTest, DetectionIsUnavailable)
{
    EXPECT_FALSE(latency->trackAvailable());
    // The buttons are disabled from the start, and no result line shows before a detection has
    // run.
    EXPECT_FALSE(item("latencyDetectBpmButton")->isEnabled());
    EXPECT_FALSE(item("latencyDetectOffsetButton")->isEnabled());
    EXPECT_FALSE(item("latencyBpmResult")->isVisible());
    EXPECT_FALSE(item("latencyOffsetResult")->isVisible());
}

} // namespace
