#pragma once

#include "core/chart/analysis/MuriNoteKeys.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vorlane::muri {

// The text key of a note in every analysis list, finding and preview layer:
// kind|time|start|end|line|column|shapeKey[|segment keys joined by '/'].
QString noteIdentityKey(const TimelineNoteMarker& note);
// The identity key of every note, in list order, in shared blocks.
MuriNoteKeys noteIdentityKeyList(const QList<TimelineNoteMarker>& notes);
// The same keys as strings, each sharing its block: built once per analysis
// and handed to the passes that would otherwise rebuild them.
QList<QString> noteIdentityKeys(const QList<TimelineNoteMarker>& notes);
// keys->at(i) when a key list is given, else the key built afresh.
inline QString noteIdentityKeyAt(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys, qsizetype i)
{
    return keys ? keys->at(i) : noteIdentityKey(notes.at(i));
}
// "slide_head_star|time|start|line|column|group": a slide's star head as a tap.
QString slideHeadStarKey(const TimelineNoteMarker& note);
// One key per distinct star head: the same-head key for slides sharing a head
// on one button, otherwise a key of the note's own.
QString headStarNoteKey(const TimelineNoteMarker& note);

// The slide-head star keys of a note list's star heads on a button
// (hasStarHeadOnButton), in shared blocks: built once per analysis for every
// pass that keys star heads by them. A note without one has an empty key.
class MuriSlideHeadStarKeys {
public:
    MuriSlideHeadStarKeys() = default;
    explicit MuriSlideHeadStarKeys(const QList<TimelineNoteMarker>& notes);

    // The notes with a star key.
    qsizetype size() const { return qsizetype(m_notes.size()); }
    // The position in the note list of the rank-th note with a star key.
    qint32 noteAt(qsizetype rank) const { return m_notes[std::size_t(rank)]; }
    // The rank of the note at `position`, -1 when it has no star key.
    qsizetype rankOf(qsizetype position) const;
    QStringView viewAt(qsizetype rank) const { return m_keys.view(rank); }
    // A string sharing its block.
    QString at(qsizetype rank) const { return m_keys.at(rank); }
    // The star key of the note at `position`; empty when it has none.
    QString keyOf(qsizetype position) const;

private:
    static constexpr int bucketBits = 6;
    std::vector<qint32> m_notes; // ascending
    // Per 64 positions from 0, the rank of the first note with a star key at
    // or after them, and one past the last: the ranks of one bucket's notes
    // are searched alone.
    std::vector<qint32> m_bucketRanks;
    MuriNoteKeys m_keys;
};

// Where the identity keys and slide-head star keys of one note list lead: to
// a slot, 2 x the note's position for an identity key and 2 x it + 1 for a
// star key (hasStarHeadOnButton), the last such note where two share a key.
// The lookups below read notes through it instead of holding a table each;
// the notes (and the keys, when given) must outlive it unchanged.
class MuriNoteKeyIndex {
public:
    // `keys` and `starKeys`, when given, hold noteIdentityKeys(notes) and
    // slideHeadStarKeys(notes).
    MuriNoteKeyIndex(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys,
        const MuriSlideHeadStarKeys* starKeys);

    // -1 when no note has the key.
    qint32 slotOf(const QString& key) const;
    const TimelineNoteMarker& noteAt(qint32 slot) const { return m_notes->at(slot / 2); }
    const QString& identityKeyAt(qint32 slot) const { return m_keys->at(slot / 2); }
    // The star key of a star slot, sharing its block.
    QString starKeyAt(qint32 slot) const;
    const QList<TimelineNoteMarker>& notes() const { return *m_notes; }
    // Distinct keys, and of them the identity keys.
    qsizetype size() const { return m_size; }
    qsizetype identityKeyCount() const { return m_identityKeys; }
    // Whether no key leads to two notes: every note's keys lead to its own slots.
    bool distinct() const { return m_distinct; }
    // The slots numbered without gaps: the notes' identity slots by position,
    // then the star slots of the notes with a star key.
    qsizetype denseSlot(qint32 slot) const;
    qsizetype denseSlotCount() const { return m_notes->size() + m_starKeys->size(); }

private:
    QStringView keyAt(qint32 slot) const;
    std::size_t homeOf(quint32 hash) const;
    std::size_t nextEntry(std::size_t at) const;
    void insert(QStringView key, qint32 slot, bool identity);

