/*
 * Drives the preferences dialog, the update prompt and the shortcuts page in a QML window and
 * checks both what they show and what the C++ models hold. The base fixture builds the models and
 * publishes them to the engine; SetUp here adds an update service that asks a local HTTP server,
 * so scenes can be created only after it has run. A test then creates a scene, opens a page, acts
 * on items looked up by name, lets the window settle, and compares item properties with the
 * models. Scenes stay alive until TearDown, which deletes them before the models they bind to.
 */
#include "PreferencesFixture.h"

#include "app/ui/settings/host/SettingsHost.h"
#include "app/ui/update/NetworkUpdateFetcher.h"
#include "app/ui/update/PreferenceUpdateStateStore.h"
#include "app/ui/update/UpdateService.h"
#include "support/LocalHttpServer.h"

#include <QImage>
#include <QJSValue>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::LocalHttpServer;
using vorlane::test::toColor;

namespace {

// A JavaScript array reaches C++ as a QJSValue inside the QVariant, while a list from C++ is
// already a QVariantList. The first kind is unwrapped through toVariant(), so callers need not
// know which side built the list. A value that holds no list gives an empty one.
QVariantList listOf(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant().toList()
                                                                 : value.toList();
}

// Keeps the order of the options and adds an empty string for one without a label, so a position
// in this list is also the option's index in the combo. pick() depends on that.
QStringList labelsOf(const QVariant& options)
{
    QStringList labels;
    for (const QVariant& option : listOf(options))
        labels.append(option.toMap().value(u"label"_s).toString());
    return labels;
}

// The dialog over the real models, with an update service of its own that asks
// the local server, and a screen whose refresh rate the case sets.
class PreferencesPagesTest : public vorlane::test::PreferencesQmlTest {
protected:
    // The base SetUp has to come first: it creates the session and fills
    // services.preferencesStore, which is cast below, and it prepares the engine whose context
    // gets the update service.
    void SetUp() override
    {
        PreferencesQmlTest::SetUp();
        ASSERT_TRUE(server.listen());
        if (auto* host = dynamic_cast<vorlane::runtime::SettingsHost*>(services.preferencesStore)) {
            vorlane::runtime::SettingsHost::Hooks hooks;
            // The hook reads the field each time it is called instead of capturing its value, so a
            // test can assign refreshRate after SetUp and the next query sees the new rate.
            hooks.displayRefreshRate = [this] { return refreshRate; };
            host->setHooks(std::move(hooks));
        }
        fetcher = std::make_unique<vorlane::update::NetworkUpdateFetcher>(nullptr, 2000);
        // The manifests in the tests match these values: they are served under /update/2/, list
        // linux-x64 as platform and carry notes for en_US. Against 2.1.0, a manifest for 2.1.0
        // means up to date, while 2.3.0 and 2.5.0 are updates.
        updates = std::make_unique<vorlane::update::UpdateService>(*fetcher, updateState,
            vorlane::update::UpdateBuildInfo { u"2.1.0"_s, 2, u"linux-x64"_s, u"en_US"_s },
            server.url(QString()).toString());
        // Has to be set before a scene names testUpdates, since QML looks the name up in the root
        // context when the binding is evaluated.
        qml.engine().rootContext()->setContextProperty(u"testUpdates"_s, updates.get());
        qml.window().resize(1100, 800);
        qml.settle();
    }

