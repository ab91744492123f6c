/*
 * Exercises PreferencesModel from both sides: through its getters, option rows and signals, and
 * through the preferences document that its writes reach. The fixture tests wire the model to a
 * real settings host and real workbench settings, so a write travels through the model into the
 * document, where storedUi() reads it back. The two plain tests build the model with null services
 * and pin its fallbacks, its option rows and the shape of its meta-object. Signal spies count
 * announcements, because a write that changes nothing must stay silent.
 */
#include "app/ui/settings/model/PreferencesModel.h"

#include "RecordingPreferencesPort.h"
#include "app/runtime/playback/PlaybackPreferencesPort.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/services/PreviewAppearanceState.h"
#include "app/ui/editor/EditorCompletionCandidates.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/settings/host/SettingsHost.h"
#include "app/ui/settings/host/SettingsPersistence.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane::runtime;
using vorlane::ui::PreferencesModel;

namespace {

// The model over a real settings host and real workbench settings; the test
// process has its own config folder, so the writes land in its preferences_v2.json.
struct PreferencesFixture : ::testing::Test {
    // Members are built in declaration order and destroyed in reverse. The host takes the port,
    // persistence and contexts declared above it, so moving it up would hand it members that are
    // not yet constructed. The model comes last and is therefore destroyed before anything it was
    // given.
    TimelineRuntimeState timeline;
    PlaybackClockState clock;
    RuntimeUiContext ui;
    RuntimeContext context { timeline, clock };
    vorlane::PreviewAppearanceState appearance;
    SettingsPersistence persistence { ui, context, appearance };
    RecordingPreferencesPort port;
    SettingsHost host { port, persistence, ui, context, [] { } };
    // The model receives the address of this pointer, not the pointer itself, so it has to be a
    // member that outlives the model rather than a local of SetUp().
    vorlane::PreferencesStore* storePointer = &host;
    std::unique_ptr<vorlane::ui::WorkbenchSettings> workbench;
    std::unique_ptr<PreferencesModel> model;

    // The order matters: the application identity is set before the document is touched, and the
    // document is emptied before the workbench settings are constructed. Values left by an earlier
    // test therefore cannot be what the new objects start from. If the write fails, the fatal
    // assertion keeps the test body from running with a null model.
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QString());
        QCoreApplication::setApplicationName(u"Vorlane"_s);
        ASSERT_TRUE(vorlane::app_preferences::writePreferencesDocument(QJsonObject {}));
        workbench = std::make_unique<vorlane::ui::WorkbenchSettings>();
        model = std::make_unique<PreferencesModel>(&storePointer, workbench.get());
    }
    // Reads the document again on every call, so an expectation sees what was written rather than
    // what the model holds in memory. A missing "ui" object or key comes back as an empty value,
    // which converts to 0 or false.
    static QJsonObject storedUi()
    {
        return vorlane::app_preferences::readPreferencesDocument().value(u"ui").toObject();
    }
};

// Converts each value to text, so numeric and string options compare alike. A row without the key
// adds an empty string, which keeps the result as long as the row list.
QStringList valuesOf(const QVariantList& rows)
{
    QStringList values;
    for (const QVariant& row : rows)
        values.append(row.toMap().value(u"value"_s).toString());
    return values;
}

QStringList labelsOf(const QVariantList& rows)
{
    QStringList labels;
    for (const QVariant& row : rows)
        labels.append(row.toMap().value(u"label"_s).toString());
    return labels;
}

} // namespace

