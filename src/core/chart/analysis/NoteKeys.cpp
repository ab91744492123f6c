/*
 * Builds text keys that name chart notes and finds notes by those keys. A key is first measured
 * and then written in place, either into a string of its own or through a writer that packs a
 * whole list into shared blocks. The lookup index hashes each note's identity key and, for slides
 * and wifis with a star head on a button, its star key into one open-addressed table. It answers
 * with a slot, 2 x position for an identity key and 2 x position + 1 for a star key, and the small
 * lookup classes turn that slot into a note, a key or an action. Notes are named by position
 * throughout, so the note list must stay unchanged while an index on it is in use. The last
 * functions derive columns, release times and judge deadlines from single notes.
 */
#include "core/chart/analysis/NoteKeys.h"

#include "core/chart/analysis/internal/TextAppend.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

// A note's identity key, measured before it is written.
class IdentityKeyText {
public:
    // Formats the numbers into the object's own buffers and adds up the length. The note is held
    // by reference and must outlive this object.
    explicit IdentityKeyText(const TimelineNoteMarker& note)
        : m_note(note)
        , m_time(internal::formatSeconds(note.time, m_seconds))
        , m_numbers { internal::formatInteger(note.startPosition, m_digits[0]),
            internal::formatInteger(note.endPosition, m_digits[1]),
            internal::formatInteger(note.sourceLine, m_digits[2]),
            internal::formatInteger(note.sourceColumn, m_digits[3]) }
    {
        // Must count exactly what write() puts out. A kind of 3 characters, a time text of 5, the
        // numbers 1, 1, 12 and 4 and no shape key give 3+1+5+1+0 = 10, then 2+2+3+2 = 9 for the
        // numbers with their bars, 19 in all.
        m_size = note.kind.size() + 1 + m_time.size() + 1 + note.slide().shapeKey().size();
        for (const QLatin1StringView& number : m_numbers)
            m_size += 1 + number.size();
        for (const QString& segment : note.slide().segmentShapeKeys())
            m_size += 1 + segment.size();
    }
    // The text views point into this object's buffers, so a copy would still read the buffers of
    // the object it was copied from.
    IdentityKeyText(const IdentityKeyText&) = delete;
    IdentityKeyText& operator=(const IdentityKeyText&) = delete;

    qsizetype size() const { return m_size; }

    // Writes size() characters.
    void write(QChar* out) const
    {
        const auto put = [&out](QStringView text) {
            std::copy(text.cbegin(), text.cend(), out);
            out += text.size();
        };
        const auto putLatin1 = [&out](QLatin1StringView text) {
            for (const char c : text)
                *out++ = QLatin1Char(c);
        };
        const TimelineSlidePath& slide = m_note.slide();
        put(m_note.kind.text());
        *out++ = u'|';
        putLatin1(m_time);
        for (const QLatin1StringView& number : m_numbers) {
            *out++ = u'|';
            putLatin1(number);
        }
        *out++ = u'|';
        put(slide.shapeKey());
        // The first segment is set off by a bar like the other fields, later ones by a slash. A
        // note without segments ends right after its shape key.
        for (qsizetype i = 0; i < slide.segmentShapeKeys().size(); ++i) {
            *out++ = i == 0 ? u'|' : u'/';
            put(slide.segmentShapeKeys().at(i));
        }
    }

private:
    const TimelineNoteMarker& m_note;
    char m_seconds[400];
    char m_digits[4][24];
    QLatin1StringView m_time;
    QLatin1StringView m_numbers[4];
    qsizetype m_size = 0;
};

// Blocks of 64 KB: a few hundred keys share one allocation, and a key kept
// alone after its list keeps no more than that.
constexpr qsizetype keyBlockChars = 32768;

} // namespace

QString noteIdentityKey(const TimelineNoteMarker& note)
{
    // Measured first and written into one exact allocation.
    const IdentityKeyText text(note);
    QString key(text.size(), Qt::Uninitialized);
    text.write(key.data());
    return key;
}

