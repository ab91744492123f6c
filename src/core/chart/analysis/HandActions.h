#pragma once

#include "core/chart/analysis/MuriAnalysisResult.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace vorlane::muri {

// A record's key text in 8 bytes: a string kept in a key list that outlives
// the record (the identity keys), the star key of the record's slot in a key
// index that outlives it, or a copy of its own.
class MuriKeyRef {
public:
    MuriKeyRef() = default;
    // A copy of its own.
    explicit MuriKeyRef(const QString& text);
    // Shares `kept`, which must outlive this and every copy.
    static MuriKeyRef sharing(const QString& kept) { return MuriKeyRef(reinterpret_cast<quintptr>(&kept)); }
    // The star key of the record's slot in `index`, which must outlive this
    // and every copy.
    static MuriKeyRef starKeyIn(const MuriNoteKeyIndex& index)
    {
        return MuriKeyRef(reinterpret_cast<quintptr>(&index) | starBit);
    }
    MuriKeyRef(const MuriKeyRef& other)
        : m_bits(other.m_bits & ownBit ? copyOf(other) : other.m_bits)
    {
    }
    MuriKeyRef(MuriKeyRef&& other) noexcept : m_bits(std::exchange(other.m_bits, 0)) { }
    MuriKeyRef& operator=(const MuriKeyRef& other)
    {
        if (this != &other) {
            const quintptr bits = other.m_bits & ownBit ? copyOf(other) : other.m_bits;
            release();
            m_bits = bits;
        }
        return *this;
    }
    MuriKeyRef& operator=(MuriKeyRef&& other) noexcept
    {
        std::swap(m_bits, other.m_bits);
        return *this;
    }
    ~MuriKeyRef() { release(); }

    // `slot` is the record's keySlot, read only for a star key of an index.
    QString text(qint32 slot) const
    {
        if (m_bits & starBit)
            return reinterpret_cast<const MuriNoteKeyIndex*>(m_bits & ~tagBits)->starKeyAt(slot);
        return m_bits ? *reinterpret_cast<const QString*>(m_bits & ~tagBits) : QString();
    }

private:
    // A QString and an index are aligned to more than four bytes.
    static constexpr quintptr ownBit = 1;
    static constexpr quintptr starBit = 2;
    static constexpr quintptr tagBits = 3;
    explicit MuriKeyRef(quintptr bits) : m_bits(bits) { }
    // The bits of a copy of the text `other` owns.
    static quintptr copyOf(const MuriKeyRef& other);
    void release()
    {
        if (m_bits & ownBit)
            deleteOwn();
        m_bits = 0;
    }
    void deleteOwn();

    quintptr m_bits = 0;
};

// An area pressed at a judge tick by some note, and the source stored in the
// action it judged.
struct MuriTriggerEvent {
    QString area;
    qint64 tick = 0;
    double time = -1.0;
    QString noteKey;
    QString kind;
    qint32 seq = -1;
    qint32 line = 1;
    qint32 column = 1;
    bool fromSlideHead = false;

    friend bool operator==(const MuriTriggerEvent&, const MuriTriggerEvent&) = default;
};

// One press of a judge area by a hand: a tap, hold, touch or touch hold, or
// the star head of a slide or wifi on a button. How the replay judged it is
// kept apart (MuriJudgeOutcome by action index).
struct MuriJudgeAction {
    static constexpr double frameWindow = 0.016666666666666666;
    static constexpr double tolerance = 0.15; // judged at all up to this far from time

    const TimelineNoteMarker* note = nullptr; // into the prepared notes, not owned
    MuriKeyRef keyRef; // noteIdentityKey, or slideHeadStarKey for a star head
    double time = 0.0;
    double releaseTime = 0.0;
    qint32 seq = -1;
    qint32 noteIndex = -1;
    qint32 groupIndex = -1;
    qint32 sourceLine = 1;
    qint32 sourceColumn = 1;
    qint32 keySlot = -1; // 2 x the note's list position, + 1 for a star-head key; -1 when not built from the list
    quint16 kindCode = 0; // rowNameCode of the kind
    quint16 areaCode = 0; // rowNameCode of the area
    bool timingFlagB : 1 = false;
    bool timingFlagA : 1 = false;
    bool holdEndFlag : 1 = false;
    bool starHead : 1 = false;
    bool isEx : 1 = false;

