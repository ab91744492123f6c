/*
 * Drives a ValidationHost through a rig whose hooks read the rig's fields and record what the host
 * sends out. Tests put messages, results, cached reports or pending flags into the shared
 * ValidationState, call the host, then compare the state, the timeline set, the preview overlay
 * and the save count. Two signatures decide whether a result still belongs to the current notes,
 * and the playback clock decides whether pending work may run. No analysis is run here; its
 * results are written into the state by hand.
 */
#include "app/runtime/playback/validation/ValidationHost.h"

#include "app/ui/settings/ChartFolderPreferences.h"
#include "core/chart/analysis/FindingTexts.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// The hooks hold a pointer to the rig, so it must stay where it was built. They read its fields at
// call time, which lets a test change the chart text or language after construction.
struct ValidationRig {
    ValidationRig()
    {
        ValidationHostHooks hooks;
        hooks.persistSettings = [this] { ++saves; };
        hooks.hasCurrentChart = [this] { return hasChart; };
        hooks.isTimelineCurrent = [] { return false; };
        hooks.refreshTimelineFromChart = [this] { ++timelineRebuilds; };
        hooks.currentChartText = [this] { return chartText; };
        hooks.uiLanguage = [this] { return language; };
        hooks.documentTimeSignature = [this] { return metre; };
        hooks.timelineMarkers = [this](const ValidationMarkerSet& set) { timelineSet = set; };
        hooks.previewMarkers = [this](const vorlane::AnalysisOverlayData& overlay) { previewResult = overlay; };
        // Created in the constructor body, when all members already have their initial values, so
        // a hook called from here on finds usable fields.
        host = std::make_unique<ValidationHost>(&runtime, &state, hooks);
    }

    // The anchor equals the time, and the line defaults to 1. Tests that publish several markers
    // pass their own lines, since markers at one place are merged.
    ValidationMarker marker(double second, const QString& text, int line = 1)
    {
        ValidationMarker m;
        m.time = second;
        m.anchorTime = second;
        m.line = line;
        m.text.setMessage(text);
        return m;
    }

    // The runtime context is built from the timeline and the clock, so both are declared before
    // it. The host receives pointers to the runtime and the state and is declared after them, so
    // it is destroyed before them.
    TimelineRuntimeState timeline;
    PlaybackClockState clock;
    RuntimeContext runtime { timeline, clock };
    ValidationState state;
    std::unique_ptr<ValidationHost> host;
    int saves = 0;
    int timelineRebuilds = 0;
    bool hasChart = true;
    QString chartText = QStringLiteral("1,2,3,4,\nE");
    QString language = QStringLiteral("en_US");
    QString metre = QStringLiteral("4/4");
    ValidationMarkerSet timelineSet;
    // Optional, so that a test can tell a preview that was never called from one that was sent an
    // empty overlay.
    std::optional<vorlane::AnalysisOverlayData> previewResult;

    // The overlay the preview would get for the current result.
    vorlane::AnalysisOverlayData overlayOfResult(quint64 revision) const
    {
        // Built from the result as stored. Findings that the timeline set adds from the static
        // references are not part of it.
        vorlane::AnalysisOverlayData overlay;
        overlay.markers = state.result.judgeFindings;
        overlay.text = state.result.summary;
        overlay.revision = revision;
        return overlay;
    }
};

TEST(ValidationMessages, PrefixesDecideTheSeverityAndPositionsAreClamped)
{
    struct Case {
        QString text;
        int line, column, endColumn;
        ValidationMessage expected;
    };
    // The warning prefix is matched with its case, after leading blanks; other texts count as
    // errors. Stored texts keep their blanks. Line and column are raised to 1, and the end column
    // to the column at least: 5 with an end of 2 becomes 5 to 5.
    const Case cases[] = {
        { QStringLiteral("  [WARNING] late"), 3, 2, 4, { 3, 2, 4, QStringLiteral("  [WARNING] late"), true } },
        { QStringLiteral("[warning] late"), 1, 1, 1, { 1, 1, 1, QStringLiteral("[warning] late"), false } },
        { QStringLiteral("[警告] 注意"), 1, 1, 1, { 1, 1, 1, QStringLiteral("[警告] 注意"), true } },
        { QStringLiteral("[错误] 错"), 1, 1, 1, { 1, 1, 1, QStringLiteral("[错误] 错"), false } },
        { QStringLiteral("plain"), 0, -3, 0, { 1, 1, 1, QStringLiteral("plain"), false } },
        { QStringLiteral("[ERROR] x"), 2, 5, 2, { 2, 5, 5, QStringLiteral("[ERROR] x"), false } },
    };
    ValidationRig rig;
    for (const Case& c : cases)
        rig.host->addValidationMessage(c.line, c.column, c.text, c.endColumn);
    // The loop below indexes the messages by case, which needs one message per call in call order.
    ASSERT_EQ(rig.state.messages.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rig.state.messages[qsizetype(i)], cases[i].expected) << cases[i].text.toStdString();

    const ParsedValidationText parsed = parseValidationText(QStringLiteral("  [WARNING]  late  "));
    EXPECT_EQ(parsed.prefix, QStringLiteral("[WARNING]"));
    EXPECT_EQ(parsed.text, QStringLiteral("late"));
    // A text without a prefix reads as an error, in line with the plain case above.
    EXPECT_EQ(parseValidationText(QStringLiteral("plain")).prefix, QStringLiteral("[ERROR]"));
}