    const QList<TimelineNoteMarker>* m_notes = nullptr;
    const QList<QString>* m_keys = nullptr; // the given keys or m_ownKeys
    QList<QString> m_ownKeys;
    const MuriSlideHeadStarKeys* m_starKeys = nullptr; // the given ones or m_ownStarKeys
    MuriSlideHeadStarKeys m_ownStarKeys;
    // Open addressing: (hash << 32) | (slot + 1) per entry, 0 for a free one.
    std::vector<quint64> m_table;
    qsizetype m_size = 0;
    qsizetype m_identityKeys = 0;
    bool m_distinct = true;
};

using MuriNoteKeyIndexPtr = std::shared_ptr<const MuriNoteKeyIndex>;

// What the analysis knows of a note by its key.
struct NoteRef {
    qint32 seq = -1; // noteIndex, or the list position when that is negative
    double time = 0.0;
    qint32 line = 1;
    qint32 column = 1; // the display column for a star-head entry
    QString kind; // "tap" for a star-head entry

    friend bool operator==(const NoteRef&, const NoteRef&) = default;
};

// The note entry of every identity key and star-head key of an index.
class MuriNoteRefs {
public:
    MuriNoteRefs() = default;
    explicit MuriNoteRefs(MuriNoteKeyIndexPtr index) : m_index(std::move(index)) { }

    // NoteRef{} for a key no note has.
    NoteRef value(const QString& key) const { return find(key).value_or(NoteRef {}); }
    std::optional<NoteRef> find(const QString& key) const;
    NoteRef at(qint32 slot) const;
    qsizetype size() const { return m_index ? m_index->size() : 0; }
    const MuriNoteKeyIndexPtr& index() const { return m_index; }

private:
    MuriNoteKeyIndexPtr m_index;
};

// The note of an identity key.
class MuriNotesByKey {
public:
    MuriNotesByKey() = default;
    explicit MuriNotesByKey(MuriNoteKeyIndexPtr index) : m_index(std::move(index)) { }

    // nullptr for a key that is not a note's identity key.
    const TimelineNoteMarker* value(const QString& key) const;
    qsizetype size() const { return m_index ? m_index->identityKeyCount() : 0; }
    const MuriNoteKeyIndexPtr& index() const { return m_index; }

private:
    MuriNoteKeyIndexPtr m_index;
};

// The English label of the note of a key (noteLabel; a star-head key labels
// the star), made when asked.
class MuriNoteLabels {
public:
    MuriNoteLabels() = default;
    explicit MuriNoteLabels(MuriNoteKeyIndexPtr index) : m_index(std::move(index)) { }

    // Empty for a key no note has.
    QString value(const QString& key) const;

private:
    MuriNoteKeyIndexPtr m_index;
};

// The identity key of the note whose slide-head star key is given.
class MuriHeadStarKeys {
public:
    MuriHeadStarKeys() = default;
    explicit MuriHeadStarKeys(MuriNoteKeyIndexPtr index) : m_index(std::move(index)) { }

    // `fallback` for a key that is not a star-head key.
    QString value(const QString& key, const QString& fallback = QString()) const;

private:
    MuriNoteKeyIndexPtr m_index;
};

// The action of each key of an index: the last one stored under it.
class MuriActionIndex {
public:
    MuriActionIndex() = default;
    explicit MuriActionIndex(MuriNoteKeyIndexPtr index);

    // `slot` is the key's own slot in the notes, or -1 to look the key up.
    void insert(const QString& key, qint32 slot, qint32 action);
    qint32 value(const QString& key, qint32 fallback = -1) const;
    // Whether nothing was stored.
    bool isEmpty() const { return m_stored == 0; }

private:
    MuriNoteKeyIndexPtr m_index;
    std::vector<qint32> m_actionOfSlot; // by dense slot
    qsizetype m_stored = 0;
};

// max(1, sourceColumn + 1).
qint32 noteDisplayColumn(const TimelineNoteMarker& note);
bool isSlideOrWifi(const TimelineNoteMarker& note);
// A slide or wifi with a star head on a button 1..8.
bool hasStarHeadOnButton(const TimelineNoteMarker& note);
// When the note stops occupying its pad.
double padReleaseTime(const TimelineNoteMarker& note);

// The judge clock runs at 180 ticks per second.
constexpr int judgeTicksPerSecond = 180;
// The first tick after the window that starts at `time`. Ticks are 64-bit:
// the parser accepts tempos that put notes beyond 2^31 ticks.
qint64 deadlineTickAfter(double time, double window);

} // namespace vorlane::muri
