/*
 * Turns one set of command-line options into a rendered video, or into an error text with a
 * detail. The chart is loaded into the session first, because the difficulty switch, the notes,
 * the track and the skin are then all asked of that session. Settings come from two sides: the
 * session supplies the review options, audio and timing, the command line the look, size and
 * range. Names, folders, track and duration are checked before the task reaches the exporter, so
 * those problems cost no rendering time. The session is left on the loaded chart, whatever the
 * outcome.
 */
#include "app/runtime/export/CliExport.h"

#include "app/entry/CliVideoExportOptions.h"
#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/export/ChartTextFiles.h"
#include "app/runtime/export/ExportOutputNaming.h"
#include "app/runtime/export/ExportSnapshotFill.h"
#include "app/runtime/export/ExportTexts.h"
#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/export/VideoExportHost.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/services/ApplicationServices.h"
#include "app/services/workspace/ChartFileReading.h"
#include "core/chart/parser/document/DifficultyNames.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "export/video_export/ExportFolderCheck.h"
#include "export/video_export/ExportLimits.h"
#include "export/video_export/ExportOutputStaging.h"
#include "export/video_export/VideoExportController.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

// Digits are settled before names are tried: "5" gives 5, while "9" gives 0 at once and is never
// compared with a name. A number too large for an int does not parse, so it goes through the names
// and ends at 0 as well.
int cliDifficultyFromToken(const QString& token)
{
    const QString text = token.trimmed().toUpper();
    if (text.isEmpty())
        return 0;
    bool isNumber = false;
    const int number = text.toInt(&isNumber, 10);
    if (isNumber)
        return simai::isValidDifficultyIndex(number) ? number : 0;
    for (int index = 1; index <= 7; ++index) {
        if (text.compare(simai::difficultyShortName(index), Qt::CaseInsensitive) == 0
            || text.compare(simai::difficultyDisplayName(index), Qt::CaseInsensitive) == 0)
            return index;
    }
    return 0;
}

namespace {

// Borrows the caller's three text pointers, each of which may be null. Both fail methods return
// false, so a failing step can report and leave in one return statement.
struct CliOutcome {
    QString* outputPath;
    QString* error;
    QString* detail;

    // Takes a message id and translates it here; failWith is for text that is already worded, such
    // as a reason put together elsewhere.
    bool fail(const char* messageId, const QString& context = {}) const { return failWith(qtTrId(messageId), context); }
    bool failWith(const QString& text, const QString& context) const
    {
        if (error)
            *error = text;
        if (detail)
            *detail = context;
        return false;
    }
};

// "<folder>: <the system's reason>".
QString folderReasonText(const QString& folder, int systemError)
{
    return u"%1: %2"_s.arg(QDir::toNativeSeparators(folder), video_export::systemErrorText(systemError));
}

// Keeps the order of the given indexes and gives an empty text for an empty list.
QString shortNameList(const QList<int>& indexes)
{
    QStringList names;
    for (const int index : indexes)
        names.append(simai::difficultyShortName(index));
    return names.join(u',');
}

} // namespace

// When set, this function renders in place of VideoExportController::exportFullPreview; an empty
// one brings the controller back.
void VideoExportHost::setFullPreviewExport(FullPreviewExport run)
{
    m_fullPreviewExport = std::move(run);
}