TEST(ValidationMessages, StaleReportsYieldNoMessages)
{
    struct Case {
        const char* what;
        QString chartText;
        int language;
        QString metre;
        qsizetype expected;
    };
    // The first case matches the rig's defaults in all three respects; each later one differs in
    // just one, so a failure points to the check that was lost. Language 0 is the number that fits
    // the rig's en_US.
    const Case cases[] = {
        { "current", QStringLiteral("1,2,3,4,\nE"), 0, QStringLiteral("4/4"), 1 },
        { "older chart text", QStringLiteral("1,2,\nE"), 0, QStringLiteral("4/4"), 0 },
        { "another language", QStringLiteral("1,2,3,4,\nE"), 2, QStringLiteral("4/4"), 0 },
        { "another metre", QStringLiteral("1,2,3,4,\nE"), 0, QStringLiteral("3/4"), 0 },
    };
    for (const Case& c : cases) {
        ValidationRig rig;
        auto entry = std::make_shared<ValidationReportEntry>();
        entry->chartText = c.chartText;
        entry->language = c.language;
        entry->timeSignature = c.metre;
        entry->messages.append({ 2, 3, QStringLiteral("[ERROR] bad"), 5 });
        // The number is the cache key, and the rebuild below asks for the same one. The entry is
        // therefore found in each case, and only its content decides whether it counts.
        rig.state.reportCache.insert(5, entry);
        // A rebuild replaces the list and does not append to it: this message must be gone even
        // when the report is stale and nothing takes its place.
        rig.state.messages.append({ 9, 9, 9, QStringLiteral("left over"), false });
        rig.host->rebuildValidationMessages(5);
        EXPECT_EQ(rig.state.messages.size(), c.expected) << c.what;
    }
    EXPECT_EQ(validationLanguageFor(QStringLiteral("zh_CN")), 1);
    EXPECT_EQ(validationLanguageFor(QStringLiteral("ja_JP")), 2);
}

TEST(ValidationMarkers, ResultsOfAnotherNoteListAreDropped)
{
    ValidationRig rig;
    // Together with matching signatures, this mode lets the preview receive the result; in mode 0
    // the overlay would stay empty here.
    rig.runtime.overlay.muriRenderMode = 1;
    rig.state.result = { { rig.marker(1.0, QStringLiteral("early"), 2), rig.marker(4.0, QStringLiteral("late"), 3),
                             rig.marker(5.0, QStringLiteral("same place as early"), 2) },
        QStringLiteral("2 findings") };
    auto tap = std::make_shared<muri::MuriStaticReferenceNote>();
    tap->setKind(QStringLiteral("tap"));
    tap->noteKey = QStringLiteral("tap|2.000000|3|3|7|1|");
    tap->time = 2.0;
    tap->sourceLine = 7;
    tap->startPosition = 3;
    muri::MuriStaticReferencePair pair;
    pair.noteA = tap;
    // One note stands on both sides of the pair, which is enough for an overlap at position 3.
    pair.noteB = tap;
    rig.state.staticReferences = { pair };
    rig.state.resultSignature = "notes-a";
    rig.state.currentNoteListSignature = "notes-a";
    rig.host->publishValidationMarkers();
    // Merge order: static findings first, then the analysis markers, each place once.
    ASSERT_EQ(rig.timelineSet.markers.size(), 3);
    // The tap at 2.0 s comes before the marker at 1.0 s: the merged list is ordered by source, not
    // by time.
    EXPECT_EQ(muri::markerMessage(rig.timelineSet.markers[0]), QStringLiteral("tap 3 and same-position tap 3 formed overlap."));
    EXPECT_EQ(rig.timelineSet.markers[0].noteKey, tap->noteKey);
    EXPECT_EQ(rig.timelineSet.markers[0].kind, muri::Overlap);
    EXPECT_EQ(rig.timelineSet.markers[0].line, 7);
    EXPECT_EQ(rig.timelineSet.markers[1].text.message(), QStringLiteral("early"));
    EXPECT_EQ(rig.timelineSet.markers[2].text.message(), QStringLiteral("late"));
    EXPECT_EQ(rig.timelineSet.summary, QStringLiteral("2 findings"));
    EXPECT_EQ(rig.previewResult, rig.overlayOfResult(1));
    rig.host->publishValidationMarkers();
    EXPECT_EQ(rig.previewResult, rig.overlayOfResult(1)) << "the same findings keep their revision";

    // The notes changed since the analysis: nothing of it is shown.
    rig.state.currentNoteListSignature = "notes-b";
    rig.host->publishValidationMarkers();
    // The static overlap and the summary go too, not only the analysis markers, so the set equals
    // a default one.
    EXPECT_EQ(rig.timelineSet, ValidationMarkerSet {});
    EXPECT_EQ(rig.previewResult, vorlane::AnalysisOverlayData {});
    rig.state.currentNoteListSignature = "notes-a";
    rig.host->publishValidationMarkers();
    EXPECT_EQ(rig.previewResult, rig.overlayOfResult(2)) << "shown again after the empty overlay: a new revision";
}