// The result has one key per note at the note's position, duplicates included. The size guess is
// clamped by the writer: from 1024 notes on (1024 x 32 = 32768) the first block already has the
// full size.
MuriNoteKeys noteIdentityKeyList(const QList<TimelineNoteMarker>& notes)
{
    // Most keys of a long chart are near this length; the first block is
    // sized by it, so that a short chart's keys take one small block.
    MuriNoteKeys::Writer writer(notes.size(), notes.size() * 32);
    for (const TimelineNoteMarker& note : notes) {
        task::pollCancellation();
        const IdentityKeyText text(note);
        text.write(writer.append(text.size()));
    }
    return writer.finish();
}

// The strings share the list's blocks, so holding any one of them keeps its whole block in memory.
QList<QString> noteIdentityKeys(const QList<TimelineNoteMarker>& notes)
{
    return noteIdentityKeyList(notes).strings();
}

MuriNoteKeys::Writer::Writer(qsizetype keys, qsizetype expectedChars)
    : m_nextBlockChars(std::clamp<qsizetype>(expectedChars, 64, keyBlockChars))
{
    // One entry more than there are keys, for the end position that finish() adds.
    m_starts.reserve(keys + 1);
}

// The returned pointer leads into the current block and holds only until the next append() or
// finish(), which may replace that block.
QChar* MuriNoteKeys::Writer::append(qsizetype size)
{
    // A key never spans two blocks. With 60 of 64 characters used, a key of 5 needs 6 with its
    // terminator and opens a new block; a key longer than the usual block gets one of just its own
    // size.
    if (m_used + size + 1 > m_block.size()) {
        closeBlock();
        m_block = QString(std::max(m_nextBlockChars, size + 1), Qt::Uninitialized);
        m_nextBlockChars = keyBlockChars;
    }
    // Counted in 32 bits: a chart the editor opens has keys of a few hundred
    // megabytes at the very most.
    m_starts.append(m_blockStart + quint32(m_used));
    QChar* const out = m_block.data() + m_used;
    out[size] = QChar(u'\0');
    m_used += size + 1;
    return out;
}

// Moves the current block to the finished ones. Does nothing when no key was written into it, so
// each stored block holds at least one key and the block starts strictly ascend, as blockOf()
// needs.
void MuriNoteKeys::Writer::closeBlock()
{
    if (m_used == 0)
        return;
    // The keys of a block follow each other up to its end.
    m_block.resize(m_used);
    m_blocks.append(std::move(m_block));
    m_blockStarts.append(m_blockStart);
    // Positions run on across blocks without gaps, so the end of a block's last key is also the
    // start of the next block.
    m_blockStart += quint32(m_used);
    m_block = QString();
    m_used = 0;
}

// Hands the collected lists over to the result, so a writer serves for one list only.
MuriNoteKeys MuriNoteKeys::Writer::finish()
{
    // The last block gives back what it did not use; the others waste less
    // than a key each.
    if (m_used > 0) {
        m_block.resize(m_used);
        m_block.squeeze();
    }
    closeBlock();
    MuriNoteKeys keys;
    if (m_starts.isEmpty())
        return keys;
    // The closing entry gives the last key an end: keys of 10 and 20 characters have the starts 0
    // and 11 and the end 32.
    m_starts.append(m_blockStart);
    keys.m_blocks = std::move(m_blocks);
    keys.m_blockStarts = std::move(m_blockStarts);
    keys.m_starts = std::move(m_starts);
    return keys;
}

qsizetype MuriNoteKeys::blockOf(quint32 start) const
{
    // Finds the last block starting at or before the position. With block starts 0 and 100,
    // position 99 lies in block 0 and position 100 in block 1.
    return std::upper_bound(m_blockStarts.cbegin(), m_blockStarts.cend(), start) - m_blockStarts.cbegin() - 1;
}

// The length is the distance to the next start less the '\0'. The view does not keep the block
// alive, unlike the string from at().
QStringView MuriNoteKeys::view(qsizetype i) const
{
    const quint32 start = m_starts.at(i);
    const qsizetype block = blockOf(start);
    return QStringView(m_blocks.at(block).constData() + (start - m_blockStarts.at(block)),
        qsizetype(m_starts.at(i + 1) - start) - 1);
}

