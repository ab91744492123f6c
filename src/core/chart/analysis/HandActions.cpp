/*
 * Turns the notes of a chart into the presses a hand has to make and groups touches that lie next
 * to each other in one comma slot. Notes are first reduced to their kind and star-head flag, then
 * made into judge actions, each entered in an index by key. The touch grouping looks its members
 * up in that index, so the actions must be complete before it runs. Groups and index refer to
 * actions by their place in the action list, and actions point at the caller's notes, so neither
 * list may be reordered while the results are in use. Long loops poll for cancellation.
 */
#include "core/chart/analysis/HandActions.h"

#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/analysis/internal/FreedAside.h"
#include "core/chart/analysis/internal/RunMerge.h"
#include "core/chart/analysis/internal/TextAppend.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <set>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

constexpr double frame = MuriJudgeAction::frameWindow;
constexpr double actionTolerance = MuriJudgeAction::tolerance;

// The codes of the action kinds.
struct ActionKindCodes {
    quint16 tap = rowNameCode(u"tap"_s);
    quint16 hold = rowNameCode(u"hold"_s);
    quint16 touch = rowNameCode(u"touch"_s);
    quint16 touchHold = rowNameCode(u"touch_hold"_s);
};

// The codes are looked up on the first call and kept; initialising a function-local static is
// thread-safe in C++.
const ActionKindCodes& actionKindCodes()
{
    static const ActionKindCodes codes;
    return codes;
}

} // namespace

// The key owns a heap copy of the text, and ownBit in the pointer's low bits records that. This
// relies on the alignment of a QString leaving those bits zero. A null text allocates nothing.
MuriKeyRef::MuriKeyRef(const QString& text)
{
    if (!text.isNull())
        m_bits = reinterpret_cast<quintptr>(new QString(text)) | ownBit;
}

quintptr MuriKeyRef::copyOf(const MuriKeyRef& other)
{
    // The temporary makes the heap copy, and exchanging its bits for 0 hands the copy to the
    // caller. Otherwise the temporary and the caller would both hold the same pointer.
    MuriKeyRef copy(other.text(-1));
    return std::exchange(copy.m_bits, 0);
}

void MuriKeyRef::deleteOwn()
{
    // The tag bits must be masked off to get back the address that new returned. m_bits itself is
    // left as it was, so the caller has to replace it or let it go. Valid only for a key that owns
    // its text.
    delete reinterpret_cast<const QString*>(m_bits & ~tagBits);
}

double MuriJudgeAction::window() const
{
    // Star heads carry the tap code, so they get the frame window as well.
    const ActionKindCodes& codes = actionKindCodes();
    return kindCode == codes.touch || kindCode == codes.touchHold ? tolerance : frameWindow;
}

qint64 MuriJudgeAction::deadlineTick() const
{
    return deadlineTickAfter(time, tolerance);
}

