#include "core/chart/parser/SimaiParseState.h"

#include "common/TextExcerpt.h"
#include "core/chart/parser/document/SimaiMessageCatalogue.h"

#include <algorithm>
#include <cmath>

namespace {

SimaiParseDiagnostic makeDiagnostic(qint32 line, qint32 column, const QString& message, qint32 endColumn)
{
    SimaiParseDiagnostic diagnostic;
    diagnostic.line = std::max(line, 1);
    diagnostic.column = std::max(column, 1);
    diagnostic.endColumn = endColumn >= 0 ? std::max(diagnostic.column, endColumn) : diagnostic.column;
    diagnostic.message = message;
    return diagnostic;
}

// Real charts have at most a few hundred distinct slide texts; a chart of
// endless distinct ones would pay a lookup and an entry for each, so past this
// many distinct values a table is no longer consulted.
constexpr qsizetype kSharedValueLimit = 256;

} // namespace

void SlideValueTable::share(QString& text)
{
    if (text.isEmpty() || m_texts.size() >= kSharedValueLimit)
        return;
    const auto seen = m_texts.constFind(text);
    if (seen != m_texts.cend())
        text = *seen;
    else
        m_texts.insert(text);
}

void SlideValueTable::share(QList<double>& durations)
{
    if (durations.isEmpty() || m_durations.size() >= kSharedValueLimit)
        return;
    Durations key { durations };
    const auto seen = m_durations.constFind(key);
    if (seen != m_durations.cend())
        durations = seen->values;
    else
        m_durations.insert(std::move(key));
}

void SimaiParseState::commitNote(TimelineNoteMarker& note, QList<qint32>* groupIndices)
{
    const qint32 index = qint32(result.notes.size()) - 1;
    note.insertionIndex = index;
    note.hiSpeed = hiSpeed;
    if (groupIndices)
        groupIndices->append(index);
    result.endTime = std::max({ result.endTime, note.time, note.endTime, note.slideStartTime });
}

void SimaiParseState::addError(qint32 line, qint32 column, const QString& message, qint32 endColumn)
{
    result.ok = false;
    if (result.errors.size() < SimaiParseResult::kKeptDiagnostics)
        result.errors.append(makeDiagnostic(line, column, message, endColumn));
    else
        ++result.omittedErrors;
}

void SimaiParseState::addWarning(qint32 line, qint32 column, const QString& message, qint32 endColumn)
{
    if (result.warnings.size() < SimaiParseResult::kKeptDiagnostics)
        result.warnings.append(makeDiagnostic(line, column, message, endColumn));
    else
        ++result.omittedWarnings;
}

void SimaiParseState::keepLongSlide(
    const TimelineNoteMarker& note, qint32 line, qint32 column, std::pair<qint32, qint32> span, QStringView text)
{
    if (!strict || !(note.endTime > note.time + kSlideEndMarginSeconds))
        return;
    // Each branch of a token is kept, but a branch written out again in it
    // would only repeat the finding.
    if (longSlideToken != std::pair { line, column }) {
        longSlideToken = { line, column };
        longSlideBranches.clear();
    }
    const QString branch = text.toString();
    if (longSlideBranches.contains(branch))
        return;
    longSlideBranches.insert(branch);
    longSlides.append({ note.endTime, line, span.first, span.second, vorlane::textExcerpt(text) });
}

void SimaiParseState::warnSlidesEndingFarPast()
{
    if (longSlides.isEmpty())
        return;
    // The result's endTime takes in the notes' ends: the chart's end is its last
    // beat or the latest note start (the notes are sorted), whichever is later.
    double chartEnd = result.beatMarks.isEmpty() ? 0.0 : result.beatMarks.last().time;
    if (!result.notes.isEmpty())
        chartEnd = std::max(chartEnd, result.notes.last().time);
    const double limit = chartEnd + kSlideEndMarginSeconds;
    for (const LongSlideEnd& slide : std::as_const(longSlides))
        if (slide.endTime > limit)
            addWarning(slide.line, slide.column,
                vorlane::simai::messages::slideEndsFarPastChartEndPrefix() + slide.excerpt, slide.endColumn);
    longSlides.clear();
    longSlideBranches.clear();
}

void SimaiParseState::appendBarTime(double t)
{
    if (!result.barTimes.isEmpty() && std::abs(result.barTimes.last() - t) <= 1e-6)
        return;
    result.barTimes.append(t);
}

void SimaiParseState::flushPendingSubdivision()
{
    if (!strict || !subdivisionPending)
        return;
    addWarning(pendingLine, pendingColumn, vorlane::simai::messages::noteSubdivisionUnspecified(), pendingEndColumn);
    subdivisionPending = false;
}