    // Each call makes another dialog and points root and dialog at it; earlier ones stay in the
    // fixture's list until TearDown. ASSERT macros need a function returning void, so the result
    // is left in the two members rather than returned.
    void createDialog(bool withUpdates = true)
    {
        QByteArray scene = R"(Item {
    property alias dialog: dialog
    property int updateRequests: 0
    PreferencesDialog {
        id: dialog
        preferencesModel: testPreferencesModel
        previewSettings: testPreviewSettings
        shortcuts: testShortcuts
        preferences: testWorkbench
        appBackground: testBackground
        updateService: UPDATES
        onUpdateRequested: updateRequests += 1
    }
})";
        // UPDATES is a placeholder in the scene text. The replacement is case-sensitive, so
        // updateService and updateRequests stay as they are. With "null" the dialog runs without
        // an update service.
        scene.replace("UPDATES", withUpdates ? "testUpdates" : "null");
        root = createScene(scene);
        ASSERT_NE(root, nullptr);
        dialog = root->property("dialog").value<QObject*>();
    }

    // A function written in QML takes its arguments as QVariant, hence the Q_ARG type. The wait is
    // on "opened" rather than "visible", because a popup is visible while its enter transition
    // still runs, and clicks sent then could miss their items.
    void open(const QString& page)
    {
        QMetaObject::invokeMethod(dialog, "openPage", Q_ARG(QVariant, page));
        ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("opened").toBool(); }));
        qml.settle(20);
    }
    // Leaves through reject() and waits until the dialog is no longer visible, which includes its
    // exit transition, so a following open() starts from a closed dialog.
    void close()
    {
        QMetaObject::invokeMethod(dialog, "reject");
        ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }));
        qml.settle(20);
    }
    // Searches below the dialog's content item and gives null when nothing has that name, as for a
    // page not made yet. The helpers text(), pick() and moveSlider() use the result unchecked, so
    // their item must exist.
    QQuickItem* part(const char* name) { return childItem(dialog->property("contentItem").value<QQuickItem*>(), name); }
    QString text(const char* name) { return part(name)->property("text").toString(); }
    // Turns the label into an index and emits the combo's activated signal with it, without
    // opening the list. "Repeat" among Cover, Contain, Stretch, Center, Repeat gives 4. A label
    // that isn't offered gives -1 and fails before anything is emitted. Labels are compared in the
    // current language.
    void pick(const char* row, const QString& label)
    {
        const int index = int(labelsOf(part(row)->property("options")).indexOf(label));
        ASSERT_GE(index, 0) << label.toStdString();
        QMetaObject::invokeMethod(part(row)->property("combo").value<QObject*>(), "activated", Q_ARG(int, index));
        qml.settle();
    }
    // Emits the slider's moved signal instead of dragging the handle. The value is in the slider's
    // own units: a fraction for opacity and mask, but 12.6 for blur.
    void moveSlider(const char* name, double value)
    {
        QMetaObject::invokeMethod(part(name), "moved", Q_ARG(double, value));
        qml.settle();
    }
    LocalHttpServer server;
    double refreshRate = 60.0;
    // Members are destroyed in reverse order, so the service goes before the fetcher and the state
    // store it was built with, and the server goes last. Keep this order when adding members.
    vorlane::update::PreferenceUpdateStateStore updateState;
    std::unique_ptr<vorlane::update::NetworkUpdateFetcher> fetcher;
    std::unique_ptr<vorlane::update::UpdateService> updates;
    // Neither pointer owns its object: the scene belongs to the fixture's list and is deleted in
    // TearDown, and the dialog lives inside the scene.
    QQuickItem* root = nullptr;
    QObject* dialog = nullptr;
};

// The smallest manifest these tests need, without release date or notes. The version is pasted in
// unescaped, so it must be plain text. The .invalid domain is reserved and never resolves, so the
// link can't lead to a real host.
QByteArray manifestFor(const char* version)
{
    return QByteArray("{\"schema\":1,\"major\":2,\"version\":\"") + version
        + "\",\"platforms\":{\"linux-x64\":{\"file\":\"f\",\"url\":\"https://example.invalid/dl\",\"bytes\":2048}}}";
}

} // namespace