TEST_F(PreferencesFixture, EditorWritesClampStoreAndStaySilentWithoutChange)
{
    QSignalSpy editor(model.get(), &PreferencesModel::editorChanged);
    // The accepted range is 8 to 28: 40 is stored as 28, 3 as 8, and 14 passes unchanged. Getter
    // and document must both show the clamped number.
    const struct {
        int written;
        int stored;
    } sizes[] = { { 40, 28 }, { 3, 8 }, { 14, 14 } };
    for (const auto& c : sizes) {
        model->setEditorFontSize(c.written);
        EXPECT_EQ(model->editorFontSize(), c.stored);
        EXPECT_EQ(storedUi().value(u"editor_text_font_size").toInt(), c.stored);
    }
    // Each of the three writes changed the stored size, so each was announced once.
    EXPECT_EQ(editor.count(), 3);
    // The comparison is made after clamping. The size is already 14, so this is silent; 99 becomes
    // 28 and raises the count to 4; the following 28 is silent again.
    model->setEditorFontSize(14);
    model->setEditorFontSize(99); // 28 differs from 14: one more
    model->setEditorFontSize(28);
    EXPECT_EQ(editor.count(), 4);

    // Writing back the value just read must not signal, whatever the starting spacing is.
    model->setEditorLineSpacing(model->editorLineSpacing());
    EXPECT_EQ(editor.count(), 4);
    model->setEditorLineSpacing(1.5);
    EXPECT_EQ(model->editorLineSpacing(), 1.5);
    EXPECT_EQ(editor.count(), 5);
    EXPECT_EQ(labelsOf(model->lineSpacingOptions()), (QStringList { u"1x"_s, u"1.5x"_s, u"2x"_s, u"3x"_s, u"5x"_s }));
}

// Each palette slot takes a trimmed, lower-cased token of its own appearance,
// keeps it for the next run, and refuses a palette of the other appearance.
TEST_F(PreferencesFixture, EachPaletteSlotTakesOnlyItsOwnAppearance)
{
    const struct {
        const char* property;
        const char* written;
        const char* stored;
        const char* otherAppearance;
    } palettes[] = {
        { "lightThemeToken", "  PAPER ", "paper", "dracula" },
        { "darkThemeToken", " Nord", "nord", "paper" },
    };
    for (const auto& slot : palettes) {
        SCOPED_TRACE(slot.property);
        QSignalSpy changed(model.get(), &PreferencesModel::interfaceChanged);
        // setProperty() returns false for a name that is not a declared property, and would then
        // create a dynamic one that reads back happily. The assertion rules that out.
        ASSERT_TRUE(model->setProperty(slot.property, QString::fromLatin1(slot.written)));
        EXPECT_EQ(model->property(slot.property).toString(), QString::fromLatin1(slot.stored));
        // The number of signals for one palette change is left open, at least one. Only the count
        // after the repeated write has to match it exactly.
        const qsizetype announced = changed.count();
        EXPECT_GE(announced, 1);
        model->setProperty(slot.property, QString::fromLatin1(slot.stored).toUpper());
        EXPECT_EQ(changed.count(), announced) << "the same palette again changes nothing";

        model->setProperty(slot.property, QString::fromLatin1(slot.otherAppearance));
        EXPECT_EQ(model->property(slot.property).toString(), QString::fromLatin1(slot.stored));
        // A second settings object, constructed after the writes, can know the palette only from
        // what was stored. The refused palette must not show up here either.
        const vorlane::ui::WorkbenchSettings nextRun;
        EXPECT_EQ(nextRun.property(slot.property).toString(), QString::fromLatin1(slot.stored));
    }
    EXPECT_EQ(model->lightThemeToken(), u"paper"_s) << "the dark slot's write leaves the light one";
}

