/*
 * Runs the syntax validation of a chart text, and turns a parse result into notes on a shifted
 * clock with a byte signature of them. The signature is written after the shift, so it reflects
 * the offset as well as the chart. Both entry points check for cancellation as they go, and a
 * cancelled run leaves by exception without a result.
 */
#include "app/services/analysis/ChartAnalysisSeam.h"

#include "core/chart/parser/SimaiParser.h"
#include "task/CancellationScope.h"

#include <cmath>

namespace vorlane::analysis {

PlayabilityOutcome runPlayabilityAnalysis(const PlayabilityInput& input, const ReportCallback& onReport)
{
    task::throwIfCancelled();
    PlayabilityOutcome outcome;
    outcome.report = SimaiParser::buildValidationReport(input.chartText, input.locale, input.timing);
    // A run cancelled during validation stops here, before its report reaches the callback.
    task::throwIfCancelled();
    if (onReport)
        onReport(outcome.report);
    // The playability analysis is not part of the program yet: its result, the
    // static pairs and the issue rows stay empty.
    return outcome;
}

namespace {

// An infinite or NaN value stays as it is, and a non-finite offset moves nothing.
void shift(double& value, double offset)
{
    if (std::isfinite(value) && std::isfinite(offset))
        value += offset;
}

// Shifting -1 by 2 would give 1, which reads as a real time; 0 counts as a time and does move.
void shiftOptional(double& value, double offset)
{
    if (value >= 0.0) // -1 stands for "no value"
        shift(value, offset);
}

void appendNumber(QByteArray& out, double value)
{
    // Six fixed decimals: 1.5 becomes 1.500000, and times that round to the same microsecond look
    // equal in the signature.
    out += QByteArray::number(value, 'f', 6);
}

void appendInt(QByteArray& out, qint64 value)
{
    out += QByteArray::number(value);
}

// Fields are told apart by position alone, so reordering or adding one changes the signature of
// every note.
void appendSignatureLine(QByteArray& out, const TimelineNoteMarker& note)
{
    const char sep = '|';
    for (qint32 v : { note.sourceLine, note.sourceColumn, note.startPosition, note.endPosition }) {
        appendInt(out, v);
        out += sep;
    }
    for (double v : { note.time, note.endTime, note.slideStartTime }) {
        appendNumber(out, v);
        out += sep;
    }
    out += note.kind.toUtf8();
    out += sep;
    out += note.shapeKey.toUtf8();
    out += sep;
    appendInt(out, note.segmentShapeKeys.size());
    out += sep;
    for (const QString& key : note.segmentShapeKeys) {
        out += key.toUtf8();
        out += ',';
    }
    out += sep;
    for (const QList<double>* list : { &note.segmentStartTimes, &note.segmentDurations }) {
        appendInt(out, list->size());
        out += sep;
        for (double v : *list) {
            appendNumber(out, v);
            out += ',';
        }
        out += sep;
    }
    appendInt(out, note.groupId);
    out += sep;
    for (bool flag : { note.tapStar, note.tapStarSpin, note.each, note.isBreak, note.isEx, note.firework, note.mine,
             note.breakHead, note.breakBody, note.exHead, note.headEach, note.tapHead, note.slideEach,
             note.sharedStarHead, note.nearSlidePath, note.holdEndAtSlideStart, note.atSlideStart, note.endAtSlideStart,
             note.startAtSlideEnd, note.hasStarHead, note.headlessNoFade, note.mineBody, note.mineHead }) {
        out += flag ? '1' : '0';
        out += sep;
    }
    out += note.touchArea.toUtf8();
    out += '\n';
}

} // namespace

TimelineNotes timelineNotesFor(const SimaiParseResult& parseResult, double offsetSeconds)
{
    TimelineNotes result;
    result.notes = parseResult.notes; // shared until the first shifted write
    // With a zero offset the loop is skipped, since iterating the mutable list would already copy
    // it.
    if (offsetSeconds != 0.0) {
        for (TimelineNoteMarker& note : result.notes) {
            task::pollCancellation();
            shift(note.time, offsetSeconds);
            shiftOptional(note.endTime, offsetSeconds);
            shiftOptional(note.slideStartTime, offsetSeconds);
            shiftOptional(note.headTime, offsetSeconds);
            // Segment durations are lengths, so the offset leaves them alone.
            for (double& start : note.segmentStartTimes)
                shift(start, offsetSeconds);
        }
    }
    result.signature.reserve(result.notes.size() * 128);
    // The const view keeps a still shared list from being copied just for reading.
    for (const TimelineNoteMarker& note : std::as_const(result.notes)) {
        task::pollCancellation();
        appendSignatureLine(result.signature, note);
    }
    return result;
}

} // namespace vorlane::analysis