namespace {

// The kinds the grouping tells apart.
enum class NoteKind : quint8 { Other, Tap, Hold, Touch, TouchHold, Slide, Wifi };

template <std::size_t N>
bool isWord(const QString& text, const char16_t (&word)[N])
{
    // N counts the literal's closing zero, so the word has N - 1 characters. The length is tested
    // first, which keeps the comparison inside both texts. Case and surrounding spaces matter.
    return text.size() == qsizetype(N - 1)
        && std::char_traits<char16_t>::compare(reinterpret_cast<const char16_t*>(text.constData()), word, N - 1) == 0;
}

NoteKind noteKindOf(const QString& kind)
{
    // The length leaves at most two words to compare, which spares most of the work on a long
    // chart. A new kind has to go under the case of its own length: "touch_hold" has 10
    // characters.
    switch (kind.size()) {
    case 3:
        return isWord(kind, u"tap") ? NoteKind::Tap : NoteKind::Other;
    case 4:
        return isWord(kind, u"hold") ? NoteKind::Hold : isWord(kind, u"wifi") ? NoteKind::Wifi : NoteKind::Other;
    case 5:
        return isWord(kind, u"touch") ? NoteKind::Touch : isWord(kind, u"slide") ? NoteKind::Slide : NoteKind::Other;
    case 10:
        return isWord(kind, u"touch_hold") ? NoteKind::TouchHold : NoteKind::Other;
    default:
        return NoteKind::Other;
    }
}

// The action kind's name code; 0 for the kinds that give no press.
quint16 kindNameCode(NoteKind kind)
{
    const ActionKindCodes& codes = actionKindCodes();
    switch (kind) {
    case NoteKind::Tap:
        return codes.tap;
    case NoteKind::Hold:
        return codes.hold;
    case NoteKind::Touch:
        return codes.touch;
    case NoteKind::TouchHold:
        return codes.touchHold;
    // Slides and wifis end here as well; their press comes from the star head, which gets the tap
    // code directly.
    default:
        return 0;
    }
}

// What the grouping passes read of every note, read once.
struct NoteFacts {
    NoteKind kind = NoteKind::Other;
    bool starHead = false; // hasStarHeadOnButton
};

std::vector<NoteFacts> noteFacts(const QList<TimelineNoteMarker>& notes)
{
    std::vector<NoteFacts> facts(std::size_t(notes.size()));
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        NoteFacts& fact = facts[std::size_t(i)];
        fact.kind = noteKindOf(notes.at(i).kind);
        // Only slides and wifis are asked for a star head, so the flag is false for the other
        // kinds.
        fact.starHead
            = (fact.kind == NoteKind::Slide || fact.kind == NoteKind::Wifi) && hasStarHeadOnButton(notes.at(i));
    }
    return facts;
}

// resolveActionArea for a note of a known kind.
bool resolveActionAreaOf(
    NoteKind kind, const TimelineNoteMarker& note, QString* area, double* window, double* tolerance)
{
    // Buttons take their area from the start position and the one-frame window; touches name their
    // own area and use the tolerance as window.
    if (kind == NoteKind::Tap || kind == NoteKind::Hold) {
        *area = simai::outerAreaName(note.startPosition);
        *window = frame;
    } else if (kind == NoteKind::Touch || kind == NoteKind::TouchHold) {
        *area = note.touchArea;
        *window = actionTolerance;
    } else {
        // The outputs are untouched on this path. With an empty area below they have been written
        // although the result is false, so callers must go by the result.
        return false;
    }
    *tolerance = actionTolerance;
    return !area->isEmpty();
}

} // namespace

namespace {

// The distinct star heads by headStarNoteKey, told from the fields that key
// is written from: its time text and numbers, equal exactly when the key
// texts are. A time written longer than the field falls back to the text.
class DistinctHeads {
public:
    // Whether the note's head was not seen before; records it.
    bool insert(const TimelineNoteMarker& note)
    {
        char buffer[400];
        const QLatin1StringView time = internal::formatSeconds(note.time, buffer);
        // The length depends only on the time text, so equal heads end up in the same container
        // and a repeat cannot slip through between the two.
        if (time.size() > qsizetype(sizeof(Head::time)))
            return longTimes_.insert(headStarNoteKey(note)).second;
        Head head;
        head.shared = note.sharedStarHead;
        // A shared head leaves out the column and insertion index, so several slides written from
        // one star count as one head. A head of its own includes both and stays apart from its
        // neighbours.
        head.values = note.sharedStarHead
            ? std::array<qint64, 5> { note.sourceLine, note.startPosition, note.breakHead ? 1 : 0,
                  note.exHead ? 1 : 0, note.headEach ? 1 : 0 }
            : std::array<qint64, 5> { note.sourceLine, note.sourceColumn, note.startPosition, note.insertionIndex, 0 };
        head.timeLength = quint8(time.size());
        std::copy(time.begin(), time.end(), head.time.begin());
        return heads_.insert(head).second;
    }

private:
    struct Head {
        std::array<qint64, 5> values {};
        // Characters after timeLength stay zero, which the defaulted comparison relies on, as it
        // compares the whole array.
        std::array<char, 40> time {};
        quint8 timeLength = 0;
        // Keeps the two layouts of `values` apart, since the same five numbers mean different
        // fields in each.
        bool shared = false;

