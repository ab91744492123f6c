/*
 * Merges the findings of static reference pairs and validation markers into one list without
 * repeats, and turns the survivors into finding or marker records. The merge yields light refs
 * whose index points into one of the two input lists, so a ref can be resolved only against the
 * same, unchanged lists. Static pairs are offered first and so win over a marker of the same kind
 * at the same place. A pair becomes a finding by way of a marker, which keeps the field mapping of
 * both sources in one method. The note labels built at the end feed the text of the pairs.
 */
#include "core/chart/analysis/FindingsMerge.h"

#include "common/TextExcerpt.h"
#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/NoteLabels.h"
#include "core/chart/analysis/StaticReference.h"
#include "task/CancellationScope.h"

#include <QHash>
#include <QSet>

#include <utility>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

QList<MuriFindingRef> mergeFindingRefs(const MuriAnalysisResult& result, const QList<MuriStaticReferencePair>& pairs)
{
    QList<MuriFindingRef> refs;
    refs.reserve(result.markers.size());
    QHash<qint64, int> overlapTimes;
    QSet<std::pair<qint32, qint64>> positions; // kind, (line, column)
    const auto offer = [&](const MuriFindingRef& ref) {
        if (ref.kind == Overlap) {
            // Overlaps are matched by time alone first, so two of them on different source lines
            // within one microsecond give a single row.
            const qint64 micro = wholeMicroseconds(ref.time);
            if (overlapTimes.value(micro) > 0)
                return;
            // Recorded ahead of the position test: an overlap that is then dropped for its
            // position still holds its microsecond against later ones.
            overlapTimes.insert(micro, 1);
        }
        const std::pair<qint32, qint64> position { ref.kind,
            (qint64(std::max(1, ref.line)) << 32) | quint32(std::max(1, ref.column)) };
        if (positions.contains(position))
            return;
        positions.insert(position);
        refs.append(ref);
    };
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        task::pollCancellation();
        const MuriStaticReferencePair& pair = pairs.at(i);
        // Stands in for a missing first note, so the pair is still offered, with a default note's
        // time and position.
        const MuriStaticReferenceNote empty;
        const MuriStaticReferenceNote& a = pair.noteA ? *pair.noteA : empty;
        offer({ a.time, qint32(i), a.sourceLine, a.sourceColumn, true, qint8(pair.kind), qint8(pair.likelihood) });
    }
    for (qsizetype i = 0; i < result.markers.size(); ++i) {
        task::pollCancellation();
        const runtime::ValidationMarker& marker = result.markers.at(i);
        offer({ marker.anchorTime, qint32(i), marker.line, marker.column, false, marker.kind, marker.severity });
    }
    return refs;
}

QList<MuriFinding> buildMuriFindings(const MuriAnalysisResult& result, const QList<MuriStaticReferencePair>& pairs)
{
    const QList<MuriFindingRef> refs = mergeFindingRefs(result, pairs);
    QList<MuriFinding> findings;
    findings.reserve(refs.size());
    for (const MuriFindingRef& ref : refs) {
        task::pollCancellation();
        findings.append(findingForRef(ref, result.markers, pairs));
    }
    return findings;
}

MuriFinding findingForRef(const MuriFindingRef& ref, const QList<runtime::ValidationMarker>& markers,
    const QList<MuriStaticReferencePair>& pairs)
{
    // The flag chooses the list that the index belongs to; the index has to be in range there, as
    // at() does not tolerate any other.
    return ref.fromStaticCheck ? findingFromStaticPair(pairs.at(ref.index)) : findingFromMarker(markers.at(ref.index));
}

MuriFinding findingFromMarker(const runtime::ValidationMarker& marker)
{
    MuriFinding finding;
    finding.fromStaticCheck = 0;
    finding.kind = marker.kind;
    finding.severity = marker.severity;
    finding.anchorTime = marker.anchorTime;
    finding.time = marker.time;
    finding.line = marker.line;
    finding.column = marker.column;
    finding.textCode = marker.textCode;
    finding.text = marker.text;
    finding.message = markerMessage(marker);
    return finding;
}

MuriFinding findingFromStaticPair(const MuriStaticReferencePair& pair)
{
    // findingFromMarker marks its result as not static, so the flag has to be set after the call.
    MuriFinding finding = findingFromMarker(staticPairMarker(pair));
    finding.fromStaticCheck = 1;
    return finding;
}

