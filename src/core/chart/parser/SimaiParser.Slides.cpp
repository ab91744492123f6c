#include "core/chart/parser/SimaiParser.h"

#include "common/TextExcerpt.h"
#include "core/chart/parser/NoteTokenChecks.h"
#include "core/chart/parser/SlideGeometryCatalogue.h"
#include "core/chart/parser/SlideTokens.h"
#include "core/chart/parser/document/SimaiMessageCatalogue.h"
#include "task/CancellationScope.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <algorithm>

using namespace Qt::StringLiterals;
using vorlane::task::pollCancellation;
namespace messages = vorlane::simai::messages;
namespace simai = vorlane::simai;

namespace {

constexpr double kMinimumSegmentSeconds = 0.001;
// Every segment of a slide carries its own geometry (samples, arrows, track
// checkpoints); real slides have a handful, and a chain of hundreds of
// thousands would take gigabytes.
constexpr qsizetype kSlideSegmentLimit = 256;

// The geometry of a chain: one entry per per-segment list from each
// segment's template (an empty one where the template has none), so that
// element j of every list stays with segment j.
TimelineSlideShape chainShape(const simai::SlideSegmentEntry* const* segments, qsizetype count)
{
    TimelineSlideShape shape;
    shape.shapeKey = segments[0]->key;
    shape.segmentShapeKeys.reserve(count);
    shape.segmentPadEnterTimes.reserve(count);
    shape.segmentCriticalProportions.reserve(count);
    shape.segmentSamplePoints.reserve(count);
    shape.segmentSampleAngles.reserve(count);
    shape.segmentArrowPoints.reserve(count);
    shape.segmentArrowRotations.reserve(count);
    shape.segmentTrackThresholds.reserve(count);
    shape.segmentTrackCheckpoints.reserve(count);
    shape.segmentTrackCutIndices.reserve(count);
    double arrows = 0.0;
    double areas = 0.0;
    bool anyAreas = false;
    for (qsizetype i = 0; i < count; ++i) {
        const TimelineSlidePath& from = segments[i]->geometry->slide();
        arrows += segments[i]->arrows;
        if (segments[i]->judgeAreas >= 0) {
            anyAreas = true;
            areas += segments[i]->judgeAreas;
        }
        shape.segmentShapeKeys.append(segments[i]->key);
        shape.segmentPadEnterTimes.append(from.segmentPadEnterTimes().value(0));
        shape.segmentCriticalProportions.append(from.segmentCriticalProportions().value(0, 1.0));
        shape.segmentSamplePoints.append(from.segmentSamplePoints().value(0));
        shape.segmentSampleAngles.append(from.segmentSampleAngles().value(0));
        shape.segmentArrowPoints.append(from.segmentArrowPoints().value(0));
        shape.segmentArrowRotations.append(from.segmentArrowRotations().value(0));
        shape.segmentTrackThresholds.append(from.segmentTrackThresholds().value(0));
        shape.segmentTrackCheckpoints.append(from.segmentTrackCheckpoints().value(0));
        shape.segmentTrackCutIndices.append(from.segmentTrackCutIndices().value(0));
    }
    shape.arrowCount = arrows;
    shape.judgeAreaCount = anyAreas ? areas : arrows;
    return shape;
}

// The geometry of a chain of two or more segments depends only on its
// segments' catalogue entries. It is kept by that sequence for the process,
// so a chain met again (later in the chart, or in the next parse: the editor
// parses the chart again on every edit) shares it instead of building it.
class ChainGeometryCache {
public:
    // The geometry for the entries (each with a template), built on first use.
    SharedRecordBlock<TimelineSlideShape> shape(const simai::SlideSegmentEntry* const* segments, qsizetype count)
    {
        const QByteArray key = QByteArray::fromRawData(
            reinterpret_cast<const char*>(segments), count * qsizetype(sizeof(*segments)));
        {
            const QMutexLocker lock(&m_mutex);
            const auto found = m_chains.constFind(key);
            if (found != m_chains.cend())
                return found.value();
        }
        SharedRecordBlock<TimelineSlideShape> built;
        built.edit() = chainShape(segments, count);
        const QMutexLocker lock(&m_mutex);
        // Bounds for charts of endless distinct or long chains (a few MB at
        // most); chains past them are built for each note.
        if (m_chains.size() < kChainLimit && m_segments + count <= kSegmentLimit && !m_chains.contains(key)) {
            m_chains.insert(QByteArray(key.constData(), key.size()), built);
            m_segments += count;
        }
        return built;
    }

private:
    static constexpr qsizetype kChainLimit = 4096;
    static constexpr qsizetype kSegmentLimit = 16384;
    QMutex m_mutex;
    qsizetype m_segments = 0;
    QHash<QByteArray, SharedRecordBlock<TimelineSlideShape>> m_chains;
};

ChainGeometryCache& chainGeometryCache()
{
    static ChainGeometryCache cache;
    return cache;
}

bool isForbiddenInBody(QChar c)
{
    switch (c.unicode()) {
    case u'x':
    case u'X':
    case u'h':
    case u'H':
    case u'@':
    case u'!':
    case u'$':
    case u'?':
        return true;
    default:
        return false;
    }
}

} // namespace