        friend bool operator==(const Head&, const Head&) = default;
    };
    struct HeadHash {
        std::size_t operator()(const Head& head) const
        {
            std::size_t hash = qHashBits(head.time.data(), head.timeLength, head.shared ? 1 : 0);
            for (qint64 value : head.values)
                hash = hash * 1099511628211ull + std::size_t(value);
            return hash;
        }
    };
    std::unordered_set<Head, HeadHash> heads_;
    std::set<QString> longTimes_;
};

// The seq a note's own entry holds.
qint32 ownSeq(const TimelineNoteMarker& note, qsizetype i)
{
    // A note without an insertion index falls back to its place in the list.
    return note.insertionIndex >= 0 ? note.insertionIndex : qint32(i);
}

} // namespace

MuriSlideHeadStarKeys slideHeadStarKeys(const QList<TimelineNoteMarker>& notes)
{
    return MuriSlideHeadStarKeys(notes);
}

MuriNoteRefs buildNoteRefs(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys)
{
    // No star keys are handed over here, unlike in groupHandActions, which passes on those of its
    // caller.
    return MuriNoteRefs(std::make_shared<const MuriNoteKeyIndex>(notes, keys, nullptr));
}

bool resolveActionArea(const TimelineNoteMarker& note, QString* area, double* window, double* tolerance)
{
    if (!area || !window || !tolerance)
        return false;
    return resolveActionAreaOf(noteKindOf(note.kind), note, area, window, tolerance);
}