// Follows the image path through its states (none, refused, taken, deleted, cleared) and then the
// remaining controls. The steps build on each other: the path from one is the starting point of
// the next.
TEST_F(PreferencesPagesTest, BackgroundPageShowsThePathAndWritesEachField)
{
    createDialog();
    open(u"interface"_s);
    EXPECT_EQ(part("preferencesBackgroundPath"), nullptr) << "a page is made the first time it is picked";
    close();
    open(u"background"_s);
    // Asks the theme for the colour at the time of the comparison, so the expectations name a role
    // and hold whatever colour the theme gives it.
    auto color = [&](const char* role) { return toColor(qml.evaluate(QByteArray("Theme.colors.text.") + role)); };
    EXPECT_EQ(text("preferencesBackgroundPath"), u"No background image selected"_s);
    EXPECT_EQ(toColor(part("preferencesBackgroundPath")->property("color")), color("secondary"));
    EXPECT_FALSE(part("preferencesBackgroundClearButton")->isEnabled());
    EXPECT_FALSE(part("preferencesBackgroundError")->isVisible());

    // An unreadable file is refused with the message; a readable one is taken and clears it.
    const QString missing = shortcutFolder.filePath(u"gone.png"_s);
    background->setImagePath(missing);
    qml.settle();
    EXPECT_EQ(text("preferencesBackgroundPath"), u"No background image selected"_s);
    ASSERT_TRUE(part("preferencesBackgroundError")->isVisible());
    EXPECT_EQ(text("preferencesBackgroundError"), u"The selected image cannot be read."_s);
    const QString picture = shortcutFolder.filePath(u"wall.png"_s);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    background->setImagePath(picture);
    qml.settle();
    EXPECT_EQ(text("preferencesBackgroundPath"), picture);
    EXPECT_EQ(toColor(part("preferencesBackgroundPath")->property("color")), color("primary"));
    EXPECT_FALSE(part("preferencesBackgroundError")->isVisible());
    EXPECT_TRUE(part("preferencesBackgroundClearButton")->isEnabled());
    // Deleted since it was chosen: the path stays, greyed.
    ASSERT_TRUE(QFile::remove(picture));
    background->reload();
    qml.settle();
    EXPECT_EQ(text("preferencesBackgroundPath"), picture);
    EXPECT_EQ(toColor(part("preferencesBackgroundPath")->property("color")), color("secondary"));
    qml.click(part("preferencesBackgroundClearButton"));
    EXPECT_EQ(background->imagePath(), QString());

    // Sliders: what they store and what they read out.
    const struct {
        const char* slider;
        double moved;
        const char* readout;
        double stored;
    } sliders[] = { { "preferencesBackgroundOpacitySlider", 0.456, "46%", 0.456 },
        { "preferencesBackgroundOpacitySlider", 0.95, "80%", 0.8 },
        { "preferencesBackgroundMaskSlider", 0.5, "50%", 128 }, { "preferencesBackgroundMaskSlider", 1.0, "100%", 255 },
        { "preferencesBackgroundBlurSlider", 12.6, "13", 13 } };
    for (const auto& s : sliders) {
        SCOPED_TRACE(std::string(s.slider) + " " + std::to_string(s.moved));
        moveSlider(s.slider, s.moved);
        // The readout is rounded for display: 0.456 shows as 46%. The second opacity row asks for
        // 0.95 and reads 80%, the upper limit of that slider.
        EXPECT_EQ(part(s.slider)->property("readout").toString(), QString::fromUtf8(s.readout));
    }
    // Read after the loop, so each model value comes from the last row of its slider: 0.95 was
    // held to 0.8, a mask of 1.0 became 255, and a blur of 12.6 was rounded to 13.
    EXPECT_DOUBLE_EQ(background->opacity(), 0.8);
    EXPECT_EQ(background->panelAlpha(), 255);
    EXPECT_EQ(background->blur(), 13);
    // The mask is a fraction on the slider but an alpha from 0 to 255 in the model: 0.5 * 255 =
    // 127.5, which is rounded to 128.
    moveSlider("preferencesBackgroundMaskSlider", 0.5);
    EXPECT_EQ(background->panelAlpha(), 128);

    // The switch and the two combos reach the stored record.
    part("preferencesBackgroundSwitch")->forceActiveFocus();
    // Compared with its earlier state rather than with a fixed value, so the check doesn't depend
    // on whether the background starts switched on.
    const bool enabledBefore = background->enabled();
    qml.key(Qt::Key_Space);
    EXPECT_EQ(background->enabled(), !enabledBefore);
    pick("preferencesBackgroundScaleCombo", u"Repeat"_s);
    pick("preferencesBackgroundPositionCombo", u"Right Bottom"_s);
    EXPECT_EQ(background->sizeMode(), u"repeat"_s);
    EXPECT_EQ(background->position(), u"right_bottom"_s);
    EXPECT_EQ(labelsOf(part("preferencesBackgroundScaleCombo")->property("options")),
        (QStringList { u"Cover"_s, u"Contain"_s, u"Stretch"_s, u"Center"_s, u"Repeat"_s }));
}

// Each round sets the refresh rate and then makes a new dialog, so the options are built for that
// screen. 120 FPS is offered at 144 Hz but not at 60 Hz, and a rate of 0 drops the number from the
// first label while 30 and 60 FPS remain.
TEST_F(PreferencesPagesTest, FrameRateOptionsFollowTheScreenAndKeepAStoredModeWithoutOption)
{
    const struct {
        double hz;
        QStringList labels;
    } screens[] = {
        { 60.0, { u"Display Refresh Rate (60.0 Hz)"_s, u"30 FPS"_s, u"60 FPS"_s } },
        { 144.0, { u"Display Refresh Rate (144 Hz)"_s, u"30 FPS"_s, u"60 FPS"_s, u"120 FPS"_s } },
        { 0.0, { u"Display Refresh Rate"_s, u"30 FPS"_s, u"60 FPS"_s } },
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.hz);
        refreshRate = screen.hz;
        createDialog();
        open(u"performance"_s);
        for (const char* combo :
            { "preferencesPvFrameRateCombo", "preferencesCanvasFrameRateCombo", "preferencesTimelineFrameRateCombo" })
            EXPECT_EQ(labelsOf(part(combo)->property("options")), screen.labels) << combo;
        // The 144 Hz screen is the one that offers 120 FPS. The choice made here must survive the
        // 0 Hz round as well, because the check after the loop expects it to be still stored.
        if (screen.hz == 144.0) {
            pick("preferencesTimelineFrameRateCombo", u"120 FPS"_s);
            // The stored mode is not the index in the combo: "120 FPS" is option 3 here and is
            // stored as 2, since the display refresh rate takes the first place in the list.
            EXPECT_EQ(preferencesModel->timelineFrameRateMode(), 2);
        }
        close();
    }
    // Back on a 60 Hz screen the stored 120 FPS has no option: the first shows, the value stays.
    refreshRate = 60.0;
    createDialog();
    open(u"performance"_s);
    QObject* timeline = part("preferencesTimelineFrameRateCombo")->property("combo").value<QObject*>();
    EXPECT_EQ(timeline->property("displayText").toString(), u"Display Refresh Rate (60.0 Hz)"_s);
    EXPECT_EQ(preferencesModel->timelineFrameRateMode(), 2);

    // This system decodes in software only: the hardware choice says so, and
    // showing it changes nothing that is stored.
    QQuickItem* decoding = part("preferencesVideoDecodeCombo");
    EXPECT_EQ(labelsOf(decoding->property("options")),
        (QStringList { u"Hardware decoding (this system decodes in software)"_s, u"Software decoding"_s }));
    EXPECT_FALSE(preferencesModel->videoDecodePrefersSoftware());
    EXPECT_EQ(decoding->property("combo").value<QObject*>()->property("displayText").toString(),
        u"Hardware decoding (this system decodes in software)"_s);
    pick("preferencesVideoDecodeCombo", u"Software decoding"_s);
    EXPECT_TRUE(preferencesModel->videoDecodePrefersSoftware());
    pick("preferencesPvFrameRateCombo", u"30 FPS"_s);
    // Mode 0 is 30 FPS and mode 1 is 60 FPS, although these options stand at index 1 and 2 in the
    // combo.
    EXPECT_EQ(preferencesModel->stageMediaFrameRateMode(), 0);
    pick("preferencesCanvasFrameRateCombo", u"60 FPS"_s);
    EXPECT_EQ(preferencesModel->canvasFrameRateMode(), 1);
    // The starting state comes from the preferences model and the result from the workbench
    // settings, so the check also shows that the two share this setting.
    const bool blur = preferencesModel->blurMaterialsEnabled();
    part("preferencesBlurMaterialsSwitch")->forceActiveFocus();
    qml.key(Qt::Key_Space);
    EXPECT_EQ(workbench->blurMaterialsEnabled(), !blur);
}