TEST(ValidationMarkers, IgnoredPromptsHideTimelineMarkersButNotThePreviewResult)
{
    QTemporaryDir dir;
    ValidationRig rig;
    // Only the path matters: the preferences belong to the chart's folder, and no chart file is
    // created.
    rig.runtime.chartFilePath = dir.filePath(QStringLiteral("maidata.txt"));
    writeChartFolderPreferences(
        rig.runtime.chartFilePath, QJsonObject { { QStringLiteral("ignore_muri_issue_prompts"), true } });
    rig.state.result = { { rig.marker(1.0, QStringLiteral("x")) }, QStringLiteral("1") };
    // Equal signatures mark the result as current; otherwise the markers would be dropped before
    // the preference mattered.
    rig.state.resultSignature = rig.state.currentNoteListSignature = "n";

    // In render mode 0 this flag is what lets the overlay through to the preview.
    rig.runtime.showJudgeMarkers = true;
    rig.host->applyMuriOptions();
    EXPECT_EQ(rig.timelineSet.markers.size(), 1);
    // Loading the preference also publishes again, as the timeline set is emptied without another
    // call. The preview keeps revision 1 because its findings have not changed.
    rig.host->loadMuriPromptPreference();
    EXPECT_TRUE(rig.state.ignorePrompts);
    EXPECT_TRUE(rig.timelineSet.markers.isEmpty());
    EXPECT_EQ(rig.previewResult, rig.overlayOfResult(1));

    // Render mode 0 without judge markers or touch trail: the preview gets nothing.
    rig.runtime.showJudgeMarkers = false;
    rig.host->applyMuriOptions();
    EXPECT_EQ(rig.previewResult, vorlane::AnalysisOverlayData {});
}

TEST(ValidationOptions, ValuesAreClampedAndOnlyChangesAreSaved)
{
    ValidationRig rig;
    // The range is 0 to 60, and the clamped value is what gets stored. Two saves for two calls
    // also need a default radius other than 60.
    rig.host->setMuriHandRadiusPx(61);
    EXPECT_EQ(rig.runtime.overlay.handRadiusPx, 60);
    rig.host->setMuriHandRadiusPx(-1);
    EXPECT_EQ(rig.runtime.overlay.handRadiusPx, 0);
    EXPECT_EQ(rig.saves, 2);
    rig.host->setMuriHandRadiusPx(0);
    EXPECT_EQ(rig.saves, 2);
    // The range is 150 to 250, so 100 and 300 both end on a limit. Each call changes the stored
    // value, which brings the saves from 2 to 4.
    rig.host->setMuriTapOnSlideThresholdMs(100);
    EXPECT_EQ(rig.runtime.overlay.tapOnSlideThresholdMs, 150);
    rig.host->setMuriTapOnSlideThresholdMs(300);
    EXPECT_EQ(rig.runtime.overlay.tapOnSlideThresholdMs, 250);
    EXPECT_EQ(rig.saves, 4);

    // Taken as a base, so the checks hold whether or not the setters above rebuilt the timeline.
    const int rebuilds = rig.timelineRebuilds;
    rig.host->setMuriCheckMode(rig.runtime.overlay.muriRenderMode, false);
    EXPECT_EQ(rig.saves, 4);
    EXPECT_EQ(rig.timelineRebuilds, rebuilds);
    // One call can change both settings, yet it costs a single save and a single timeline rebuild.
    rig.host->setMuriCheckMode(2, true);
    EXPECT_EQ(rig.runtime.overlay.muriRenderMode, 2);
    EXPECT_EQ(rig.saves, 5);
    EXPECT_EQ(rig.timelineRebuilds, rebuilds + 1);
}

TEST(ValidationOptions, PendingWorkWaitsForTheClockToStop)
{
    ValidationRig rig;
    rig.state.optionsPending = rig.state.messagesPending = true;
    rig.clock.playing = true;
    // During playback a flush must leave both flags set, or the work would be lost and not just
    // delayed.
    rig.host->flushPendingValidation();
    EXPECT_TRUE(rig.state.optionsPending);
    EXPECT_TRUE(rig.state.messagesPending);
    EXPECT_FALSE(rig.previewResult.has_value());
    rig.clock.playing = false;
    rig.host->flushPendingValidation();
    EXPECT_FALSE(rig.state.optionsPending);
    EXPECT_FALSE(rig.state.messagesPending);
    // The flush publishes on its own: the preview was called even though the rig holds no
    // findings.
    EXPECT_TRUE(rig.previewResult.has_value());
}

} // namespace