namespace {

// The actions into `actions`. With `refsDistinct`, noteRefs holds one entry
// per note key and star key, so a note's seq is read from the note instead of
// looked up.
// With `shareStarKeys`, the star heads' actions read their keys from the
// refs' index; without, each keeps its own. The press actions share `keys`
// when given.
void fillJudgeActions(const QList<TimelineNoteMarker>& notes, const MuriNoteRefs& noteRefs,
    MuriActionIndex* actionIndexByKey, const QList<QString>* keys, const std::vector<NoteFacts>& facts,
    bool refsDistinct, QList<MuriJudgeAction>& actions, bool shareStarKeys)
{
    // The distinct star heads first, so that the list is sized to the presses
    // and heads it gets (a press without an area is the only one counted and
    // not made).
    std::vector<qint32> heads;
    // Counted under the same conditions as the loop that makes the presses; a change to one filter
    // belongs in the other too, or the reserved size no longer fits.
    qsizetype presses = 0;
    {
        DistinctHeads seen;
        for (qsizetype i = 0; i < notes.size(); ++i) {
            task::pollCancellation();
            const NoteFacts& fact = facts[std::size_t(i)];
            // Only the first note of each distinct head is kept, so that note supplies the
            // action's source position and flags.
            if (fact.starHead && seen.insert(notes.at(i)))
                heads.push_back(qint32(i));
            if (kindNameCode(fact.kind) != 0 && !notes.at(i).mine && !notes.at(i).mineBody)
                ++presses;
        }
    }
    actions.reserve(presses + qsizetype(heads.size()));
    // Actions are built in place; each goes under its key once complete.
    const auto index = [&](const MuriJudgeAction& action) {
        // Takes the last place in the list as the action's index, so it has to run before another
        // action is appended.
        if (actionIndexByKey)
            actionIndexByKey->insert(action.key(), action.keySlot, qint32(actions.size() - 1));
    };
    QString area;
    double window = 0.0; // told by the kind
    double tolerance = 0.0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        if (note.mine || note.mineBody)
            continue;
        if (!resolveActionAreaOf(facts[std::size_t(i)].kind, note, &area, &window, &tolerance))
            continue;
        // The reference is good only until the list grows again, so the action is filled and
        // indexed within this pass.
        MuriJudgeAction& action = actions.emplaceBack();
        action.areaCode = rowNameCode(area);
        // Points into the caller's list, which must outlive the actions and must not be changed
        // meanwhile.
        action.note = &note;
        // `keys` runs parallel to the notes, one key per note. Shared keys save a text per action;
        // without them the key is made from the note and owned by the action.
        action.keyRef = keys ? MuriKeyRef::sharing(keys->at(i)) : MuriKeyRef(noteIdentityKey(note));
        // Each note has two key slots, the even one for itself and the odd one for its star head:
        // note 3 has slots 6 and 7.
        action.keySlot = qint32(2 * i);
        action.kindCode = kindNameCode(facts[std::size_t(i)].kind);
        // The lookup goes through action.key(), so the key reference has to be set before this
        // line.
        action.seq = refsDistinct ? ownSeq(note, i) : noteRefs.value(action.key()).seq;
        action.noteIndex = note.insertionIndex;
        action.groupIndex = note.groupId;
        action.sourceLine = note.sourceLine;
        action.sourceColumn = note.sourceColumn;
        action.time = note.time;
        action.releaseTime = padReleaseTime(note);
        action.timingFlagB = note.atSlideStart;
        action.timingFlagA = note.nearSlidePath;
        action.holdEndFlag = note.holdEndAtSlideStart;
        action.isEx = note.isEx;
        index(action);
    }
    // The heads follow after all presses, so the action list is not in time order as a whole.
    for (const qint32 i : heads) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        MuriJudgeAction& action = actions.emplaceBack();
        action.note = &note;
        // A key read from the shared index is told by the slot alone, which is why the odd slot
        // set below matters here.
        if (shareStarKeys && noteRefs.index())
            action.keyRef = MuriKeyRef::starKeyIn(*noteRefs.index());
        else
            action.keyRef = MuriKeyRef(noteRefs.index() ? noteRefs.index()->starKeyAt(qint32(2 * i + 1))
                                                        : slideHeadStarKey(note));
        action.keySlot = qint32(2 * i + 1);
        action.kindCode = actionKindCodes().tap;
        action.setArea(simai::outerAreaName(note.startPosition));
        // The lookup uses the key of the slide note, not the star key, so the head gets the seq of
        // its slide.
        action.seq = refsDistinct ? ownSeq(note, i) : noteRefs.value(noteIdentityKeyAt(notes, keys, i)).seq;
        action.noteIndex = note.insertionIndex;
        action.groupIndex = note.groupId;
        action.sourceLine = note.sourceLine;
        action.sourceColumn = noteDisplayColumn(note);
        action.time = note.time;
        // A star head is let go one frame after its time, whatever the length of its slide;
        // presses take their release from the note.
        action.releaseTime = note.time + frame;
        action.timingFlagB = note.atSlideStart;
        action.starHead = true;
        // The head has a protection flag of its own, separate from the note's isEx that presses
        // use.
        action.isEx = note.exHead;
        index(action);
    }
}

} // namespace

QList<MuriJudgeAction> buildJudgeActions(const QList<TimelineNoteMarker>& notes, const MuriNoteRefs& noteRefs,
    MuriActionIndex* actionIndexByKey, const QList<QString>* keys)
{
    QList<MuriJudgeAction> actions;
    // The caller's index is replaced, not added to, and is bound to the same key index as the
    // refs.
    if (actionIndexByKey)
        *actionIndexByKey = MuriActionIndex(noteRefs.index());
    // Nothing is known here about repeated keys, so each seq is looked up, and star heads own
    // their key texts instead of sharing them.
    fillJudgeActions(notes, noteRefs, actionIndexByKey, keys, noteFacts(notes), false, actions, false);
    return actions;
}

namespace {
// Declared ahead because groupHandActions calls it, while its body needs the area codes defined
// further down.
QList<MuriKeyedIndexes> keyedTouchGroups(const QList<TimelineNoteMarker>& notes, const std::vector<NoteFacts>& facts,
    const MuriActionIndex* actionIndexByKey, QHash<qint32, qint32>* groupByAction,
    const QList<QString>* keys);
} // namespace

