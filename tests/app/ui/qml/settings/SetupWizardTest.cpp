/*
 * Drives the setup wizard by clicks and keys, then checks the result in the wizard's properties,
 * in the live settings objects and in the stored preferences. The shared fixture builds a small
 * scene around the wizard whose counter goes up with each finished signal. Tests call open first
 * and then move with Next and Previous, so most checks depend on the step reached by the clicks
 * before them. A derived fixture sets up a profile that refuses writes, to exercise the path where
 * finishing fails and Escape becomes the way out.
 */
#include "PreferencesFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSValue>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;

namespace {

// Accepts a list held either in a QJSValue or directly in the variant. An entry without a value
// key gives an empty string, so positions in the result still match positions in the options.
QStringList valuesOf(const QVariant& options)
{
    const QVariantList list = options.metaType() == QMetaType::fromType<QJSValue>()
        ? options.value<QJSValue>().toVariant().toList()
        : options.toList();
    QStringList values;
    for (const QVariant& option : list)
        values.append(option.toMap().value(u"value"_s).toString());
    return values;
}

// The wizard over the real workbench settings and preferences model.
class SetupWizardModelsTest : public vorlane::test::PreferencesQmlTest {
protected:
    // The base SetUp runs first because the window and scene used here come from the base fixture.
    // The root item is kept as well as the wizard, since finishedCount lives on the root.
    void SetUp() override
    {
        PreferencesQmlTest::SetUp();
        qml.window().resize(1000, 700);
        qml.settle();
        QQuickItem* scene = createScene(R"(Item {
    property alias wizard: wizard
    property int finishedCount: 0
    SetupWizard {
        id: wizard
        preferences: testWorkbench
        preferencesModel: testPreferencesModel
        onFinished: finishedCount += 1
    }
})");
        ASSERT_NE(scene, nullptr);
        root = scene;
        wizard = scene->property("wizard").value<QObject*>();
    }

    void open()
    {
        QMetaObject::invokeMethod(wizard, "open");
        ASSERT_TRUE(qml.waitUntil([&] { return wizard->property("opened").toBool(); }));
        qml.settle();
    }
    // Searches from the parent of the content item, so parts placed beside the content are found
    // as well as those inside it. The helpers below use the result unchecked, so the name has to
    // exist.
    QQuickItem* part(const char* name)
    {
        return childItem(wizard->property("contentItem").value<QQuickItem*>()->parentItem(), name);
    }
    QString text(const char* name) { return part(name)->property("text").toString(); }
    bool shown(const char* name) { return part(name)->isVisible(); }
    int step() const { return wizard->property("step").toInt(); }

    QQuickItem* root = nullptr;
    QObject* wizard = nullptr;
};

} // namespace