QString MuriNoteKeys::at(qsizetype i) const
{
    const quint32 start = m_starts.at(i);
    const qsizetype block = blockOf(start);
    // A copy of the block's pointer, narrowed to the key: it shares the block.
    QString::DataPointer data = m_blocks.at(block).data_ptr();
    data.ptr += start - m_blockStarts.at(block);
    data.size = qsizetype(m_starts.at(i + 1) - start) - 1;
    return QString(std::move(data));
}

// Gives the same strings as at() for each index, but walks the blocks along with the keys instead
// of searching for each one, as the starts only ascend.
QList<QString> MuriNoteKeys::strings() const
{
    QList<QString> keys;
    keys.reserve(size());
    qsizetype block = 0;
    for (qsizetype i = 0; i < size(); ++i) {
        task::pollCancellation();
        const quint32 start = m_starts.at(i);
        while (block + 1 < m_blockStarts.size() && m_blockStarts.at(block + 1) <= start)
            ++block;
        QString::DataPointer data = m_blocks.at(block).data_ptr();
        data.ptr += start - m_blockStarts.at(block);
        data.size = qsizetype(m_starts.at(i + 1) - start) - 1;
        keys.append(QString(std::move(data)));
    }
    return keys;
}

QString MuriNoteKeys::joined(QChar separator) const
{
    if (isEmpty())
        return {};
    // Each key is stored with one terminator, and a separator takes the place of all but the last.
    // Keys of 3 and 5 characters span 10 stored characters and join to 9.
    QString text(qsizetype(m_starts.last() - m_starts.first()) - 1, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size(); ++i) {
        if (i > 0)
            *out++ = separator;
        const QStringView key = view(i);
        out = std::copy(key.cbegin(), key.cend(), out);
    }
    return text;
}

// Compares key by key rather than block by block, because equal lists may be cut into blocks
// differently.
bool operator==(const MuriNoteKeys& a, const MuriNoteKeys& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.view(i) != b.view(i))
            return false;
    }
    return true;
}

namespace {

// "prefix|time|values…", measured before it is written.
template <std::size_t N>
class TimedKeyText {
public:
    // The values are formatted here and not kept, so the array may be a temporary braced list.
    TimedKeyText(QLatin1StringView prefix, double time, const qint64 (&values)[N])
        : m_prefix(prefix)
        , m_time(internal::formatSeconds(time, m_seconds))
    {
        m_size = prefix.size() + 1 + m_time.size();
        for (std::size_t k = 0; k < N; ++k) {
            m_numbers[k] = internal::formatInteger(values[k], m_digits[k]);
            m_size += 1 + m_numbers[k].size();
        }
    }
    TimedKeyText(const TimedKeyText&) = delete;
    TimedKeyText& operator=(const TimedKeyText&) = delete;

    qsizetype size() const { return m_size; }

    // Writes size() characters.
    void write(QChar* into) const
    {
        char16_t* out = reinterpret_cast<char16_t*>(into);
        const auto putLatin1 = [&out](QLatin1StringView text) {
            for (const char c : text)
                *out++ = char16_t(uchar(c));
        };
        putLatin1(m_prefix);
        *out++ = u'|';
        putLatin1(m_time);
        for (std::size_t k = 0; k < N; ++k) {
            *out++ = u'|';
            putLatin1(m_numbers[k]);
        }
    }

    QString text() const
    {
        // One exact allocation.
        QString key(m_size, Qt::Uninitialized);
        write(key.data());
        return key;
    }

private:
    QLatin1StringView m_prefix;
    char m_seconds[400];
    // A 64-bit integer takes at most 20 characters with its sign.
    char m_digits[N][24];
    QLatin1StringView m_time;
    QLatin1StringView m_numbers[N];
    qsizetype m_size = 0;
};

// The text of slideHeadStarKey.
struct StarKeyText : TimedKeyText<4> {
    explicit StarKeyText(const TimelineNoteMarker& note)
        : TimedKeyText<4>(QLatin1StringView("slide_head_star"), note.time,
            { note.startPosition, note.sourceLine, note.sourceColumn, note.groupId })
    {
    }
};

} // namespace

QString slideHeadStarKey(const TimelineNoteMarker& note)
{
    return StarKeyText(note).text();
}