// The count must be reached within one opening. Nine clicks, a reopening and one more make ten in
// total but just one in the new opening, so the brand stays plain; nine further clicks complete
// the ten.
TEST_F(PreferencesPagesTest, TenVersionClicksInOneOpeningTurnTheBrandOn)
{
    createDialog(false);
    open(u"about"_s);
    // The expected text is built from the same record the workbench settings supply, so a new
    // version number needs no change here.
    EXPECT_EQ(text("aboutVersion"), u"v"_s + workbench->aboutInfo().value(u"version"_s).toString());
    EXPECT_EQ(text("aboutPlatform"), u"Linux / x64"_s);
    EXPECT_EQ(text("aboutBuildType"), workbench->aboutInfo().value(u"buildType"_s).toString());
    EXPECT_TRUE(part("aboutPlatform")->property("selectByMouse").toBool());
    // Without an update service: switch off and inert, no hint, no last check, no manual check.
    EXPECT_FALSE(part("aboutUpdateHint")->isVisible());
    EXPECT_FALSE(part("preferencesUpdateLastCheck")->isVisible());
    EXPECT_FALSE(part("preferencesUpdateCheckNowButton")->isEnabled());
    QQuickItem* autoCheck = part("preferencesUpdateCheckSwitch");
    EXPECT_FALSE(autoCheck->property("checked").toBool());
    autoCheck->forceActiveFocus();
    qml.key(Qt::Key_Space);
    EXPECT_FALSE(autoCheck->property("checked").toBool());

    for (int i = 0; i < 9; ++i)
        qml.click(part("aboutVersion"));
    EXPECT_EQ(dialog->property("versionTapCount").toInt(), 9);
    close();
    open(u"about"_s);
    qml.click(part("aboutVersion"));
    EXPECT_FALSE(qml.evaluate("Theme.vorVorlane").toBool());
    EXPECT_EQ(text("aboutBrand"), u"Vorlane"_s);
    for (int i = 0; i < 9; ++i)
        qml.click(part("aboutVersion"));
    EXPECT_TRUE(qml.evaluate("Theme.vorVorlane").toBool());
    EXPECT_TRUE(text("aboutBrand").contains(u"<font color="_s));
    // The flag lives in the theme, not in the dialog, so closing the dialog would not clear it.
    // The fixture's own TearDown resets the theme's preferences and the language but not this
    // flag.
    qml.evaluate("Theme.vorVorlane = false");
}