TEST_F(SetupWizardModelsTest, FiveStepsEachShowOnlyTheirControls)
{
    open();
    EXPECT_EQ(text("setupStepCounter"), u"1 / 5"_s);
    EXPECT_TRUE(shown("setupSkip"));
    EXPECT_FALSE(shown("setupPrevious"));
    EXPECT_EQ(text("setupNext"), u"Next"_s);
    EXPECT_TRUE(part("setupNext")->hasActiveFocus());

    const char* controls[] = { "setupWelcome", "setupThemeMode", "setupUiScale", "setupLayoutCards",
        "setupSidebarCards", "setupNavigationHint", "setupEditorFontSize", "setupEditorLineSpacing",
        "setupInputHandling", "setupAutoCompletion", "setupCompletionHint" };
    // Runs parallel to controls, entry by entry: index 5 pairs setupNavigationHint with step 3.
    // Both arrays hold 11 entries and the loop is bounded by controls, so extend them together.
    const int stepOf[] = { 0, 1, 1, 2, 3, 3, 4, 4, 4, 4, 4 };
    const QStringList titles { u"Welcome to Vorlane"_s, u"Appearance"_s, u"Interface layout"_s,
        u"Navigation mode"_s, u"Editor"_s };
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        ASSERT_EQ(step(), s);
        EXPECT_EQ(wizard->property("title").toString(), titles.at(s));
        EXPECT_EQ(text("setupStepCounter"), QString::number(s + 1) + u" / 5"_s);
        EXPECT_EQ(shown("setupPrevious"), s > 0);
        EXPECT_EQ(shown("setupSkip"), s == 0);
        EXPECT_EQ(wizard->property("fillBody").toBool(), s == 0);
        for (size_t c = 0; c < std::size(controls); ++c) {
            // Controls of the other steps are looked up too, so they must exist while hidden. A
            // step whose items were created only on demand would give null here.
            EXPECT_EQ(shown(controls[c]), stepOf[c] == s) << controls[c];
            if (stepOf[c] != s) {
                EXPECT_EQ(part(controls[c])->height() > 0 && part(controls[c])->isVisible(), false);
            }
        }
        // No click on the last pass, which leaves the wizard on step 4 for the checks after the
        // loop.
        if (s < 4)
            qml.click(part("setupNext"));
    }
    EXPECT_EQ(text("setupNext"), u"Finish setup"_s);
    // One line break means the hint has exactly two lines. Its text can be read here although its
    // own step is hidden.
    EXPECT_EQ(text("setupNavigationHint").count(u'\n'), 1);
    // Previous undoes nothing and goes back one step at a time.
    qml.click(part("setupPrevious"));
    EXPECT_EQ(step(), 3);
    // Each card of a pair is 200 wide in the 660 dialog; the pair is centred.
    for (const char* card : { "setupSidebarStandardCard", "setupSidebarClassicCard" }) {
        EXPECT_DOUBLE_EQ(part(card)->width(), 200.0) << card;
        // 176 * 10.0 / 16 is 110, and adding 46 gives a card height of 156.
        EXPECT_DOUBLE_EQ(part(card)->height(), 176 * 10.0 / 16 + 46) << card;
    }
    QQuickItem* cards = part("setupSidebarCards");
    // The hint serves as the reference for the full width. If it were 600 wide and the pair 420, a
    // left gap of 90 would leave 600 - 90 - 420 = 90 on the right.
    const double left = cards->mapToScene(QPointF()).x() - part("setupNavigationHint")->mapToScene(QPointF()).x();
    const double right = part("setupNavigationHint")->width() - left - cards->width();
    EXPECT_NEAR(left, right, 1.0);
    qml.click(part("setupSidebarClassicCard"));
    // The choice reaches the settings at the click, without waiting for the wizard to finish. The
    // Classic card is the one that turns efficientSidebarEnabled on.
    EXPECT_TRUE(workbench->efficientSidebarEnabled());
    qml.click(part("setupPrevious"));
    qml.click(part("setupPreviewLeftCard"));
    EXPECT_TRUE(preferencesModel->previewOnLeft());
    qml.click(part("setupPrevious"));
    qml.click(part("setupPrevious"));
    EXPECT_EQ(step(), 0);
    // Read again after walking back to the welcome step, to show that leaving a step does not
    // revert its choice.
    EXPECT_TRUE(workbench->efficientSidebarEnabled());
    EXPECT_TRUE(preferencesModel->previewOnLeft());
}

TEST_F(SetupWizardModelsTest, PaletteCombosFollowTheModeAndTheCatalogue)
{
    open();
    qml.click(part("setupNext"));
    const struct {
        const char* mode;
        bool light, dark;
    } modes[] = { { "dark", false, true }, { "light", true, false }, { "system", true, true } };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        // The mode is set on the model and not through the wizard's control, so the pickers have
        // to follow a change made elsewhere.
        preferencesModel->setThemeModeToken(QString::fromUtf8(m.mode));
        qml.settle();
        EXPECT_EQ(shown("setupLightTheme"), m.light);
        EXPECT_EQ(shown("setupDarkTheme"), m.dark);
    }
    // List equality includes order, so a palette that is added, removed or moved changes the
    // expected list here.
    EXPECT_EQ(valuesOf(part("setupDarkTheme")->property("options")),
        (QStringList { u"dark"_s, u"legacy"_s, u"midnight"_s, u"catppuccin_mocha"_s, u"nord"_s, u"noah"_s,
            u"dracula"_s, u"tokyo_night"_s }));
    EXPECT_EQ(valuesOf(part("setupLightTheme")->property("options")),
        (QStringList { u"light"_s, u"legacy_light"_s, u"forest"_s, u"paper"_s, u"lavender"_s,
            u"catppuccin_latte"_s, u"yuzu"_s, u"sky"_s }));

    // A pick writes the palette of that appearance only.
    const int nord = int(valuesOf(part("setupDarkTheme")->property("options")).indexOf(u"nord"_s));
    const QString light = preferencesModel->lightThemeToken();
    // Emits the signal a combo box sends when the user picks an entry. Setting currentIndex from
    // code would not send it, so nothing would be stored.
    QMetaObject::invokeMethod(part("setupDarkTheme")->property("combo").value<QObject*>(), "activated",
        Q_ARG(int, nord));
    qml.settle();
    EXPECT_EQ(preferencesModel->darkThemeToken(), u"nord"_s);
    EXPECT_EQ(preferencesModel->lightThemeToken(), light);
    EXPECT_EQ(storedUi().value(u"dark_theme"_s).toString(), u"nord"_s);

    // Font size moves store whole sizes; the read-out ends at 8 pt and 28 pt.
    for (int i = 0; i < 3; ++i)
        qml.click(part("setupNext"));
    const struct {
        // Covers both limits and rounding: 3.0 is raised to 8, 12.6 rounds to 13 and 40.0 is cut
        // to 28.
        double moved;
        int stored;
        const char* readout;
    } sizes[] = { { 3.0, 8, "8 pt" }, { 12.6, 13, "13 pt" }, { 40.0, 28, "28 pt" } };
    for (const auto& s : sizes) {
        QMetaObject::invokeMethod(part("setupEditorFontSize"), "moved", Q_ARG(double, s.moved));
        qml.settle();
        EXPECT_EQ(storedUi().value(u"editor_text_font_size"_s).toInt(), s.stored) << s.moved;
        EXPECT_EQ(part("setupEditorFontSize")->property("readout").toString(), QString::fromUtf8(s.readout));
    }
}