// Mode 1 sets both flags, mode 0 only the half-width one, and mode 2 neither. Values outside 0 to
// 2 leave flags and mode as they were, so 7 and -1 still read back as 2.
TEST_F(PreferencesFixture, InputHandlingModeIsTwoFlagsWrittenTogether)
{
    QSignalSpy editor(model.get(), &PreferencesModel::editorChanged);
    const struct {
        int mode;
        bool halfWidth;
        bool imeBlocked;
        int readBack;
    } modes[] = {
        { 1, true, true, 1 },
        { 0, true, false, 0 },
        { 2, false, false, 2 },
        { 7, false, false, 2 }, // ignored
        { -1, false, false, 2 }, // ignored
        { 1, true, true, 1 },
    };
    // The expected count follows mode changes, not flag writes. The last step, from 2 to 1, flips
    // both flags yet may add only one signal. Starting from the model's own mode keeps the count
    // right whatever the default is.
    int expectedSignals = 0;
    int previous = model->editorInputHandlingMode();
    for (const auto& c : modes) {
        SCOPED_TRACE(c.mode);
        model->setEditorInputHandlingMode(c.mode);
        if (c.readBack != previous)
            ++expectedSignals;
        previous = c.readBack;
        EXPECT_EQ(model->editorInputHandlingMode(), c.readBack);
        EXPECT_EQ(storedUi().value(u"editor_half_width_input").toBool(), c.halfWidth);
        EXPECT_EQ(storedUi().value(u"editor_ime_input_disabled").toBool(), c.imeBlocked);
        EXPECT_EQ(editor.count(), expectedSignals);
    }
    // Mode 2 turns the candidate lists' full-width correction off: typed
    // full-width digits stay as typed.
    model->setEditorInputHandlingMode(2);
    // The draft goes into the last row, and the list then gains a new row behind it. That is why
    // the edited row is looked up at size() - 2 afterwards.
    auto& durations = model->durationCandidates();
    durations.setDraft(durations.rows().last().candidateKey, u"２:１"_s);
    EXPECT_EQ(durations.rows().at(durations.rows().size() - 2).draftValue, u"２:１"_s);
    // Leaving mode 2 also corrects the draft that is already open: its full-width digits and colon
    // become "2:1" without another setDraft().
    model->setEditorInputHandlingMode(0);
    EXPECT_EQ(durations.rows().at(durations.rows().size() - 2).draftValue, u"2:1"_s);
}

TEST_F(PreferencesFixture, CandidateListsLandInThePreferences)
{
    auto& divisions = model->divisionCandidates();
    // The key is taken before the draft, because drafting appends a row and "last" would then mean
    // a different one. The same key still identifies the row for commit().
    const QString key = divisions.rows().last().candidateKey;
    divisions.setDraft(key, u"48"_s);
    ASSERT_TRUE(divisions.commit(key));
    EXPECT_EQ(storedUi().value(u"editor_completion_division_candidates").toArray(),
        QJsonArray::fromStringList({ u"16"_s, u"24"_s, u"32"_s, u"48"_s }));

    // Turning completion off first finishes an open edit: the invalid new row goes.
    model->setEditorAutoCompletion(true);
    divisions.setDraft(divisions.rows().last().candidateKey, u"x"_s);
    model->setEditorAutoCompletion(false);
    // Five rows are the four saved values 16, 24, 32 and 48 plus the blank row for the next entry;
    // the row holding "x" is gone.
    EXPECT_EQ(divisions.rows().size(), 5);
    EXPECT_FALSE(storedUi().value(u"editor_auto_completion").toBool());

    // The reset covers both lists: the durations were not edited in this test, yet their defaults
    // are expected in the document too.
    model->resetCompletionCandidates();
    EXPECT_EQ(divisions.savedValues(), (QStringList { u"16"_s, u"24"_s, u"32"_s }));
    EXPECT_EQ(storedUi().value(u"editor_completion_division_candidates").toArray(),
        QJsonArray::fromStringList({ u"16"_s, u"24"_s, u"32"_s }));
    EXPECT_EQ(storedUi().value(u"editor_completion_duration_candidates").toArray(),
        QJsonArray::fromStringList(vorlane::editor_assist::defaultCompletionCandidates().durations));
}