TEST_F(PreferencesPagesTest, ManualChecksAgainstTheServerReportTheirOutcome)
{
    createDialog();
    open(u"about"_s);
    QQuickItem* checkNow = part("preferencesUpdateCheckNowButton");
    ASSERT_TRUE(checkNow->isEnabled());
    // The order of the rows matters, because the request count adds up and a known update keeps
    // the hint visible. A server error and an unreadable body give the same message. For 2.3.0 the
    // result text stays empty: the dialog emits updateRequested instead and the hint appears.
    const struct {
        int status;
        QByteArray body;
        bool stall;
        const char* result;
        int requests; // updateRequested() so far
        bool hint;
    } cases[] = {
        { 500, "oops", false, "Check failed. Try again later.", 0, false },
        { 200, "not json", false, "Check failed. Try again later.", 0, false },
        { 200, manifestFor("2.1.0"), false, "You are up to date", 0, false },
        { 200, manifestFor("2.3.0"), false, "", 1, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        LocalHttpServer::Response reply;
        reply.status = c.status;
        reply.body = c.body;
        server.setResponse("/update/2/latest.json", reply);
        qml.click(checkNow);
        ASSERT_TRUE(qml.waitUntil([&] { return !updates->checkInFlight(); }, 5000));
        qml.settle();
        EXPECT_EQ(text("preferencesUpdateManualResultText"), QString::fromUtf8(c.result));
        EXPECT_EQ(root->property("updateRequests").toInt(), c.requests);
        EXPECT_EQ(part("aboutUpdateHint")->isVisible(), c.hint);
    }
    EXPECT_EQ(text("aboutUpdateHint"), u"Version 2.3.0 available"_s);
    EXPECT_TRUE(part("preferencesUpdateLastCheck")->isVisible());
    EXPECT_TRUE(text("preferencesUpdateLastCheck").startsWith(u"Last checked: "_s));
    // The hint is a second way to the prompt: clicking it emits updateRequested again, which takes
    // the count from 1 to 2.
    qml.click(part("aboutUpdateHint"));
    EXPECT_EQ(root->property("updateRequests").toInt(), 2);

    // A held reply keeps "Check now" disabled; the result stays across a reopening.
    LocalHttpServer::Response held;
    held.stall = true;
    server.setResponse("/update/2/latest.json", held);
    LocalHttpServer::Response upToDate;
    upToDate.body = manifestFor("2.1.0");
    qml.click(checkNow);
    qml.settle();
    EXPECT_TRUE(updates->checkInFlight());
    EXPECT_FALSE(checkNow->isEnabled());
    // Nothing here releases the held reply, so the check has to end by itself. That is why this
    // wait allows 8000 where the answered checks allow 5000.
    ASSERT_TRUE(qml.waitUntil([&] { return !updates->checkInFlight(); }, 8000));
    qml.settle();
    EXPECT_TRUE(checkNow->isEnabled());
    server.setResponse("/update/2/latest.json", upToDate);
    qml.click(checkNow);
    ASSERT_TRUE(qml.waitUntil([&] { return !updates->checkInFlight(); }, 5000));
    close();
    open(u"about"_s);
    EXPECT_EQ(text("preferencesUpdateManualResultText"), u"You are up to date"_s);

    // The automatic check switch writes the service's setting.
    const bool enabled = updates->checkEnabled();
    part("preferencesUpdateCheckSwitch")->forceActiveFocus();
    qml.key(Qt::Key_Space);
    EXPECT_EQ(updates->checkEnabled(), !enabled);
}

// The main view's update prompt over the same service: it opens only while an
// update is known, offers the download page only with a link, and each choice
// does its own thing; Escape is "later".
TEST_F(PreferencesPagesTest, TheUpdatePromptOpensOnlyForAnUpdateAndAnswersEachChoice)
{
    QList<QUrl> openedUrls;
    // Takes the place of the real opener, so the download choice records its link instead of
    // starting a browser. Returning true reports that the link was opened.
    updates->setUrlOpener([&](const QUrl& url) {
        openedUrls.append(url);
        return true;
    });
    // Three prompts cover the cases side by side: the real service, no service, and a plain
    // QtObject with just an updateAvailable flag and a details record whose downloadUrl is empty.
    QQuickItem* scene = createScene(R"(Item {
    anchors.fill: parent
    property alias prompt: prompt
    property alias bare: bare
    property alias linkless: linkless
    QtObject {
        id: withoutLink
        property bool updateAvailable: true
        property var availableDetails: ({ version: "9.0.0", downloadUrl: "", notes: "Fixes." })
    }
    UpdatePrompt { id: prompt; updates: testUpdates }
    UpdatePrompt { id: bare; updates: null }
    UpdatePrompt { id: linkless; updates: withoutLink }
})");
    ASSERT_TRUE(scene);
    QObject* prompt = scene->property("prompt").value<QObject*>();
    // Reports whether the prompt became visible, so the same helper serves for a prompt that
    // should open and for one that should refuse.
    auto present = [&](QObject* dialog) {
        QMetaObject::invokeMethod(dialog, "present");
        qml.settle(50);
        return dialog->property("visible").toBool();
    };
    // The choices sit in the prompt's footer, outside the content item that part() searches, and
    // part() looks in the preferences dialog, which this test never creates.
    auto button = [&](QObject* dialog, const char* id) {
        return childItem(dialog->property("footer").value<QQuickItem*>(), (QByteArray("choiceDialogButton_") + id).constData());
    };
    auto waitClosed = [&](QObject* dialog) { return qml.waitUntil([&] { return !dialog->property("visible").toBool(); }, 5000); };

    // Nothing to present: no service, or no update known.
    EXPECT_FALSE(present(scene->property("bare").value<QObject*>()));
    ASSERT_FALSE(updates->updateAvailable());
    EXPECT_FALSE(present(prompt));

    LocalHttpServer::Response reply;
    // Written out instead of using manifestFor(), because the release date and the en_US notes are
    // needed for the first and third line of the prompt's details.
    reply.body = "{\"schema\":1,\"major\":2,\"version\":\"2.5.0\",\"releasedAt\":\"2026-01-02\","
                 "\"notes\":{\"en_US\":\"Faster start.\"},\"platforms\":{\"linux-x64\":{\"file\":\"f\","
                 "\"url\":\"https://example.invalid/dl\",\"bytes\":2048}}}";
    server.setResponse("/update/2/latest.json", reply);
    updates->checkNow(true);
    ASSERT_TRUE(qml.waitUntil([&] { return !updates->checkInFlight(); }, 5000));
    ASSERT_TRUE(updates->updateAvailable());

    // Download: the release page is opened and the prompt closes.
    ASSERT_TRUE(present(prompt));
    EXPECT_EQ(prompt->property("title").toString(), u"Update available"_s);
    EXPECT_EQ(prompt->property("message").toString(), u"Vorlane 2.5.0 has been released."_s);
    const QStringList details = prompt->property("details").toString().split(u'\n');
    // A fatal check, since the lines are indexed right after it. The size line is compared by its
    // beginning alone, which leaves the format of the number open.
    ASSERT_EQ(details.size(), 3) << prompt->property("details").toString().toStdString();
    EXPECT_EQ(details[0], u"Released: 2026-01-02"_s);
    EXPECT_TRUE(details[1].startsWith(u"Download size: "_s));
    EXPECT_EQ(details[2], u"Faster start."_s);
    QQuickItem* download = button(prompt, "download");
    ASSERT_TRUE(download && button(prompt, "later") && button(prompt, "skip"));
    EXPECT_TRUE(download->isEnabled());
    EXPECT_LT(download->x(), button(prompt, "skip")->x());
    qml.click(download);
    ASSERT_TRUE(waitClosed(prompt));
    EXPECT_EQ(openedUrls, QList<QUrl> { QUrl(u"https://example.invalid/dl"_s) });

    // Later, by its button or by Escape: closed, nothing else.
    ASSERT_TRUE(present(prompt));
    qml.click(button(prompt, "later"));
    ASSERT_TRUE(waitClosed(prompt));
    // Opening again is possible because "later" leaves the update known; compare "skip" below,
    // after which present() is refused.
    ASSERT_TRUE(present(prompt));
    qml.key(Qt::Key_Escape);
    ASSERT_TRUE(waitClosed(prompt));
    EXPECT_EQ(openedUrls.size(), 1);
    EXPECT_TRUE(updates->updateAvailable());

    // Skip: the version is set aside and the prompt has nothing to present.
    ASSERT_TRUE(present(prompt));
    qml.click(button(prompt, "skip"));
    ASSERT_TRUE(waitClosed(prompt));
    EXPECT_FALSE(updates->updateAvailable());
    // The skipped version is read from the fixture's state store, which shows that the service
    // wrote it there and not just into a field of its own.
    EXPECT_EQ(updateState.skippedVersion(), u"2.5.0"_s);
    EXPECT_FALSE(present(prompt));
    EXPECT_EQ(openedUrls.size(), 1);

    // A release without a link: the download choice is offered but disabled.
    QObject* linkless = scene->property("linkless").value<QObject*>();
    ASSERT_TRUE(present(linkless));
    EXPECT_FALSE(button(linkless, "download")->isEnabled());
    EXPECT_TRUE(button(linkless, "later")->isEnabled());
    QMetaObject::invokeMethod(linkless, "close");
    ASSERT_TRUE(waitClosed(linkless));
}