MuriHandActionSet groupHandActions(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys,
    const MuriSlideHeadStarKeys* starKeys, MuriNoteKeyIndexPtr index)
{
    // Half-built, a long chart's grouping takes milliseconds to free, so a
    // cancel hands it to another thread.
    internal::FreedAsideOnUnwind<MuriHandActionSet> work;
    MuriHandActionSet& set = *work;
    const std::vector<NoteFacts> facts = noteFacts(notes);
    // With a ready index, `starKeys` is not used; the index must have been built from these same
    // notes.
    if (!index)
        index = std::make_shared<const MuriNoteKeyIndex>(notes, keys, starKeys);
    // Read before the index is moved away two lines further on. It decides whether a seq can be
    // taken straight from the note.
    const bool distinct = index->distinct();
    set.noteRefs = MuriNoteRefs(index);
    set.actionIndexByKey = MuriActionIndex(std::move(index));
    fillJudgeActions(notes, set.noteRefs, &set.actionIndexByKey, keys, facts, distinct, set.actions, true);
    // Runs after fillJudgeActions because an empty action index would give no groups.
    set.touchGroups = keyedTouchGroups(notes, facts, &set.actionIndexByKey, &set.groupByAction, keys);
    return std::move(set);
}

qint32 touchAreaRing(const QString& area)
{
    // Rings are numbered A 0, B 1, D 2, E 3 and C 4; codesAdjacent repeats these numbers and
    // depends on their order. Anything that is not a touch area gives -1.
    if (area == u"C"_s)
        return 4;
    if (!simai::isTouchAreaName(area))
        return -1;
    switch (area.at(0).toUpper().unicode()) {
    case u'A':
        return 0;
    case u'B':
        return 1;
    case u'D':
        return 2;
    default:
        return 3;
    }
}

qint32 touchAreaNumber(const QString& area)
{
    if (area == u"C"_s || !simai::isTouchAreaName(area))
        return -1;
    const int n = area.mid(1).toInt();
    if (n < 1)
        return -1;
    // Areas count from 1 and the result from 0: "A1" gives 0 and "A8" gives 7. The centre has no
    // number and gives -1.
    return (n - 1) % 8;
}