TEST(PreferencesModel, FallbacksWithoutServicesAndOptionRows)
{
    // With neither a store nor workbench settings, setters must do nothing and getters must return
    // fixed fallbacks. The values written next differ from those fallbacks, so a setter that kept
    // its value would be noticed.
    PreferencesModel model(nullptr, nullptr);
    QSignalSpy editor(&model, &PreferencesModel::editorChanged);
    model.setEditorFontSize(12);
    model.setEditorInputHandlingMode(1);
    model.setThemeModeToken(u"dark"_s);
    EXPECT_EQ(model.editorFontSize(), 0);
    EXPECT_EQ(model.editorInputHandlingMode(), 2);
    EXPECT_EQ(model.editorLineSpacing(), 1.0);
    EXPECT_EQ(model.themeModeToken(), u"system"_s);
    EXPECT_EQ(model.uiScalePercent(), 100);
    EXPECT_TRUE(model.blurMaterialsEnabled());
    EXPECT_EQ(model.displayRefreshRate(), 0.0);
    EXPECT_EQ(editor.count(), 0);
    EXPECT_EQ(valuesOf(model.themePaletteOptions()).size(), 16);
    EXPECT_EQ(valuesOf(model.uiScaleOptions()),
        (QStringList { u"75"_s, u"90"_s, u"100"_s, u"110"_s, u"125"_s, u"150"_s, u"175"_s, u"200"_s }));

    // The row with value 2 is offered at 119.5 and 144 Hz but not at 59.94 Hz or at an unknown
    // rate of 0. The first row's label carries the rate: 59.94 shows as 59.9, 119.5 rounds to 120,
    // and 0 shows no number.
    const struct {
        double rate;
        QStringList values;
        QString displayLabelEnd;
    } rates[] = {
        { 59.94, { u"3"_s, u"0"_s, u"1"_s }, u"(59.9 Hz)"_s },
        { 119.5, { u"3"_s, u"0"_s, u"1"_s, u"2"_s }, u"(120 Hz)"_s }, // no decimals from 100 Hz on
        { 144.0, { u"3"_s, u"0"_s, u"1"_s, u"2"_s }, u"(144 Hz)"_s },
        { 0.0, { u"3"_s, u"0"_s, u"1"_s }, u"display"_s },
    };
    for (const auto& c : rates) {
        const QVariantList rows = PreferencesModel::frameRateOptions(c.rate);
        EXPECT_EQ(valuesOf(rows), c.values) << c.rate;
        EXPECT_TRUE(labelsOf(rows).first().endsWith(c.displayLabelEnd)) << labelsOf(rows).first().toStdString();
    }
}

TEST_F(PreferencesFixture, UiScaleRowsHoldTheCurrentScale)
{
    // 133 is not one of the fixed steps, so it gets a row of its own, sorted between 125 and 150
    // at index 5. Without it the current scale would have no matching row.
    workbench->setUiScalePercent(133);
    EXPECT_EQ(valuesOf(model->uiScaleOptions()),
        (QStringList { u"75"_s, u"90"_s, u"100"_s, u"110"_s, u"125"_s, u"133"_s, u"150"_s, u"175"_s, u"200"_s }));
    EXPECT_EQ(labelsOf(model->uiScaleOptions()).at(5), u"133%"_s);
}

TEST_F(PreferencesFixture, FontRowsPutFixedPitchFirstAndKeepTheCurrentFamily)
{
    const QStringList families = QFontDatabase::families();
    if (families.size() < 2)
        GTEST_SKIP() << "fewer than two font families installed";
    // A family without "mono" in its name, chosen as the editor font.
    QString chosen;
    // The name must lack "mono" so that the filter below cannot match it. Its presence in the rows
    // then proves that the current family is kept regardless of the filter.
    for (const QString& family : families) {
        if (!family.contains(u"mono"_s, Qt::CaseInsensitive)) {
            chosen = family;
            break;
        }
    }
    ASSERT_FALSE(chosen.isEmpty());
    workbench->setEditorFontFamily(chosen);
    ASSERT_EQ(model->editorFontFamily(), chosen);

    const QVariantList rows = model->editorFontOptions(u"  MONO "_s);
    ASSERT_FALSE(rows.isEmpty());
    // The first row has an empty value and stands for no particular family, so the loop over real
    // families starts at 1.
    EXPECT_TRUE(rows.first().toMap().value(u"value"_s).toString().isEmpty());
    bool seenProportional = false;
    bool chosenListed = false;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        const QString family = row.value(u"family"_s).toString();
        const bool fixed = QFontDatabase::isFixedPitch(family);
        EXPECT_TRUE(family.contains(u"mono"_s, Qt::CaseInsensitive) || family == chosen) << family.toStdString();
        EXPECT_FALSE(fixed && seenProportional) << "fixed-pitch family after a proportional one";
        // Once a proportional family has been seen the flag stays set, so any later fixed-pitch
        // family fails the ordering check.
        seenProportional = seenProportional || !fixed;
        // The label differs from the plain family name exactly when the family is fixed-pitch.
        EXPECT_EQ(row.value(u"label"_s).toString() != family, fixed);
        chosenListed = chosenListed || family == chosen;
    }
    EXPECT_TRUE(chosenListed);
    // Without a filter every installed family is listed, plus the leading row with the empty
    // value.
    EXPECT_EQ(model->editorFontOptions().size(), families.size() + 1);
}