namespace {

// The Shortcuts page of a dialog over a registry of its own, keys through the window.
class ShortcutsPageTest : public PreferencesPagesTest {
protected:
    // Parts of different rows share their names, so the search starts at the row's own capture
    // item, found by its id. The parameter hides the method part() inside this function.
    QQuickItem* row(const QString& id, const char* part) { return childItem(capture(id), part); }
    QQuickItem* capture(const QString& id)
    {
        // The temporary byte array lives until the end of the full expression, so the pointer from
        // constData() stays valid during the call.
        return childItem(this->part("shortcutList"), (u"shortcutCapture_"_s + id).toUtf8().constData());
    }
    QString binding(const QString& id) { return row(id, "shortcutBinding")->property("text").toString(); }
    QString notice() { return text("preferencesShortcutNotice"); }
    // What a fresh registry reads back from the user's file.
    QString stored(const QString& id)
    {
        // A second registry over the same folder sees what has been written to disk and not what
        // the fixture's registry holds in memory. A change may reach the file with a delay, so a
        // check right after one should wait for it.
        vorlane::ShortcutRegistry fresh(shortcutFolder.path());
        vorlane::ui::ShortcutModel model(fresh);
        return model.sequence(id);
    }
};

} // namespace

// One long sequence in which each step starts from the bindings the previous one left. Ctrl+K goes
// from Mirror Up/Down to Toggle Break and back, then Toggle Break gets a free key, and the final
// reset restores both defaults.
TEST_F(ShortcutsPageTest, RecordingMovesRefusesAndResetsBindings)
{
    createDialog();
    open(u"shortcuts"_s);
    const QString toggleBreak = u"transform.toggle_break"_s;
    const QString mirrorUpDown = u"transform.mirror_ud"_s;
    ASSERT_NE(capture(toggleBreak), nullptr);
    EXPECT_EQ(binding(mirrorUpDown), u"Ctrl+K"_s);
    // The secondary colour marks a binding at its default. After the move below, the same row
    // turns to the accent colour, even though it then has no key at all.
    EXPECT_EQ(toColor(row(mirrorUpDown, "shortcutBinding")->property("color")),
        toColor(qml.evaluate("Theme.colors.text.secondary")));

    // Ctrl+K held by Mirror Up/Down moves to Toggle Break.
    qml.click(capture(toggleBreak));
    EXPECT_EQ(dialog->property("capturingId").toString(), toggleBreak);
    EXPECT_TRUE(shortcuts->captureActive());
    EXPECT_TRUE(part("shortcutList")->property("reservesPlainSpace").toBool());
    EXPECT_EQ(binding(toggleBreak), u"Recording…"_s);
    qml.key(Qt::Key_Control, Qt::ControlModifier); // a modifier alone is ignored
    EXPECT_EQ(dialog->property("capturingId").toString(), toggleBreak);
    qml.key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(dialog->property("capturingId").toString(), QString());
    EXPECT_FALSE(shortcuts->captureActive());
    EXPECT_EQ(notice(), u"Moved shortcut Ctrl+K from Mirror Up/Down to Toggle Break."_s);
    EXPECT_EQ(binding(toggleBreak), u"Ctrl+K"_s);
    EXPECT_EQ(binding(mirrorUpDown), u"Not set"_s);
    EXPECT_EQ(toColor(row(mirrorUpDown, "shortcutBinding")->property("color")),
        toColor(qml.evaluate("Theme.colors.accent.primary")));
    ASSERT_TRUE(qml.waitUntil([&] { return stored(toggleBreak) == u"Ctrl+K"_s; }, 3000));
    // The cleared binding is stored too: a fresh registry reads back no key here, not the default
    // Ctrl+K, which would otherwise clash with Toggle Break after a restart.
    EXPECT_EQ(stored(mirrorUpDown), QString());

    // A standard command's key is refused and the recording goes on; Escape ends it,
    // a second Escape closes the dialog.
    qml.click(capture(mirrorUpDown));
    // Starting a recording clears the notice of the previous one, so the text checked next can
    // only come from the refused Ctrl+S.
    EXPECT_EQ(notice(), QString());
    qml.key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(notice(), u"Shortcut Ctrl+S is used by Save and can't be assigned to Mirror Up/Down."_s);
    EXPECT_EQ(dialog->property("capturingId").toString(), mirrorUpDown);
    EXPECT_EQ(binding(mirrorUpDown), u"Recording…"_s);
    qml.key(Qt::Key_Escape);
    EXPECT_EQ(dialog->property("capturingId").toString(), QString());
    EXPECT_EQ(notice(), QString());
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(binding(mirrorUpDown), u"Not set"_s);

    // Resetting Mirror Up/Down takes its default back from Toggle Break and says so.
    QQuickItem* reset = childItem(part("shortcutList"), "shortcutReset_transform.mirror_ud");
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->isEnabled());
    qml.click(reset);
    EXPECT_EQ(notice(), u"Moved shortcut Ctrl+K from Toggle Break to Mirror Up/Down."_s);
    EXPECT_EQ(binding(mirrorUpDown), u"Ctrl+K"_s);
    EXPECT_EQ(binding(toggleBreak), u"Not set"_s);
    // The rows are made again from the new list, so the row's button is looked up anew.
    EXPECT_TRUE(qml.waitUntil([&] {
        QQuickItem* current = childItem(part("shortcutList"), "shortcutReset_transform.mirror_ud");
        // The old pointer is compared but not dereferenced, since its button may already be
        // deleted. A disabled button on the new row means the binding is back at its default.
        return current && current != reset && !current->isEnabled();
    }, 3000));

    // A key nobody holds: no notice. Then every row back to its default, without a notice.
    qml.click(capture(toggleBreak));
    qml.key(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(binding(toggleBreak), u"Ctrl+Shift+J"_s);
    EXPECT_EQ(notice(), QString());
    qml.click(part("preferencesResetShortcutsButton"));
    EXPECT_EQ(notice(), QString());
    EXPECT_EQ(binding(toggleBreak), u"Ctrl+B"_s);
    EXPECT_EQ(binding(mirrorUpDown), u"Ctrl+K"_s);

    // With no recording active, a single Escape closes the dialog; during a recording it would
    // have ended that first.
    qml.key(Qt::Key_Escape);
    ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }));
}

