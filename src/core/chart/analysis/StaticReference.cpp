/*
 * Builds the reference notes that static pairs point to, and the keys and time comparisons used to
 * match notes. The cache makes a reference on first request and shares it afterwards, with
 * separate slots for a slide and for its star head. The collecting functions gather the star heads
 * without repeats and the slides whose start meets a note on the same button and whole
 * microsecond.
 */
#include "core/chart/analysis/StaticReference.h"

#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/analysis/internal/SlideStartMatch.h"
#include "task/CancellationScope.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

// Everything but the key, the kind, the label and the slide texts.
std::shared_ptr<MuriStaticReferenceNote> buildFromNote(const TimelineNoteMarker& note)
{
    auto ref = std::make_shared<MuriStaticReferenceNote>();
    ref->sourceLine = note.sourceLine;
    ref->sourceColumn = note.sourceColumn;
    ref->startPosition = note.startPosition;
    ref->endPosition = note.endPosition;
    ref->time = note.time;
    ref->endTime = note.endTime;
    ref->slideStart = note.slideStartTime;
    ref->isEx = note.isEx;
    return ref;
}

} // namespace

qint64 wholeMicroseconds(double seconds)
{
    const double micro = std::round(seconds * 1e6); // halves away from zero
    // The bounds lie just inside the range of qint64, as converting a larger double is undefined.
    // Written as a negation, the test also catches NaN, which gets a value of its own: huge
    // negative times stop one above it. An ordinary 1.2345678 gives 1234568.
    if (!(micro > -9.2e18 && micro < 9.2e18))
        return std::isnan(micro)
            ? std::numeric_limits<qint64>::min()
            : (micro > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min() + 1);
    return qint64(micro);
}

bool fuzzyTimesEqual(double a, double b)
{
    // The limit is relative, and the added second keeps it usable near zero: 0 and 1e-13 are
    // equal, while without it only an exact match with 0 would be. At 99 s the limit is about
    // 1e-10.
    const double x = a + 1.0;
    const double y = b + 1.0;
    return std::abs(x - y) * 1e12 <= std::min(std::abs(x), std::abs(y));
}

MuriStaticReferenceNotePtr makeStaticReferenceNote(const TimelineNoteMarker& note, const QString* key)
{
    std::shared_ptr<MuriStaticReferenceNote> ref = buildFromNote(note);
    ref->noteKey = key ? *key : noteIdentityKey(note);
    ref->setKind(note.kind);
    ref->setPositionLabel(staticPositionLabel(note));
    ref->slideText = note.slide().slideText;
    ref->shapeKey = note.slide().shapeKey();
    return ref;
}

MuriStaticReferenceNotePtr makeSlideHeadStarReference(const TimelineNoteMarker& slide)
{
    // Starts as a copy of the slide's data; the lines below then replace what differs for a tap on
    // the start button.
    std::shared_ptr<MuriStaticReferenceNote> ref = buildFromNote(slide);
    ref->noteKey = slideHeadStarKey(slide);
    ref->setKind(u"tap"_s);
    ref->setPositionLabel(simai::outerAreaName(slide.startPosition));
    // One column after the slide's, and at least 1, so a slide at column 4 has its head at 5 and
    // the two sort apart.
    ref->sourceColumn = std::max<qint32>(1, slide.sourceColumn + 1);
    ref->endPosition = slide.startPosition;
    ref->endTime = -1.0;
    ref->slideStart = -1.0;
    // The head has its own EX flag, so an EX slide does not make its star head EX.
    ref->isEx = slide.exHead;
    ref->isSlideHeadStar = true;
    return ref;
}

MuriStaticReferenceCache::MuriStaticReferenceCache(qsizetype notes)
    : m_notes(std::size_t(notes), -1)
    , m_heads(std::size_t(notes), -1)
{
}

MuriStaticReferenceNotePtr MuriStaticReferenceCache::noteAt(
    const QList<TimelineNoteMarker>& notes, qsizetype index, const QList<QString>* keys)
{
    // Holds the place in m_made, or -1 before the first request. Later calls return the same
    // reference whatever keys they pass, so a cache serves one list with one set of keys.
    qint32& slot = m_notes[std::size_t(index)];
    if (slot < 0) {
        // Taken before the push, so the size is the index the new entry will get. The push may
        // move m_made but not the slot, which lives in m_notes.
        slot = qint32(m_made.size());
        m_made.push_back(makeStaticReferenceNote(notes.at(index), keys ? &keys->at(index) : nullptr));
    }
    return m_made[std::size_t(slot)];
}