// Slides sharing a star head get one key when time, line, position and the three head flags agree;
// the column is left out so that they meet. Any other head star is told apart by its column and
// insertion index.
QString headStarNoteKey(const TimelineNoteMarker& note)
{
    if (note.sharedStarHead)
        return TimedKeyText<5>(QLatin1StringView("same_head_star_note"), note.time,
            { note.sourceLine, note.startPosition, note.breakHead ? 1 : 0, note.exHead ? 1 : 0,
                note.headEach ? 1 : 0 })
            .text();
    return TimedKeyText<4>(QLatin1StringView("head_star_note"), note.time,
        { note.sourceLine, note.sourceColumn, note.startPosition, note.insertionIndex })
        .text();
}

// Collects the positions of the notes with a star head on a button, ascending, and writes their
// keys in the same order, so one rank indexes both lists.
MuriSlideHeadStarKeys::MuriSlideHeadStarKeys(const QList<TimelineNoteMarker>& notes)
{
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        if (hasStarHeadOnButton(notes.at(i)))
            m_notes.push_back(qint32(i));
    }
    if (!m_notes.empty()) {
        const std::size_t buckets = std::size_t(m_notes.back() >> bucketBits) + 1;
        // Entry b is the rank of the first such note in bucket b or later, and the extra last
        // entry is the total. Three notes in buckets 0, 0 and 2 give 0, 2, 2, 3: bucket 1 spans
        // ranks 2 to 2 and is empty.
        m_bucketRanks.assign(buckets + 1, qint32(m_notes.size()));
        // Runs backwards so that the lowest rank in a bucket is written last and stays.
        for (std::size_t r = m_notes.size(); r-- > 0;)
            m_bucketRanks[std::size_t(m_notes[r] >> bucketBits)] = qint32(r);
        // A bucket without such a note starts where the next one does.
        for (std::size_t b = buckets; b-- > 0;)
            m_bucketRanks[b] = std::min(m_bucketRanks[b], m_bucketRanks[b + 1]);
    }
    // A star key is near 40 characters.
    MuriNoteKeys::Writer writer(size(), size() * 40);
    for (const qint32 i : m_notes) {
        task::pollCancellation();
        const StarKeyText text(notes.at(i));
        text.write(writer.append(text.size()));
    }
    m_keys = writer.finish();
}

// Gives the rank of the note at a position among those with a star key, or -1 when it has none.
// Only the position's own bucket is searched.
qsizetype MuriSlideHeadStarKeys::rankOf(qsizetype position) const
{
    if (position < 0 || std::size_t(position >> bucketBits) + 1 >= m_bucketRanks.size())
        return -1;
    const std::size_t bucket = std::size_t(position >> bucketBits);
    const auto first = m_notes.cbegin() + m_bucketRanks[bucket];
    const auto last = m_notes.cbegin() + m_bucketRanks[bucket + 1];
    const auto it = std::lower_bound(first, last, position);
    return it != last && *it == position ? it - m_notes.cbegin() : -1;
}

QString MuriSlideHeadStarKeys::keyOf(qsizetype position) const
{
    const qsizetype rank = rankOf(position);
    return rank >= 0 ? at(rank) : QString();
}

namespace {

quint32 keyHash(QStringView key)
{
    const std::size_t hash = qHash(key, std::size_t(0));
    // Folds the upper half into the lower one. Widening to 64 bits first keeps the shift defined
    // where size_t has 32 bits.
    return quint32(hash ^ (quint64(hash) >> 32));
}

} // namespace