// Each case starts a recording and leaves it in its own way, ending on the shortcuts page again.
// The shared checks then expect the old binding, no active capture, and a following key press that
// changes nothing.
TEST_F(ShortcutsPageTest, AnotherPageOrANewOpeningEndsARecording)
{
    createDialog();
    const QString toggleBreak = u"transform.toggle_break"_s;
    const struct {
        const char* name;
        std::function<void()> leave;
    } cases[] = {
        { "another page",
            [&] {
                qml.click(part("preferencesNavigation_editor"));
                // Checked before going back, so that it is leaving the page that ends the
                // recording and not the return to it. The other case checks between closing and
                // opening for the same reason.
                EXPECT_FALSE(shortcuts->captureActive());
                qml.click(part("preferencesNavigation_shortcuts"));
            } },
        { "a new opening",
            [&] {
                qml.click(part("preferencesCloseButton"));
                ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }));
                EXPECT_FALSE(shortcuts->captureActive());
                open(u"shortcuts"_s);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(u"shortcuts"_s);
        qml.click(capture(toggleBreak));
        ASSERT_EQ(binding(toggleBreak), u"Recording…"_s);
        ASSERT_TRUE(shortcuts->captureActive());
        c.leave();
        qml.settle();
        EXPECT_FALSE(shortcuts->captureActive());
        EXPECT_EQ(dialog->property("capturingId").toString(), QString());
        EXPECT_EQ(binding(toggleBreak), u"Ctrl+B"_s);
        // The next key is no recording either.
        part("shortcutList")->forceActiveFocus();
        // Ctrl+Shift+J is held by no command, so a recording still running would have taken it.
        // Both the row and the stored file must keep Ctrl+B.
        qml.key(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(binding(toggleBreak), u"Ctrl+B"_s);
        EXPECT_EQ(stored(toggleBreak), u"Ctrl+B"_s);
        close();
    }
}