namespace {

// An area's ring and number, as touchAreaRing and touchAreaNumber tell them.
struct AreaCode {
    qint32 ring = -1;
    qint32 number = -1;
};

AreaCode areaCodeOf(const QString& area)
{
    return { touchAreaRing(area), touchAreaNumber(area) };
}

// touchAreasAdjacent for two areas of other names, by their codes.
bool codesAdjacent(AreaCode a, AreaCode b)
{
    const qint32 ra = a.ring;
    const qint32 rb = b.ring;
    if (ra < 0 || rb < 0)
        return false;
    // Ordering the two by ring makes the result the same whichever area comes first, and leaves
    // fewer ring pairs to tell apart.
    const bool aLow = ra <= rb;
    const qint32 lo = aLow ? ra : rb;
    const qint32 hi = aLow ? rb : ra;
    // Area numbers 0..7 here, so m + 1 and m - 1 wrap modulo 8.
    const qint32 m = aLow ? a.number : b.number;
    const qint32 n = aLow ? b.number : a.number;
    const auto next = [](qint32 v) { return (v + 1) % 8; };
    // Adds 7 instead of taking 1 away, because % would give a negative result for 0.
    const auto previous = [](qint32 v) { return (v + 7) % 8; };
    constexpr qint32 A = 0, B = 1, D = 2, E = 3, C = 4;
    // The centre touches every B area and nothing else. This comes before the number tests, since
    // the centre's number is -1.
    if (lo == B && hi == C)
        return true;
    if (hi == C)
        return false;
    // Within one ring only B areas meet: B1 meets B2 and, around the circle, B8, while A1 and A2
    // do not meet.
    if (lo == hi)
        return lo == B && (n == next(m) || n == previous(m));
    if (lo == B && hi == D)
        return false;
    // These pairs meet only at the same number: A3 meets B3 but not B4, and D3 meets E3 but not
    // E4.
    if ((lo == A && hi == B) || (lo == D && hi == E))
        return n == m;
    // A-D, A-E and B-E: area m meets areas m and m + 1 of the higher ring.
    return n == m || n == next(m);
}

// buildKeyedTouchGroups with the note facts read.
QList<MuriKeyedIndexes> keyedTouchGroups(const QList<TimelineNoteMarker>& notes, const std::vector<NoteFacts>& facts,
    const MuriActionIndex* actionIndexByKey, QHash<qint32, qint32>* groupByAction,
    const QList<QString>* keys)
{
    QList<MuriKeyedIndexes> groups;
    if (!actionIndexByKey || actionIndexByKey->isEmpty())
        return groups;
    // The touches of each comma slot, slots in ascending order and each
    // slot's touches in note order.
    std::vector<std::pair<qint32, qsizetype>> slotted;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        // Touch holds are left out. Mines are not, so a mine can link two touches, though it has
        // no action of its own to add to the group.
        if (facts[std::size_t(i)].kind == NoteKind::Touch && note.groupId >= 0 && !note.touchArea.isEmpty())
            slotted.emplace_back(note.groupId, i);
    }
    // Comparing slots only, the sort has to be stable to keep the note order within a slot.
    internal::stableSortRuns(slotted.begin(), slotted.end(),
        [](const std::pair<qint32, qsizetype>& a, const std::pair<qint32, qsizetype>& b) { return a.first < b.first; });
    const auto sequence
        = [&](qsizetype i) { return notes.at(i).insertionIndex >= 0 ? qsizetype(notes.at(i).insertionIndex) : i; };
    std::vector<qsizetype> members;
    std::vector<AreaCode> codes;
    std::vector<qsizetype> parent;
    std::vector<qsizetype> componentOf;
    // Kept across slots so that the inner lists can be reused; only the first `used` entries
    // belong to the current slot.
    std::vector<std::vector<qsizetype>> components;
    for (std::size_t first = 0; first < slotted.size();) {
        task::pollCancellation();
        const qint32 groupIndex = slotted[first].first;
        std::size_t last = first;
        members.clear();
        for (; last < slotted.size() && slotted[last].first == groupIndex; ++last)
            members.push_back(slotted[last].second);
        first = last;
        // From here on x and y are places in `members`, in insertion order, and a smaller place
        // means an earlier touch.
        std::sort(members.begin(), members.end(), [&](qsizetype a, qsizetype b) {
            task::pollCancellation();
            return sequence(a) < sequence(b);
        });
        if (members.size() < 2)
            continue;
        const qsizetype count = qsizetype(members.size());
        codes.clear();
        for (qsizetype x = 0; x < count; ++x)
            codes.push_back(areaCodeOf(notes.at(members[std::size_t(x)]).touchArea));
        // Each touch starts as its own root. Joining adjacent ones puts touches in one group even
        // when they meet only through others: B1, B2 and B3 form one group although B1 and B3 do
        // not meet.
        parent.resize(members.size());
        std::iota(parent.begin(), parent.end(), qsizetype(0));
        const auto find = [&](qsizetype x) {
            qsizetype root = x;
            while (parent[std::size_t(root)] != root)
                root = parent[std::size_t(root)];
            // Second walk: points every entry passed straight at the root, which keeps later
            // searches short.
            while (parent[std::size_t(x)] != root) {
                const qsizetype up = parent[std::size_t(x)];
                parent[std::size_t(x)] = root;
                x = up;
            }
            return root;
        };
        for (qsizetype x = 0; x < count; ++x) {
            for (qsizetype y = x + 1; y < count; ++y) {
                task::pollCancellation();
                const AreaCode cx = codes[std::size_t(x)];
                const AreaCode cy = codes[std::size_t(y)];
                // Areas of one code are not adjacent, whether or not their names read alike.
                if ((cx.ring == cy.ring && cx.number == cy.number) || !codesAdjacent(cx, cy))
                    continue;
                const qsizetype rx = find(x);
                const qsizetype ry = find(y);
                // The root stays the earliest member, so components keep the
                // order of their earliest member.
                if (rx != ry)
                    parent[std::size_t(std::max(rx, ry))] = std::min(rx, ry);
            }
        }
        // A root is the earliest member of its component, so it opens it.
        std::size_t used = 0;
        // Only the entries of roots are written and read. A root comes before its other members,
        // so its entry is set by the time they need it. With links 0-2 and 1-3 the components are
        // {0, 2} and {1, 3}.
        componentOf.resize(members.size());
        for (qsizetype x = 0; x < count; ++x) {
            task::pollCancellation();
            const qsizetype root = find(x);
            if (root == x) {
                if (components.size() <= used)
                    components.emplace_back();
                components[used].clear();
                componentOf[std::size_t(x)] = qsizetype(used++);
            }
            components[std::size_t(componentOf[std::size_t(root)])].push_back(members[std::size_t(x)]);
        }
        for (std::size_t c = 0; c < used; ++c) {
            task::pollCancellation();
            const std::vector<qsizetype>& component = components[c];
            if (component.size() < 2)
                continue;
            MuriKeyedIndexes group;
            group.groupIndex = groupIndex;
            for (qsizetype position : component) {
                const TimelineNoteMarker& note = notes.at(position);
                const QString key = noteIdentityKeyAt(notes, keys, position);
                // Found by key and not by place, as skipped notes make the action list differ from
                // the note list.
                const qint32 action = actionIndexByKey->value(key, -1);
                if (action < 0)
                    continue;
                // The earliest member that has an action gives the group its key, source position
                // and time.
                if (group.key.isEmpty()) {
                    group.key = key;
                    group.sourceLine = note.sourceLine;
                    group.sourceColumn = note.sourceColumn;
                    group.time = note.time;
                }
                // A seq below 0 counts as not yet set.
                if (group.seq < 0 || note.insertionIndex < group.seq)
                    group.seq = note.insertionIndex;
                // One member away from a slide path is enough to clear the flag for the whole
                // group.
                if (!note.nearSlidePath)
                    group.allTimingFlagA = false;
                group.indexes.append(action);
            }
            // Tested again because members without an action have dropped out since the first
            // test.
            if (group.indexes.size() < 2)
                continue;
            // Slightly more than half the members: 1.02 for 2, 1.53 for 3 and 2.04 for 4, so
            // exactly half stays below it.
            group.threshold = double(group.indexes.size()) * 0.51;
            if (groupByAction) {
                // The group's index is the present size of the list, so this must come before the
                // append. The const view keeps the loop from detaching the list.
                for (qint32 action : std::as_const(group.indexes))
                    groupByAction->insert(action, qint32(groups.size()));
            }
            groups.append(std::move(group));
        }
    }
    return groups;
}

} // namespace

bool touchAreasAdjacent(const QString& a, const QString& b)
{
    if (a == b)
        return false;
    // A name that is no touch area has ring -1 and is adjacent to nothing.
    return codesAdjacent(areaCodeOf(a), areaCodeOf(b));
}

QList<MuriKeyedIndexes> buildKeyedTouchGroups(const QList<TimelineNoteMarker>& notes,
    const MuriActionIndex* actionIndexByKey, QHash<qint32, qint32>* groupByAction,
    const QList<QString>* keys)
{
    // The index must hold the actions of these same notes under the same keys; a null or empty one
    // gives no groups. Entries already in `groupByAction` are not cleared.
    return keyedTouchGroups(notes, noteFacts(notes), actionIndexByKey, groupByAction, keys);
}

} // namespace vorlane::muri