// Works in a fixed order: options, chart file, session, difficulty, notes, output, track, range,
// task, render. True means the exporter reported success. On failure the output path stays empty
// and the error and detail say what stopped the run, as far as the caller passed pointers for
// them.
bool VideoExportHost::runCliExport(
    const app::entry::CliVideoExportOptions& options, QString* outputPath, QString* error, QString* detail)
{
    const CliOutcome outcome { outputPath, error, detail };
    // Cleared before the first check, so a text left from an earlier run cannot be taken for this
    // one's result.
    for (QString* text : { outputPath, error, detail }) {
        if (text)
            text->clear();
    }
    if (options.width < 1 || options.height < 1 || options.fps < 1)
        return outcome.fail("cli.export.size_invalid");
    // Square sizes pass and upright ones do not: 1080x1080 goes on, 720x1280 is refused.
    if (options.width < options.height)
        return outcome.fail("cli.export.size_aspect");

    const QString chartFile = findChartFileInFolder(options.chartPath);
    if (chartFile.isEmpty())
        return outcome.fail("cli.export.chart_path_invalid", options.chartPath);
    bool systemEncoding = false;
    ChartFileRead read;
    const QString chartText = readChartTextFile(chartFile, &systemEncoding, &read);
    // Tests for null, not for empty: an empty chart file reads as an empty text and goes on to the
    // difficulty checks, which then decide.
    if (chartText.isNull()) {
        // What the editor refuses to open is refused in its words.
        const bool editorRefuses = read.failure == ChartReadFailure::TooLarge
            || read.failure == ChartReadFailure::NotRegular || read.failure == ChartReadFailure::Binary;
        if (!editorRefuses)
            return outcome.fail("cli.export.chart_read_failed", chartFile);
        return outcome.failWith(
            chartReadFailureReason(read.failure, read.size, read.systemError, read.invalidByteOffset).toString(),
            chartFile);
    }

    ChartWorkspace& workspace = m_session.services().workspace;
    // The path is set before the document is loaded and synced. A failure further down does not
    // undo this, so the session stays on this chart.
    m_session.setCurrentFilePath(chartFile, false);
    workspace.loadDocument(chartText, chartFile, 0, ChartDocumentOrigin::LocalFile);
    m_session.syncLoadedDocument();
    m_session.refreshTrackDefault();

    const int difficultyId = cliDifficultyFromToken(options.difficulty);
    // Zero stands for a token that names no difficulty. A valid one the chart lacks is reported
    // separately below, together with those the chart has.
    if (difficultyId == 0)
        return outcome.fail("cli.export.difficulty_invalid", qtTrId("cli.export.difficulty_values"));
    const simai::SimaiDocument& document = workspace.document();
    const QString shortName = simai::difficultyShortName(difficultyId);
    if (!document.difficulty(difficultyId)) {
        return outcome.fail("cli.export.difficulty_missing",
            u"requested=%1 available=%2"_s.arg(shortName, shortNameList(document.difficultyIndexes())));
    }
    // The refresh below takes no difficulty, so the session has to be on the requested one before
    // it runs.
    if (!m_session.switchDifficulty(difficultyId))
        return outcome.fail("cli.export.difficulty_switch_failed");

    m_session.refreshTimelineFromChart();
    if (!hasCurrentAnalysedChart(difficultyId))
        prepareTimelineNotes(difficultyId);
    // Read from the context whether the notes were current already or have just been prepared.
    // This is a list of its own, so later changes to the context do not reach the task.
    const QList<TimelineNoteMarker> notes = m_context.exportTimeline.notes;

    const QString skinDirectory = m_session.previewSkinDirectory();
    if (skinDirectory.trimmed().isEmpty())
        return outcome.fail("cli.export.skin_directory_empty");

    // A colon cannot stand in a Windows file name, hence the underscore in the short name. A plain
    // title "Song" with "MAS" gives "Song_MAS.mp4".
    const QString defaultName = u"%1_%2.mp4"_s.arg(
        sanitizeFileNamePart(document.title, u"out"_s), QString(shortName).replace(u':', u'_'));
    const QString chartFolder = QFileInfo(chartFile).absolutePath();
    const QString output = resolveExportOutputPath(options.output, chartFolder, defaultName, video_export::OutputMp4);
    // Checked before the folder is created, so a refused name leaves no new folder behind.
    if (const QString overlong = video_export::firstOverlongOutputName(output, video_export::OutputMp4);
        !overlong.isEmpty())
        return outcome.fail("cli.export.output_name_too_long", video_export::overlongOutputNameDetail(overlong));
    const QString outputFolder = QFileInfo(output).absolutePath();
    // mkpath also creates missing parents. If no system reason can be found for a failure, the
    // detail is the bare folder.
    if (!outputFolder.isEmpty() && !QFileInfo::exists(outputFolder) && !QDir().mkpath(outputFolder)) {
        const int reason = video_export::folderWriteError(outputFolder);
        return outcome.fail(
            "cli.export.output_directory_failed", reason ? folderReasonText(outputFolder, reason) : outputFolder);
    }
    // Nothing is rendered for an output or a working folder that takes no file.
    if (const video_export::ExportFolderProblem problem = video_export::findUnwritableExportFolder(outputFolder)) {
        return outcome.fail(problem.kind == video_export::ExportFolderProblem::OutputFolder
                ? "cli.export.output_directory_unwritable"
                : "cli.export.temp_directory_unwritable",
            folderReasonText(problem.folder, problem.systemError));
    }

    // A track that is there but cannot be read would give a silent video; no track at all exports one on purpose.
    const QString trackPath = m_session.resolvedTrackPath();
    // The problem's text is complete already, so it goes through failWith; the detail is the path
    // of the track concerned.
    if (const ChartTrackProblem problem = findChartTrackProblem(chartFolder, trackPath))
        return outcome.failWith(chartTrackProblemText(problem).toString(), QDir::toNativeSeparators(problem.path));

    // Must run before the next line, which reads the track duration from the context.
    ensureTrackDuration();
    const double total = exportDurationFor(exportChartEndSeconds(notes), m_context.trackDurationSeconds);
    const double start = std::max(options.startSeconds, 0.0);
    // A duration from the options wins; otherwise the rest of the chart is taken. With a total of
    // 120 and a start of 30 that is 90 seconds; a start of 130 leaves 0 and fails below.
    const double duration = options.durationSeconds > 0.0 ? options.durationSeconds : std::max(total - start, 0.0);
    // Written as a negation so that a NaN duration is refused too.
    if (!(duration > 0.0)) {
        return outcome.fail("cli.export.duration_invalid",
            u"start=%1 total=%2"_s.arg(readableSeconds(start), readableSeconds(total)));
    }
    if (!video_export::isExportSecondsInRange(duration)) {
        return outcome.failWith(qtTrId("cli.export.duration_too_long").arg(video_export::kMaxExportSeconds),
            u"start=%1 total=%2"_s.arg(readableSeconds(start), readableSeconds(total)));
    }

    // The dereference relies on the check above that the document holds this difficulty.
    const simai::SimaiDifficulty& difficulty = *document.difficulty(difficultyId);
    // The session's chart-review options; the look comes from the options below.
    video_export::VideoExportTask task = taskFromPreviewSettings();
    task.outputPath = output;
    task.chartPath = m_context.chartFilePath;
    task.trackPath = trackPath;
    task.skinDirectory = skinDirectory;
    task.notes = notes;
    task.audioSettings = m_context.audioSettings;
    task.timingOffsets = m_context.timingOffsets;
    task.backgroundBrightnessOuter = options.outerBrightness;
    task.backgroundBrightnessInner = options.innerBrightness;
    task.layoutSquareScale = options.layoutSquareScale;
    task.fireworkBrightness = options.fireworkBrightness;
    task.fireworkStyle = options.fireworkStyle;
    task.smoothBrightness = options.smoothBrightness;
    task.outlineVariant = options.outlineVariant;
    task.backgroundScaleMode = options.backgroundScaleMode;
    task.tapFlowSpeed = options.tapFlowSpeed;
    task.touchFlowSpeed = options.touchFlowSpeed;
    task.tapJudgeTextDistance = options.tapJudgeTextDistance;
    task.judgeEffectStyle = options.judgeEffectStyle;
    task.centerDisplayMode = options.centerDisplayMode;
    task.skinWaitMs = options.skinWaitMs;
    task.outlineImagePath = m_session.customOutlineImagePath();
    // Fixed for command-line exports, whatever the session's appearance setting says.
    task.slideEarlierSecondAndTextOnTop = true;
    task.startSeconds = start;
    task.durationSeconds = duration;
    task.outputWidth = options.width;
    task.outputHeight = options.height;
    task.fps = options.fps;
    // Only the start decides this, with a microsecond of tolerance. It has to be set before the
    // intro is built, which takes it as an argument.
    task.fullRangeExport = start <= 1e-6;
    task.showTimestamp = options.showTimestamp;
    task.showObjectStatsHud = options.showObjectStats;
    task.showChartInfoHud = options.showChartInfo;
    task.previewLimitSeconds = options.previewSeconds;
    task.intro
        = introTrackInfoWithJacket(document, difficultyId, chartFile, options.intro, task.fullRangeExport, &notes);
    // The shadow and the preview fields follow the assignment of the whole intro, which would
    // overwrite them if it came later.
    task.intro.cardShadow = options.introCardShadow;
    if (options.introPvPreview) {
        task.intro.pvPreview = true;
        task.intro.pvPreviewStartSeconds = options.introPvStartSeconds;
    }
    task.chartTitle = document.title;
    task.chartArtist = document.artist;
    task.chartDesigner = document.effectiveDesigner(difficultyId);
    // The outer trim drops the trailing space when the level is blank, so "MAS" and "13" give "MAS
    // 13", and no level gives "MAS".
    task.difficultyLabel = u"%1 %2"_s.arg(shortName, difficulty.level.trimmed()).trimmed();
    task.clockCount = chartClockCount(document);
    task.bpm = chartIntroBpm(document, difficulty.chart);
    // No overlay of the session's: the video export analyses the notes of the
    // range it renders itself, and a whole analysis here would be thrown away.

    const video_export::VideoExportResult result = m_fullPreviewExport
        ? m_fullPreviewExport(task)
        : video_export::VideoExportController::exportFullPreview(task);
    if (!result.success) {
        // A full disk, an unreadable track or too long a sound are said in words, other failures as the export put
        // them.
        const LocalizedText resource = exportResourceFailureText(result.error, result.details, output);
        // An empty resource text means the failure has no wording of its own, so the exporter's
        // error is passed on unchanged.
        if (error)
            *error = resource.isEmpty() ? result.error : resource.toString();
        if (detail)
            *detail = readableExportDetails(result.details);
        return false;
    }
    // A file that took the name meanwhile moved the export on to the next free one.
    if (outputPath)
        *outputPath = result.outputPath.isEmpty() ? output : result.outputPath;
    // On success the detail carries a summary with one key=value pair per line.
    if (detail) {
        *detail = QStringList { u"chart=%1"_s.arg(chartFile), u"difficulty=%1"_s.arg(shortName),
            u"encoding=%1"_s.arg(systemEncoding ? u"system"_s : u"utf8"_s),
            u"noteCount=%1"_s.arg(notes.size()),
            u"trackPath=%1"_s.arg(task.trackPath.isEmpty() ? u"(none)"_s : task.trackPath),
            u"skinLoaded=%1"_s.arg(skinDirectory.isEmpty() ? 0 : 1) }
                      .join(u'\n');
    }
    return true;
}

} // namespace vorlane::runtime