std::pair<MuriFindingText, MuriFindingTextCode> staticPairText(const MuriStaticReferencePair& pair)
{
    const QString labelA = pair.noteA ? staticNoteLabel(*pair.noteA) : QString();
    const QString labelB = pair.noteB ? staticNoteLabel(*pair.noteB) : QString();
    MuriFindingText text;
    const bool overlap = pair.kind == Overlap;
    // An overlap is told from its first note and the other kinds from their second, so the two
    // labels swap roles.
    text.setSubject(overlap ? labelA : labelB);
    text.setOther(overlap ? labelB : labelA);
    // The gap is held in seconds and shown without its sign: -0.0125 becomes "12.5 ms".
    text.setGap(u"%1 ms"_s.arg(std::abs(pair.gap) * 1000.0, 0, 'f', 1));
    text.likelihood = pair.likelihood;
    // A kind that matches no branch keeps NoText, though the labels and gap are filled in all the
    // same.
    MuriFindingTextCode code = NoText;
    if (pair.kind == SlideHeadTap) {
        code = pair.startMatched ? StartEarlyJudgesNote : JumpStartEarlyJudgesNote;
    } else if (pair.kind == TapOnSlide) {
        code = TrajectoryCollides;
    } else if (overlap) {
        code = SamePositionOverlap;
    }
    return { text, code };
}

runtime::ValidationMarker staticPairMarker(const MuriStaticReferencePair& pair)
{
    runtime::ValidationMarker marker;
    marker.kind = qint8(pair.kind);
    marker.severity = qint8(pair.likelihood);
    // Without a first note the marker keeps its default time, position and key; the text copes
    // with a missing note by itself.
    if (pair.noteA) {
        marker.time = pair.noteA->time;
        marker.anchorTime = pair.noteA->time;
        marker.line = pair.noteA->sourceLine;
        marker.column = pair.noteA->sourceColumn;
        marker.noteKey = pair.noteA->noteKey;
    }
    auto [text, code] = staticPairText(pair);
    marker.textCode = qint8(code);
    marker.text = std::move(text);
    return marker;
}

QList<runtime::ValidationMarker> mergedFindingMarkers(
    const QList<runtime::ValidationMarker>& markers, const QList<MuriStaticReferencePair>& pairs)
{
    // mergeFindingRefs reads only the markers of a result, so a bare result around the list is
    // enough. The ref indexes then fit the `markers` argument too.
    MuriAnalysisResult result;
    result.markers = markers;
    const QList<MuriFindingRef> refs = mergeFindingRefs(result, pairs);
    QList<runtime::ValidationMarker> out;
    out.reserve(refs.size());
    for (const MuriFindingRef& ref : refs)
        out.append(ref.fromStaticCheck ? staticPairMarker(pairs.at(ref.index)) : markers.at(ref.index));
    return out;
}

QString staticNoteLabel(const MuriStaticReferenceNote& note)
{
    // Tested ahead of the kind, so a slide's head star is labelled as a star and not as its slide.
    if (note.isSlideHeadStar) {
        QString pos = buttonNumberText(note.startPosition);
        if (!pos.isEmpty() && note.isEx)
            pos += u'x';
        return protectedLabel(note.isEx, pos.isEmpty() ? u"star"_s : u"star %1"_s.arg(pos));
    }
    const QString kind = note.kind().trimmed().toLower();
    const QString area = note.positionLabel().trimmed().toUpper();
    if (kind == u"tap"_s) {
        QString pos = buttonNumberText(note.startPosition);
        if (!pos.isEmpty() && note.isEx)
            pos += u'x';
        return protectedLabel(note.isEx, pos.isEmpty() ? u"tap"_s : u"tap %1"_s.arg(pos));
    }
    if (kind == u"hold"_s) {
        QString pos = buttonNumberText(note.startPosition);
        if (!pos.isEmpty()) {
            // The suffixes follow the button as "x", then "h": a protected hold on button 5 gives
            // "5xh". Without a button text both are left out and the bare word remains.
            if (note.isEx)
                pos += u'x';
            pos += u'h';
        }
        return protectedLabel(note.isEx, pos.isEmpty() ? u"hold"_s : u"hold %1"_s.arg(pos));
    }
    if (kind == u"touch"_s)
        return area.isEmpty() ? u"touch"_s : u"touch %1"_s.arg(area);
    if (kind == u"touch_hold"_s)
        return area.isEmpty() ? u"touch-hold"_s : u"touch-hold %1"_s.arg(area);
    if (kind == u"slide"_s || kind == u"wifi"_s) {
        // The written slide text is preferred, then the shape key, then a text made from the end
        // points, such as "1->5" for a slide or "1w5" for a wifi.
        QString t = note.slideText.trimmed();
        if (t.isEmpty())
            t = note.shapeKey.trimmed();
        if (t.isEmpty())
            t = (kind == u"slide"_s ? u"%1->%2"_s : u"%1w%2"_s).arg(note.startPosition).arg(note.endPosition);
        return (kind == u"slide"_s ? u"slide %1"_s : u"wifi %1"_s).arg(textExcerpt(t));
    }
    // Any other kind is its own label, trimmed and in lower case, so it can be empty.
    return kind;
}

} // namespace vorlane::muri