TEST_F(SetupWizardModelsTest, FinishStoresTheMarkAndReportsOnce)
{
    open();
    // Four presses reach the last step, where the same button reads "Finish setup"; the fifth
    // press completes the wizard.
    for (int i = 0; i < 4; ++i)
        qml.click(part("setupNext"));
    ASSERT_EQ(text("setupNext"), u"Finish setup"_s);
    qml.click(part("setupNext"));
    ASSERT_TRUE(qml.waitUntil([&] { return !wizard->property("visible").toBool(); }));
    // Lets events run a little longer after the wizard has hidden, so a second finished signal
    // arriving late would still be counted.
    qml.settle(20);
    EXPECT_EQ(root->property("finishedCount").toInt(), 1);
    EXPECT_TRUE(storedUi().value(u"setup_completed"_s).toBool());
    EXPECT_TRUE(workbench->setupCompleted());
    // Opened again from the menu: back on the welcome step, and Skip finishes again.
    open();
    // The same wizard object is reused, so opening has to reset the step it was left on. The
    // counter is not reset, which is why the second finish makes it 2.
    EXPECT_EQ(step(), 0);
    qml.click(part("setupSkip"));
    ASSERT_TRUE(qml.waitUntil([&] { return !wizard->property("visible").toBool(); }));
    qml.settle(20);
    EXPECT_EQ(root->property("finishedCount").toInt(), 2);
}

namespace {

// Preferences of a newer version: this one may not write them, so the mark cannot be stored.
class SetupWizardNewerFileTest : public SetupWizardModelsTest {
protected:
    void prepareProfile() override
    {
        // The store takes the newer schema and from then on refuses to write.
        QJsonObject document;
        document.insert(u"schema"_s, u"vorlane_preferences_v5"_s);
        EXPECT_FALSE(vorlane::app_preferences::writePreferencesDocument(document));
        // Taken after the refused write, so the later comparison covers only what the wizard
        // itself does to the file.
        fileBefore = fileOnDisk();
    }
    QByteArray fileOnDisk() const
    {
        QFile file(vorlane::app_preferences::preferencesFilePath());
        // A file that is missing or cannot be opened reads as empty, the same as one with no
        // content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray fileBefore;
};

} // namespace

TEST_F(SetupWizardNewerFileTest, AFailedSaveKeepsTheWizardUntilEscape)
{
    open();
    // Pressed before any save has been tried, to show that Escape depends on a failure and is not
    // simply always on.
    qml.key(Qt::Key_Escape);
    EXPECT_TRUE(wizard->property("visible").toBool()) << "Escape does nothing before a failure";
    qml.click(part("setupSkip"));
    // Skip tries to store the mark just as finishing does. When that fails the wizard stays open
    // and the mark stays unset.
    EXPECT_TRUE(wizard->property("visible").toBool());
    ASSERT_TRUE(shown("setupSaveError"));
    EXPECT_EQ(text("setupSaveError"),
        u"Settings could not be saved. Check configuration directory permissions and try again."_s);
    EXPECT_FALSE(workbench->setupCompleted());
    EXPECT_EQ(fileOnDisk(), fileBefore) << "nothing is written over a newer file";
    // The message stays on every step; a later press retries.
    qml.click(part("setupNext"));
    EXPECT_TRUE(shown("setupSaveError"));
    // Escape now lets the user in for this run, without finished().
    qml.key(Qt::Key_Escape);
    ASSERT_TRUE(qml.waitUntil([&] { return !wizard->property("visible").toBool(); }));
    qml.settle(20);
    // Leaving by Escape is not a finish: the signal is not sent and setup still counts as
    // incomplete.
    EXPECT_EQ(root->property("finishedCount").toInt(), 0);
    EXPECT_FALSE(workbench->setupCompleted());
    // The next opening starts clean and will not close on Escape.
    open();
    // The failure belongs to one opening. Reopening clears the message and with it the permission
    // to close on Escape.
    EXPECT_FALSE(shown("setupSaveError"));
    qml.key(Qt::Key_Escape);
    EXPECT_TRUE(wizard->property("visible").toBool());
}