// The notes, and the keys and star keys when given, are kept by address and must outlive the
// index. Given lists must belong to the same notes in the same order; a null one is built and held
// here.
MuriNoteKeyIndex::MuriNoteKeyIndex(
    const QList<TimelineNoteMarker>& notes, const QList<QString>* keys, const MuriSlideHeadStarKeys* starKeys)
    : m_notes(&notes)
    , m_keys(keys)
    , m_starKeys(starKeys)
{
    if (!m_keys) {
        m_ownKeys = noteIdentityKeys(notes);
        m_keys = &m_ownKeys;
    }
    if (!m_starKeys) {
        m_ownStarKeys = MuriSlideHeadStarKeys(notes);
        m_starKeys = &m_ownStarKeys;
    }
    // At most seven entries in ten used; the table is sized to that, not to
    // a power of two.
    const std::size_t entries = std::size_t(notes.size() + m_starKeys->size());
    // Always larger than the number of entries, so a free place remains and every probe ends. 700
    // entries get 1001 places.
    m_table.assign(std::max<std::size_t>(16, entries * 10 / 7 + 1), 0);
    // In note order, a note's identity key before its star key: a later entry
    // under a key replaces the earlier one.
    qsizetype star = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        insert(m_keys->at(i), qint32(2 * i), true);
        if (star < m_starKeys->size() && m_starKeys->noteAt(star) == i) {
            insert(m_starKeys->viewAt(star), qint32(2 * i + 1), false);
            ++star;
        }
    }
    // Each new key raised the size by one, so it equals the entry count only when no key occurred
    // twice.
    m_distinct = std::size_t(m_size) == entries;
}

QStringView MuriNoteKeyIndex::keyAt(qint32 slot) const
{
    if (slot % 2 == 0)
        return m_keys->at(slot / 2);
    // A star slot names the note's position, while the star keys are stored by rank.
    return m_starKeys->viewAt(m_starKeys->rankOf(slot / 2));
}

QString MuriNoteKeyIndex::starKeyAt(qint32 slot) const
{
    return m_starKeys->keyOf(slot / 2);
}

std::size_t MuriNoteKeyIndex::homeOf(quint32 hash) const
{
    // The hash scaled to the table: its high bits pick the entry.
    return std::size_t((quint64(hash) * m_table.size()) >> 32);
}

std::size_t MuriNoteKeyIndex::nextEntry(std::size_t at) const
{
    return at + 1 == m_table.size() ? 0 : at + 1;
}

// Packs the slots without gaps, identity slots first and star slots by rank behind them. With 10
// notes, where the note at position 7 has star rank 2, slot 14 becomes 7 and slot 15 becomes 12.
qsizetype MuriNoteKeyIndex::denseSlot(qint32 slot) const
{
    if (slot % 2 == 0)
        return slot / 2;
    return m_notes->size() + m_starKeys->rankOf(slot / 2);
}

void MuriNoteKeyIndex::insert(QStringView key, qint32 slot, bool identity)
{
    const quint32 hash = keyHash(key);
    for (std::size_t at = homeOf(hash);; at = nextEntry(at)) {
        quint64& entry = m_table[at];
        if (entry == 0) {
            // The hash fills the upper half and slot + 1 the lower, so a used entry is never 0,
            // the mark of a free place.
            entry = (quint64(hash) << 32) | quint64(slot + 1);
            ++m_size;
            if (identity)
                ++m_identityKeys;
            return;
        }
        // The texts are compared only when the full hashes agree, since different keys can share a
        // hash.
        if (quint32(entry >> 32) == hash && keyAt(qint32(quint32(entry)) - 1) == key) {
            entry = (quint64(hash) << 32) | quint64(slot + 1);
            return;
        }
    }
}

// Gives -1 for an unknown key. A key borne by several notes leads to the last one inserted.
qint32 MuriNoteKeyIndex::slotOf(const QString& key) const
{
    if (m_table.empty())
        return -1;
    const quint32 hash = keyHash(key);
    for (std::size_t at = homeOf(hash);; at = nextEntry(at)) {
        const quint64 entry = m_table[at];
        if (entry == 0)
            return -1;
        const qint32 slot = qint32(quint32(entry)) - 1;
        if (quint32(entry >> 32) == hash && keyAt(slot) == key)
            return slot;
    }
}

std::optional<NoteRef> MuriNoteRefs::find(const QString& key) const
{
    const qint32 slot = m_index ? m_index->slotOf(key) : -1;
    if (slot < 0)
        return std::nullopt;
    return at(slot);
}

// Needs an index and a valid slot. Both slots of a note give the same number: its insertion index,
// or its position when that is negative.
NoteRef MuriNoteRefs::at(qint32 slot) const
{
    const TimelineNoteMarker& note = m_index->noteAt(slot);
    const qint32 position = slot / 2;
    NoteRef ref { note.insertionIndex >= 0 ? note.insertionIndex : position, note.time, note.sourceLine,
        note.sourceColumn, note.kind };
    // A star slot stands for the head, so it is reported as a tap at the display column.
    if (slot % 2 == 1) {
        ref.column = noteDisplayColumn(note);
        ref.kind = u"tap"_s;
    }
    return ref;
}