MuriStaticReferenceNotePtr MuriStaticReferenceCache::headAt(const QList<TimelineNoteMarker>& notes, qsizetype index)
{
    qint32& slot = m_heads[std::size_t(index)];
    if (slot < 0) {
        slot = qint32(m_made.size());
        m_made.push_back(makeSlideHeadStarReference(notes.at(index)));
    }
    return m_made[std::size_t(slot)];
}

QString staticPositionLabel(const TimelineNoteMarker& note)
{
    // A touch whose text equals an outer area's name gets the same label as a tap there, because
    // labels are compared as text.
    if (note.kind == u"touch"_s || note.kind == u"touch_hold"_s)
        return note.touchArea.text().trimmed().toUpper();
    if (note.kind == u"tap"_s || note.kind == u"hold"_s)
        return simai::outerAreaName(note.startPosition);
    return {};
}

bool hasValidSlideStart(const TimelineNoteMarker& note)
{
    // The start must lie between the note's time and its end, with a nanosecond of slack. A NaN in
    // any of the three fails.
    return isSlideOrWifi(note) && note.time <= note.slideStartTime + 1e-9 && note.slideStartTime <= note.endTime + 1e-9;
}

QString starHeadDedupKey(const TimelineNoteMarker& slide)
{
    return headStarNoteKey(slide);
}

QList<MuriStarHead> collectStarHeads(const QList<TimelineNoteMarker>& notes)
{
    // Notes with equal dedup keys agree in their line, button and kind of
    // head, so only notes sharing those need their keys built and compared;
    // of equal keys the first note counts.
    struct Candidate {
        qint64 line;
        qint64 position;
        bool shared;
        qsizetype index;
        bool operator<(const Candidate& o) const
        {
            // The index comes last, so within a group the earliest note is met first and is the
            // one kept.
            return std::tie(line, position, shared, index) < std::tie(o.line, o.position, o.shared, o.index);
        }
    };
    std::vector<Candidate> candidates;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        if (!isSlideOrWifi(note) || !note.hasStarHead || note.startPosition < 1 || note.startPosition > 8)
            continue;
        candidates.push_back({ note.sourceLine, note.startPosition, note.sharedStarHead, i });
    }
    std::vector<bool> repeated(std::size_t(notes.size()), false);
    // Sorting a copy leaves candidates in list order, which the result below follows.
    std::vector<Candidate> sorted = candidates;
    std::sort(sorted.begin(), sorted.end());
    QSet<QString> keptKeys;
    for (std::size_t g = 0; g < sorted.size();) {
        task::pollCancellation();
        std::size_t end = g + 1;
        while (end < sorted.size() && sorted[end].line == sorted[g].line && sorted[end].position == sorted[g].position
            && sorted[end].shared == sorted[g].shared)
            ++end;
        // A note alone in its group cannot repeat another, so its key is never built. In a group
        // of notes 5, 9 and 12 where 5 and 12 have equal keys, only 12 is marked.
        if (end - g >= 2) {
            keptKeys.clear();
            for (std::size_t k = g; k < end; ++k) {
                QString key = starHeadDedupKey(notes.at(sorted[k].index));
                if (keptKeys.contains(key))
                    repeated[std::size_t(sorted[k].index)] = true;
                else
                    keptKeys.insert(std::move(key));
            }
        }
        g = end;
    }
    QList<MuriStarHead> heads;
    heads.reserve(qsizetype(candidates.size()));
    for (const Candidate& c : candidates) {
        if (!repeated[std::size_t(c.index)])
            heads.append({ notes.at(c.index).time, qint32(c.index), qint32(c.position) });
    }
    return heads;
}

QString positionTimeKey(int position, double seconds)
{
    // Button 3 at 1.5 s gives "3|1500000".
    return u"%1|%2"_s.arg(position).arg(wholeMicroseconds(seconds));
}

QSet<QString> collectMatchedSlideStarts(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys)
{
    // By (position, whole microseconds): the numbers positionTimeKey writes.
    // Keys are made only for the slides that match.
    QSet<QString> matched;
    // The first callback keys a slide by its start button and the moment its star sets off, the
    // second a note by its button and own time. A slide start on button 3 at 2.0 and a note there
    // both give (3, 2000000).
    internal::forEachFlaggedSlideStart(
        notes,
        [](const TimelineNoteMarker& note) -> std::optional<internal::ButtonTimeKey> {
            if (!hasValidSlideStart(note))
                return std::nullopt;
            return internal::ButtonTimeKey(note.startPosition, wholeMicroseconds(note.slideStartTime));
        },
        [](const TimelineNoteMarker& note) -> std::optional<internal::ButtonTimeKey> {
            return internal::ButtonTimeKey(note.startPosition, wholeMicroseconds(note.time));
        },
        [&](qsizetype i) { matched.insert(noteIdentityKeyAt(notes, keys, i)); });
    return matched;
}

} // namespace vorlane::muri