    QString key() const { return keyRef.text(keySlot); }
    const QString& kind() const { return rowName(kindCode); } // "tap" for a star head
    const QString& area() const { return rowName(areaCode); }
    void setKey(const QString& text) { keyRef = MuriKeyRef(text); } // a copy of its own
    void setKind(const QString& text) { kindCode = rowNameCode(text); }
    void setArea(const QString& text) { areaCode = rowNameCode(text); }
    // Inside the window up to this far from time: a frame, or the tolerance for a touch.
    double window() const;
    qint64 deadlineTick() const; // deadlineTickAfter(time, tolerance)
};

// How the trigger replay judged one action.
struct MuriJudgeOutcome {
    static constexpr qint32 noTrigger = -1; // timed out, or not judged
    static constexpr qint32 byTouchGroup = -2; // judged along with its touch group

    double judgeTime = -1.0;
    qint32 trigger = noTrigger; // the judging trigger's number in the replay
    bool judged = false;
    bool outsideWindow = false;
    bool missed = false;
};

// Touches of one comma slot on adjacent areas, judged together.
struct MuriKeyedIndexes {
    qint32 groupIndex = -1;
    qint32 seq = -1; // smallest noteIndex of the members
    QString key; // of the first member
    qint32 sourceLine = 1;
    qint32 sourceColumn = 1;
    double time = 0.0;
    bool allTimingFlagA = true;
    QList<qint32> indexes; // action indexes in member order
    double threshold = 0.0; // judged members that complete the group

    friend bool operator==(const MuriKeyedIndexes&, const MuriKeyedIndexes&) = default;
};

// The hand actions of a note list with their lookups and touch groups. The
// star heads' actions read their keys from the set's key index: keep the set
// (or a copy) as long as the actions are used.
struct MuriHandActionSet {
    MuriNoteRefs noteRefs;
    QList<MuriJudgeAction> actions;
    MuriActionIndex actionIndexByKey;
    QList<MuriKeyedIndexes> touchGroups;
    QHash<qint32, qint32> groupByAction; // action index -> touch group index
};

// One entry per note under its identity key and, for star heads on a button,
// one under its slide-head star key; later notes replace earlier ones.
// `keys`, when given, holds the notes' identity keys (noteIdentityKeys); the
// notes and keys must outlive the entries.
MuriNoteRefs buildNoteRefs(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys = nullptr);
// Whether the note gives a press action, with its area and windows.
bool resolveActionArea(const TimelineNoteMarker& note, QString* area, double* window, double* tolerance);
// Press actions in note order, then one star-head action per distinct head.
// The actions point into `notes` (and share the identity keys of `keys`, when
// given), which must outlive them unchanged;
// `noteRefs` were built from these notes, and so is the action index made.
QList<MuriJudgeAction> buildJudgeActions(const QList<TimelineNoteMarker>& notes, const MuriNoteRefs& noteRefs,
    MuriActionIndex* actionIndexByKey, const QList<QString>* keys = nullptr);
// `starKeys`, when given, holds slideHeadStarKeys(notes); `index`, when
// given, was built from the notes, keys and star keys. As buildJudgeActions,
// the actions point into `notes` and share `keys`.
MuriHandActionSet groupHandActions(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys = nullptr,
    const MuriSlideHeadStarKeys* starKeys = nullptr, MuriNoteKeyIndexPtr index = {});
// The slide-head star key of every note with a star head on a button: built
// once for the passes that key star heads by it.
MuriSlideHeadStarKeys slideHeadStarKeys(const QList<TimelineNoteMarker>& notes);

// Touch groups: slots in ascending groupIndex, components of adjacent areas.
QList<MuriKeyedIndexes> buildKeyedTouchGroups(const QList<TimelineNoteMarker>& notes,
    const MuriActionIndex* actionIndexByKey, QHash<qint32, qint32>* groupByAction,
    const QList<QString>* keys = nullptr);
bool touchAreasAdjacent(const QString& a, const QString& b);
// 0 A, 1 B, 2 D, 3 E, 4 "C", -1 otherwise.
qint32 touchAreaRing(const QString& area);
// The area number minus 1 (0..7); -1 for "C" and names that are not areas.
qint32 touchAreaNumber(const QString& area);

} // namespace vorlane::muri