const TimelineNoteMarker* MuriNotesByKey::value(const QString& key) const
{
    const qint32 slot = m_index ? m_index->slotOf(key) : -1;
    // Star keys give null here even though the index knows them. The pointer leads into the
    // indexed note list.
    return slot >= 0 && slot % 2 == 0 ? &m_index->noteAt(slot) : nullptr;
}

// Leads from a star key to the identity key of the slide or wifi it belongs to. Unknown keys and
// identity keys give the fallback.
QString MuriHeadStarKeys::value(const QString& key, const QString& fallback) const
{
    const qint32 slot = m_index ? m_index->slotOf(key) : -1;
    return slot >= 0 && slot % 2 == 1 ? m_index->identityKeyAt(slot) : fallback;
}

MuriActionIndex::MuriActionIndex(MuriNoteKeyIndexPtr index)
    : m_index(std::move(index))
    , m_actionOfSlot(m_index ? std::size_t(m_index->denseSlotCount()) : 0, -1)
{
}

void MuriActionIndex::insert(const QString& key, qint32 slot, qint32 action)
{
    if (!m_index)
        return;
    // Counts every call made with an index, even when the key is unknown and nothing is stored.
    ++m_stored;
    // With distinct keys a note's own slot is where its key leads.
    const qint32 to = slot >= 0 && m_index->distinct() ? slot : m_index->slotOf(key);
    if (to >= 0)
        m_actionOfSlot[std::size_t(m_index->denseSlot(to))] = action;
}

qint32 MuriActionIndex::value(const QString& key, qint32 fallback) const
{
    const qint32 slot = m_index ? m_index->slotOf(key) : -1;
    if (slot < 0)
        return fallback;
    const qint32 action = m_actionOfSlot[std::size_t(m_index->denseSlot(slot))];
    // Negative marks a slot without an action, so a negative action reads as none stored.
    return action < 0 ? fallback : action;
}

qint32 noteDisplayColumn(const TimelineNoteMarker& note)
{
    return std::max<qint32>(1, note.sourceColumn + 1);
}

bool isSlideOrWifi(const TimelineNoteMarker& note)
{
    return note.kind == u"slide"_s || note.kind == u"wifi"_s;
}

bool hasStarHeadOnButton(const TimelineNoteMarker& note)
{
    return isSlideOrWifi(note) && note.hasStarHead && !note.mineHead && note.startPosition >= 1
        && note.startPosition <= 8;
}

double padReleaseTime(const TimelineNoteMarker& note)
{
    constexpr double frame = 0.016666666666666666;
    if (note.kind == u"hold"_s) {
        // A hold no longer than one frame is released one frame after its start, whatever
        // holdEndAtSlideStart says. A hold from 2.0 to 3.0 is released at about 3.0167, or at 3.0
        // with that flag.
        if (note.endTime - note.time <= frame + 1e-9)
            return note.time + frame;
        return std::max(note.time, note.endTime) + (note.holdEndAtSlideStart ? 0.0 : frame);
    }
    if (note.kind == u"touch_hold"_s)
        return std::max(note.time, note.endTime) + (note.holdEndAtSlideStart ? 0.0 : frame);
    return note.time + frame;
}

qint64 deadlineTickAfter(double time, double window)
{
    // The small addend lets a deadline that rounding left just under a whole tick count as on it:
    // 11.9999999 floors to 12 and gives 13, the same as 12.0 or 12.4.
    const double ticks = std::floor((time + window) * judgeTicksPerSecond + 1e-6);
    // Beyond what 64 bits hold the tick saturates; such notes never fit a judge pass.
    if (!(ticks < 9.2e18))
        return std::numeric_limits<qint64>::max();
    if (!(ticks > -9.2e18))
        return std::numeric_limits<qint64>::min() + 1;
    return qint64(ticks) + 1;
}

} // namespace vorlane::muri
