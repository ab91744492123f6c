#include "core/chart/parser/SimaiParser.h"

#include "common/TextExcerpt.h"
#include "core/chart/parser/NoteTokenChecks.h"
#include "core/chart/parser/SlideGeometryCatalogue.h"
#include "core/chart/parser/SlideTokens.h"
#include "core/chart/parser/document/SimaiMessageCatalogue.h"
#include "core/chart/parser/internal/NoteKinds.h"
#include "task/CancellationScope.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <memory>
#include <type_traits>

using namespace Qt::StringLiterals;
using vorlane::task::pollCancellation;
namespace messages = vorlane::simai::messages;
namespace simai = vorlane::simai;

using vorlane::simai::detail::isKind;

namespace {

constexpr double kMinimumSegmentSeconds = 0.001;
// Every segment of a slide carries its own geometry (samples, arrows, track
// checkpoints); real slides have a handful, and a chain of hundreds of
// thousands would take gigabytes.
constexpr qsizetype kSlideSegmentLimit = 256;

// Appends one entry per per-segment list from a template (an empty one where
// the template has none), so element j of every list stays with segment j.
void appendSegmentGeometry(TimelineNoteMarker& note, const TimelineNoteMarker& geometry, qsizetype segments)
{
    TimelineSlidePath& path = note.editSlide();
    const TimelineSlidePath& from = geometry.slide();
    if (segments == 1 && path.segmentPadEnterTimes.isEmpty() && from.segmentSamplePoints.size() == 1) {
        // First segment of a complete template: share its lists instead of copying entries.
        simai::shareSegmentGeometry(from, path);
        return;
    }
    if (path.segmentPadEnterTimes.isEmpty()) {
        // A chain: room for every segment at once.
        path.segmentPadEnterTimes.reserve(segments);
        path.segmentCriticalProportions.reserve(segments);
        path.segmentSamplePoints.reserve(segments);
        path.segmentSampleAngles.reserve(segments);
        path.segmentArrowPoints.reserve(segments);
        path.segmentArrowRotations.reserve(segments);
        path.segmentTrackThresholds.reserve(segments);
        path.segmentTrackCheckpoints.reserve(segments);
        path.segmentTrackCutIndices.reserve(segments);
    }
    path.segmentPadEnterTimes.append(from.segmentPadEnterTimes.value(0));
    path.segmentCriticalProportions.append(from.segmentCriticalProportions.value(0, 1.0));
    path.segmentSamplePoints.append(from.segmentSamplePoints.value(0));
    path.segmentSampleAngles.append(from.segmentSampleAngles.value(0));
    path.segmentArrowPoints.append(from.segmentArrowPoints.value(0));
    path.segmentArrowRotations.append(from.segmentArrowRotations.value(0));
    path.segmentTrackThresholds.append(from.segmentTrackThresholds.value(0));
    path.segmentTrackCheckpoints.append(from.segmentTrackCheckpoints.value(0));
    path.segmentTrackCutIndices.append(from.segmentTrackCutIndices.value(0));
}

// The per-segment lists of a chain of two or more segments depend only on its
// segments' catalogue entries. They are kept by that sequence for the process,
// so a chain met again (later in the chart, or in the next parse: the editor
// parses the chart again on every edit) shares them instead of building them.
class ChainGeometryCache {
public:
    // The lists for the entries (each with a template), built on first use.
    std::shared_ptr<const TimelineSlidePath> lists(const simai::SlideSegmentEntry* const* segments, qsizetype count)
    {
        const QByteArray key = QByteArray::fromRawData(
            reinterpret_cast<const char*>(segments), count * qsizetype(sizeof(*segments)));
        {
            const QMutexLocker lock(&m_mutex);
            const auto found = m_chains.constFind(key);
            if (found != m_chains.cend())
                return found.value();
        }
        TimelineNoteMarker built;
        QList<QString> keys;
        keys.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            appendSegmentGeometry(built, *segments[i]->geometry, count);
            keys.append(segments[i]->key);
        }
        built.editSlide().segmentShapeKeys = keys;
        auto lists = std::make_shared<const TimelineSlidePath>(built.slide());
        const QMutexLocker lock(&m_mutex);
        // Bounds for charts of endless distinct or long chains (a few MB at
        // most); chains past them are built for each note.
        if (m_chains.size() < kChainLimit && m_segments + count <= kSegmentLimit && !m_chains.contains(key)) {
            m_chains.insert(QByteArray(key.constData(), key.size()), lists);
            m_segments += count;
        }
        return lists;
    }

private:
    static constexpr qsizetype kChainLimit = 4096;
    static constexpr qsizetype kSegmentLimit = 16384;
    QMutex m_mutex;
    qsizetype m_segments = 0;
    QHash<QByteArray, std::shared_ptr<const TimelineSlidePath>> m_chains;
};