void SimaiParser::parseSlide(SimaiParseState& state, const QString& text, qint32 line, qint32 column,
    QList<qint32>* groupIndices, std::pair<qint32, qint32> branchColumns)
{
    if (text.isEmpty() || !simai::isButtonDigit(text.at(0)))
        return;
    const qint32 lastColumn = column + qint32(text.size()) - 1;
    const std::pair<qint32, qint32> ownColumns
        = branchColumns.first > 0 ? branchColumns : std::pair { column, lastColumn };
    const simai::SlideHeadModifiers head = simai::parseSlideHeadModifiers(text);
    if (!head.ok) {
        state.addError(line, column, simai::invalidNoteMessage(text));
        return;
    }
    const QChar headDigit = text.at(0);
    const QString body = head.count == 0 ? text : headDigit + text.sliced(1 + head.count);

    if (body.contains(u'*')) {
        const QList<QStringView> parts = QStringView(body).split(u'*');
        bool branchErrorReported = false;
        // Where the part starts in the text: the head modifiers stand before
        // the first part's rest, and each "*" before a later part.
        qint32 partColumn = column + qint32(head.count);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            pollCancellation();
            QStringView part = parts.at(i);
            const std::pair<qint32, qint32> partColumns { i == 0 ? column : partColumn,
                partColumn + qint32(part.size()) - 1 };
            partColumn += qint32(part.size()) + 1;
            if (part.isEmpty()) {
                if (state.strict && !branchErrorReported)
                    state.addError(
                        line, column, messages::emptySlideBranchPrefix() + vorlane::textExcerpt(text), lastColumn);
                branchErrorReported = true;
                continue;
            }
            QString branch;
            if (simai::isButtonDigit(part.at(0))) {
                if (i > 0) {
                    if (state.strict && !branchErrorReported)
                        state.addError(line, column, messages::invalidSlideBranchPrefix() + vorlane::textExcerpt(text),
                            lastColumn);
                    branchErrorReported = true;
                }
                branch = headDigit + head.text + part.sliced(1).toString();
            } else {
                branch = headDigit + head.text + part.toString();
            }
            parseSlide(state, branch, line, column, groupIndices, partColumns);
        }
        return;
    }

    for (qsizetype i = 1; i < body.size(); ++i) {
        pollCancellation();
        const QChar c = body.at(i);
        if (isForbiddenInBody(c)) {
            state.addError(line, column, simai::invalidNoteMessage(text));
            return;
        }
        if (c == u'M') {
            state.addError(line, column, simai::invalidNoteMessage(text), lastColumn);
            return;
        }
    }

    NoteDraft draft(state);
    TimelineNoteMarker& note = draft.note();
    const qsizetype firstBracket = body.indexOf(u'[');
    bool misplacedBreak = false;
    const bool hasBodyModifiers = body.indexOf(u'b', 1) >= 0 || body.indexOf(u'm', 1) >= 0;
    QString clean = hasBodyModifiers ? QString() : body;
    if (hasBodyModifiers) {
        clean.reserve(body.size());
        clean.append(headDigit);
        for (qsizetype i = 1; i < body.size(); ++i) {
            const QChar c = body.at(i);
            if (c == u'b') {
                note.breakBody = true;
                if (firstBracket < 0 || i != firstBracket - 1)
                    misplacedBreak = true;
            } else if (c == u'm') {
                note.mineBody = true;
            } else {
                clean.append(c);
            }
        }
    }
    if (state.strict && misplacedBreak)
        state.addWarning(line, column, messages::breakSlideModifierPositionPrefix() + vorlane::textExcerpt(text));
    if (state.strict) {
        if (!simai::isValidSlideChain(clean))
            state.addError(line, column, messages::invalidSlideChainPrefix() + vorlane::textExcerpt(text), lastColumn);
        const int placement = simai::slideDurationPlacement(clean);
        if (placement == 2)
            state.addError(
                line, column, messages::slideDurationPlacementPrefix() + vorlane::textExcerpt(text), lastColumn);
        else if (placement == 1)
            state.addWarning(
                line, column, messages::slideDurationPlacementPrefix() + vorlane::textExcerpt(text), lastColumn);
    }

    note.kind = clean.contains(u'w') || clean.contains(u'W') ? NoteKindCode::Wifi : NoteKindCode::Slide;
    note.time = state.cursorTime;
    note.headTime = state.cursorTime;
    note.sourceLine = line;
    note.sourceColumn = std::max(column, 1);
    note.startPosition = headDigit.unicode() - u'0';
    note.endPosition = note.startPosition;
    TimelineSlidePath& path = note.editSlide();
    path.slideText = simai::slideShapeText(clean);
    state.slideValues.share(path.slideText);
    note.breakHead = head.breakHead;
    note.exHead = head.exHead;
    note.mineHead = head.mineHead;
    note.tapHead = head.tapHead;
    note.hasStarHead = head.headMode == 0;
    note.headlessNoFade = head.headMode == 2;
    note.isBreak = note.breakHead || note.breakBody;
    note.isEx = false;

    if (note.kind == NoteKindCode::Slide) {
        simai::SlideChain chain = simai::parseSlideChain(clean, state.bpm);
        if (chain.ok && chain.entries.size() > kSlideSegmentLimit) {
            state.addError(line, column, messages::slideSegmentLimitPrefix() + vorlane::textExcerpt(text), lastColumn);
            return;
        }
        if (chain.ok) {
            // Each segment's catalogue entry was found while reading the chain;
            // a "^" key is recorded as the "<" or ">" key of the same path,
            // whose entry's key it is.
            const qsizetype count = chain.entries.size();
            QVarLengthArray<const simai::SlideSegmentEntry*, 8> segments;
            for (const simai::SlideSegmentEntry* entry : chain.entries)
                segments.append(entry ? entry->canonical : nullptr);
            note.slideStartTime = note.time + std::max(chain.wait, 0.0);
            path.segmentDurations = chain.movements;
            state.slideValues.share(path.segmentDurations);
            double u = note.slideStartTime;
            path.segmentStartTimes.reserve(count);
            for (qsizetype i = 0; i < count; ++i) {
                pollCancellation();
                const simai::SlideSegmentEntry* segment = segments.at(i);
                if (!segment || !segment->geometry) {
                    const simai::SlideSegmentEntry* entry = chain.entries.at(i);
                    const QString key = !entry ? chain.unknownKeys.value(i)
                        : entry->canonical != entry ? entry->canonicalKey
                                                    : entry->key;
                    state.addError(line, column,
                        messages::invalidNotePrefix() + vorlane::textExcerpt(text) + u" unknown shape "_s + key);
                    return;
                }
                const TimelineNoteMarker& geometry = *segment->geometry;
                path.segmentStartTimes.append(u);
                note.endPosition = geometry.endPosition;
                u += std::max(chain.movements.value(i, kMinimumSegmentSeconds), kMinimumSegmentSeconds);
            }
            // One segment reads its template's shape (its key list is the one
            // key); a chain, the shape of its sequence of templates, whose key
            // is its first segment's and whose judge counts add up theirs.
            path.shapeBlock = count == 1 ? segments.first()->geometry->slide().shapeBlock
                                         : chainGeometryCache().shape(segments.data(), count);
            note.endTime = u;
            state.keepLongSlide(note, line, column, ownColumns, text);
            draft.commit(groupIndices);
            return;
        }
    }

    note.endPosition = simai::lastButtonDigit(clean, note.startPosition);
    QStringView durationText;
    const qsizetype open = clean.indexOf(u'[');
    const qsizetype close = open >= 0 ? clean.indexOf(u']', open + 1) : -1;
    if (close > open)
        durationText = QStringView(clean).sliced(open + 1, close - open - 1);
    const simai::SlideDuration duration = simai::parseSlideDuration(durationText, state.bpm);
    if (!duration.ok) {
        state.addError(line, column, messages::invalidSlideDurationPrefix() + vorlane::textExcerpt(text));
        return;
    }
    note.slideStartTime = note.time + std::max(duration.wait, 0.0);
    note.endTime = note.slideStartTime + std::max(duration.movement, 0.0);
    // The shape text of clean is already the note's slideText; the shape
    // keys come from the catalogue entry below.
    const QString& shape = path.slideText;
    const QString key = simai::canonicalSlideKey(shape.isEmpty() ? clean : shape);
    path.segmentStartTimes = { note.slideStartTime };
    path.segmentDurations = { std::max(duration.movement, kMinimumSegmentSeconds) };
    state.slideValues.share(path.segmentDurations);
    if (!simai::applySlideGeometry(key, note)) {
        state.addError(line, column, simai::invalidNoteMessage(text));
        return;
    }
    state.keepLongSlide(note, line, column, ownColumns, text);
    draft.commit(groupIndices);
}