TEST(PreferencesModel, MetaObjectOrderAndRetranslation)
{
    PreferencesModel model(nullptr, nullptr);
    const QMetaObject* meta = model.metaObject();
    QStringList properties;
    // Starting at the offset skips what QObject itself declares, such as objectName. The
    // comparison is ordered, so adding, removing or moving a property means updating the list
    // below.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        properties.append(QString::fromLatin1(meta->property(i).name()));
    const QStringList expected = QStringLiteral(
        "languageOptions languageToken themeModeOptions themeModeToken themePaletteOptions sidebarModeOptions "
        "inputHandlingOptions lightThemeToken darkThemeToken previewOnLeft blurMaterialsEnabled uiScaleOptions "
        "uiScalePercent editorFontFamily editorFontSize editorFontSizeMinimum editorFontSizeMaximum "
        "lineSpacingOptions editorLineSpacing editorAutoCompletion editorInputHandlingMode editorAutoWrap "
        "editorScrollPastEnd editorSelectionBeatDisplay editorOverviewRulerEnabled completionDurations "
        "completionDivisions videoDecodePrefersSoftware hardwareVideoDecodingAvailable displayRefreshRate "
        "canvasFrameRateOptions "
        "appFrameRateOptions canvasFrameRateMode stageMediaFrameRateMode timelineFrameRateMode restartRequired")
                                     .split(u' ');
    EXPECT_EQ(properties, expected);
    QStringList signalNames;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        // Slots and invokable methods share this index range with signals, hence the type check.
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            signalNames.append(QString::fromLatin1(meta->method(i).name()));
    }
    EXPECT_EQ(signalNames, (QStringList { u"interfaceChanged"_s, u"editorChanged"_s, u"performanceChanged"_s }));

    // A language change re-announces the three families in order and the
    // candidate lists' validation texts.
    QStringList order;
    QObject::connect(&model, &PreferencesModel::interfaceChanged, [&] { order.append(u"interface"_s); });
    QObject::connect(&model, &PreferencesModel::editorChanged, [&] { order.append(u"editor"_s); });
    QObject::connect(&model, &PreferencesModel::performanceChanged, [&] { order.append(u"performance"_s); });
    QSignalSpy messages(model.completionDurations(), &QAbstractItemModel::dataChanged);
    // Emitting the shared service's signal directly triggers the retranslation path without
    // switching a language.
    emit vorlane::LocaleService::instance()->languageChanged(u"en"_s);
    EXPECT_EQ(order, (QStringList { u"interface"_s, u"editor"_s, u"performance"_s }));
    ASSERT_EQ(messages.count(), 1);
    // Argument 2 of dataChanged is the list of roles. Only the validation text depends on the
    // language, so a single announcement naming just that role is expected.
    EXPECT_EQ(messages.at(0).at(2).value<QList<int>>(),
        QList<int> { int(vorlane::ui::CompletionCandidateModel::ValidationMessageRole) });
}