ChainGeometryCache& chainGeometryCache()
{
    static ChainGeometryCache cache;
    return cache;
}

// The chain's key list and per-segment lists, shared with every chain of the
// same segments.
void shareChainGeometry(TimelineSlidePath& path, const TimelineSlidePath& chain)
{
    path.segmentShapeKeys = chain.segmentShapeKeys;
    simai::shareSegmentGeometry(chain, path);
}

// A single-segment note whose template left per-segment lists empty (every
// wifi, a slide entry without samples) gets one empty entry in each.
void padSingleSegmentGeometry(TimelineNoteMarker& note)
{
    TimelineSlidePath& path = note.editSlide();
    // The lists of one empty entry are shared by every note that needs them.
    const auto pad = [](auto& list) {
        using List = std::remove_reference_t<decltype(list)>;
        static const List single { typename List::value_type() };
        if (list.isEmpty())
            list = single;
    };
    pad(path.segmentPadEnterTimes);
    if (path.segmentCriticalProportions.isEmpty())
        path.segmentCriticalProportions.append(isKind(note.kind, u"wifi") ? path.wifiCriticalProportion : 1.0);
    pad(path.segmentSamplePoints);
    pad(path.segmentSampleAngles);
    pad(path.segmentArrowPoints);
    pad(path.segmentArrowRotations);
    pad(path.segmentTrackThresholds);
    pad(path.segmentTrackCheckpoints);
    pad(path.segmentTrackCutIndices);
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

void SimaiParser::parseSlide(
    SimaiParseState& state, const QString& text, qint32 line, qint32 column, QList<qint32>* groupIndices)
{
    if (text.isEmpty() || !simai::isButtonDigit(text.at(0)))
        return;
    const qint32 lastColumn = column + qint32(text.size()) - 1;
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
        for (qsizetype i = 0; i < parts.size(); ++i) {
            pollCancellation();
            QStringView part = parts.at(i);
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
            parseSlide(state, branch, line, column, groupIndices);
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

    note.kind = clean.contains(u'w') || clean.contains(u'W') ? u"wifi"_s : u"slide"_s;
    note.time = state.cursorTime;
    note.headTime = state.cursorTime;
    note.sourceLine = line;
    note.sourceColumn = std::max(column, 1);
    note.startPosition = headDigit.unicode() - u'0';
    note.endPosition = note.startPosition;
    TimelineSlidePath& path = note.editSlide();
    path.slideText = simai::slideShapeText(clean);
    note.breakHead = head.breakHead;
    note.exHead = head.exHead;
    note.mineHead = head.mineHead;
    note.tapHead = head.tapHead;
    note.hasStarHead = head.headMode == 0;
    note.headlessNoFade = head.headMode == 2;
    note.isBreak = note.breakHead || note.breakBody;
    note.isEx = false;

    if (isKind(note.kind, u"slide")) {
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
            double u = note.slideStartTime;
            double arrows = 0.0;
            double areas = 0.0;
            bool anyAreas = false;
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
                arrows += segment->arrows;
                if (segment->judgeAreas >= 0) {
                    anyAreas = true;
                    areas += segment->judgeAreas;
                }
            }
            path.shapeKey = segments.first()->key;
            if (count == 1) {
                // The template's key list is the one key.
                appendSegmentGeometry(note, *segments.first()->geometry, 1);
                path.segmentShapeKeys = segments.first()->geometry->slide().segmentShapeKeys;
            } else {
                shareChainGeometry(path, *chainGeometryCache().lists(segments.data(), count));
            }
            note.endTime = u;
            path.arrowCount = arrows;
            path.judgeAreaCount = anyAreas ? areas : arrows;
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
    if (!simai::applySlideGeometry(key, note)) {
        state.addError(line, column, simai::invalidNoteMessage(text));
        return;
    }
    padSingleSegmentGeometry(note);
    simai::computeSlideJudgeCounts(note);
    draft.commit(groupIndices);
}