TEST_F(ShortcutsPageTest, RowsAreGroupedUnderHeadingsInTheModelsOrder)
{
    createDialog();
    open(u"shortcuts"_s);
    const QVariantList rows = listOf(dialog->property("shortcutRows"));
    ASSERT_FALSE(rows.isEmpty());
    QStringList sections;
    for (const QVariant& row : rows) {
        const QString group = row.toMap().value(u"group"_s).toString();
        // Merges neighbours alone, so a group that comes up again later counts as a new section.
        // That is why "Editor" appears twice in the expected list: rows keep the model's order and
        // are not sorted by group.
        if (sections.isEmpty() || sections.last() != group)
            sections.append(group);
    }
    EXPECT_EQ(sections,
        (QStringList { u"Chart transforms"_s, u"Editor"_s, u"Playback"_s, u"Timeline"_s, u"Interface"_s, u"Editor"_s }));
    // The group follows from the part of the id before the dot, such as "ui" for Interface. An id
    // with an unknown prefix falls back to "Shortcuts".
    const struct {
        const char* id;
        const char* group;
    } groups[] = { { "ui.zoom_in", "Interface" }, { "transform.mirror_lr", "Chart transforms" },
        { "preview.play_pause", "Playback" }, { "timeline.zoom_in", "Timeline" }, { "editor.format", "Editor" },
        { "other.thing", "Shortcuts" } };
    for (const auto& g : groups) {
        QVariant group;
        QMetaObject::invokeMethod(dialog, "shortcutGroup", Q_RETURN_ARG(QVariant, group),
            Q_ARG(QVariant, QString::fromUtf8(g.id)));
        EXPECT_EQ(group.toString(), QString::fromUtf8(g.group)) << g.id;
    }
    // The list keeps its place when the rows are read again.
    auto* list = part("shortcutList");
    // Scrolled away from the top first, because a list that jumped back to 0 on refresh would
    // otherwise go unnoticed.
    list->setProperty("contentY", 120.0);
    QMetaObject::invokeMethod(dialog, "refreshShortcuts");
    qml.settle();
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), 120.0);

    // In Japanese the labels and headings follow.
    pick("preferencesLanguageCombo", u"Japanese"_s);
    // The rows are fetched again, since the earlier list is a copy with the English text. The
    // check asks just for a different heading, so the wording of the translation may change.
    // TearDown loads English again.
    const QVariantList translated = listOf(dialog->property("shortcutRows"));
    EXPECT_NE(translated.first().toMap().value(u"group"_s).toString(), u"Chart transforms"_s);
}
