#include "core/chart/analysis/NoteKeys.h"

#include "core/chart/analysis/internal/TextAppend.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

QString noteIdentityKey(const TimelineNoteMarker& note)
{
    // Measured first and written into one exact allocation.
    char seconds[400];
    const QLatin1StringView time = internal::formatSeconds(note.time, seconds);
    char digits[4][24];
    const QLatin1StringView numbers[4] = { internal::formatInteger(note.startPosition, digits[0]),
        internal::formatInteger(note.endPosition, digits[1]), internal::formatInteger(note.sourceLine, digits[2]),
        internal::formatInteger(note.sourceColumn, digits[3]) };
    qsizetype size = note.kind.size() + 1 + time.size() + 1 + note.slide().shapeKey.size();
    for (const QLatin1StringView& number : numbers)
        size += 1 + number.size();
    for (const QString& segment : note.slide().segmentShapeKeys)
        size += 1 + segment.size();
    QString key(size, Qt::Uninitialized);
    QChar* out = key.data();
    const auto put = [&out](QStringView text) {
        std::copy(text.cbegin(), text.cend(), out);
        out += text.size();
    };
    const auto putLatin1 = [&out](QLatin1StringView text) {
        for (const char c : text)
            *out++ = QLatin1Char(c);
    };
    put(note.kind);
    *out++ = u'|';
    putLatin1(time);
    for (const QLatin1StringView& number : numbers) {
        *out++ = u'|';
        putLatin1(number);
    }
    *out++ = u'|';
    put(note.slide().shapeKey);
    for (qsizetype i = 0; i < note.slide().segmentShapeKeys.size(); ++i) {
        *out++ = i == 0 ? u'|' : u'/';
        put(note.slide().segmentShapeKeys.at(i));
    }
    return key;
}

QList<QString> noteIdentityKeys(const QList<TimelineNoteMarker>& notes)
{
    QList<QString> keys;
    keys.reserve(notes.size());
    for (const TimelineNoteMarker& note : notes) {
        task::pollCancellation();
        keys.append(noteIdentityKey(note));
    }
    return keys;
}

namespace {

template <std::size_t N>
QString timedKey(QLatin1StringView prefix, double time, const qint64 (&values)[N])
{
    // Measured first and written into one exact allocation.
    char seconds[400];
    const QLatin1StringView timeText = internal::formatSeconds(time, seconds);
    char digits[N][24];
    QLatin1StringView numbers[N];
    qsizetype size = prefix.size() + 1 + timeText.size();
    for (std::size_t k = 0; k < N; ++k) {
        numbers[k] = internal::formatInteger(values[k], digits[k]);
        size += 1 + numbers[k].size();
    }
    QString key(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    const auto putLatin1 = [&out](QLatin1StringView text) {
        for (const char c : text)
            *out++ = char16_t(uchar(c));
    };
    putLatin1(prefix);
    *out++ = u'|';
    putLatin1(timeText);
    for (std::size_t k = 0; k < N; ++k) {
        *out++ = u'|';
        putLatin1(numbers[k]);
    }
    return key;
}

} // namespace

QString slideHeadStarKey(const TimelineNoteMarker& note)
{
    return timedKey(QLatin1StringView("slide_head_star"), note.time,
        { note.startPosition, note.sourceLine, note.sourceColumn, note.groupId });
}

QString headStarNoteKey(const TimelineNoteMarker& note)
{
    if (note.sharedStarHead)
        return timedKey(QLatin1StringView("same_head_star_note"), note.time,
            { note.sourceLine, note.startPosition, note.breakHead ? 1 : 0, note.exHead ? 1 : 0,
                note.headEach ? 1 : 0 });
    return timedKey(QLatin1StringView("head_star_note"), note.time,
        { note.sourceLine, note.sourceColumn, note.startPosition, note.insertionIndex });
}

namespace {

quint32 keyHash(const QString& key)
{
    const std::size_t hash = qHash(QStringView(key), std::size_t(0));
    return quint32(hash ^ (quint64(hash) >> 32));
}

} // namespace

MuriNoteKeyIndex::MuriNoteKeyIndex(
    const QList<TimelineNoteMarker>& notes, const QList<QString>* keys, const QList<QString>* starKeys)
    : m_notes(&notes)
    , m_keys(keys)
{
    if (!m_keys) {
        m_ownKeys = noteIdentityKeys(notes);
        m_keys = &m_ownKeys;
    }
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        if (hasStarHeadOnButton(notes.at(i)))
            m_starNotes.push_back(qint32(i));
    }
    m_starKeys.reserve(qsizetype(m_starNotes.size()));
    for (const qint32 i : m_starNotes)
        m_starKeys.append(starKeys ? starKeys->at(i) : slideHeadStarKey(notes.at(i)));
    // At most seven entries in ten used.
    const std::size_t entries = std::size_t(notes.size()) + m_starNotes.size();
    std::size_t capacity = 16;
    while (capacity * 7 < entries * 10)
        capacity *= 2;
    m_table.assign(capacity, 0);
    m_mask = capacity - 1;
    // In note order, a note's identity key before its star key: a later entry
    // under a key replaces the earlier one.
    std::size_t star = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        insert(m_keys->at(i), qint32(2 * i), true);
        if (star < m_starNotes.size() && m_starNotes[star] == i) {
            insert(m_starKeys.at(qsizetype(star)), qint32(2 * i + 1), false);
            ++star;
        }
    }
    m_distinct = std::size_t(m_size) == entries;
}

const QString& MuriNoteKeyIndex::keyAt(qint32 slot) const
{
    if (slot % 2 == 0)
        return m_keys->at(slot / 2);
    const auto it = std::lower_bound(m_starNotes.cbegin(), m_starNotes.cend(), slot / 2);
    return m_starKeys.at(it - m_starNotes.cbegin());
}

void MuriNoteKeyIndex::insert(const QString& key, qint32 slot, bool identity)
{
    const quint32 hash = keyHash(key);
    for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
        quint64& entry = m_table[at];
        if (entry == 0) {
            entry = (quint64(hash) << 32) | quint64(slot + 1);
            ++m_size;
            if (identity)
                ++m_identityKeys;
            return;
        }
        if (quint32(entry >> 32) == hash && keyAt(qint32(quint32(entry)) - 1) == key) {
            entry = (quint64(hash) << 32) | quint64(slot + 1);
            return;
        }
    }
}

qint32 MuriNoteKeyIndex::slotOf(const QString& key) const
{
    if (m_table.empty())
        return -1;
    const quint32 hash = keyHash(key);
    for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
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

NoteRef MuriNoteRefs::at(qint32 slot) const
{
    const TimelineNoteMarker& note = m_index->noteAt(slot);
    const qint32 position = slot / 2;
    NoteRef ref { note.insertionIndex >= 0 ? note.insertionIndex : position, note.time, note.sourceLine,
        note.sourceColumn, note.kind };
    if (slot % 2 == 1) {
        ref.column = noteDisplayColumn(note);
        ref.kind = u"tap"_s;
    }
    return ref;
}

const TimelineNoteMarker* MuriNotesByKey::value(const QString& key) const
{
    const qint32 slot = m_index ? m_index->slotOf(key) : -1;
    return slot >= 0 && slot % 2 == 0 ? &m_index->noteAt(slot) : nullptr;
}

QString MuriHeadStarKeys::value(const QString& key, const QString& fallback) const
{
    const qint32 slot = m_index ? m_index->slotOf(key) : -1;
    return slot >= 0 && slot % 2 == 1 ? m_index->identityKeyAt(slot) : fallback;
}

MuriActionIndex::MuriActionIndex(MuriNoteKeyIndexPtr index)
    : m_index(std::move(index))
    , m_actionOfSlot(m_index ? std::size_t(2 * m_index->notes().size()) : 0, -1)
{
}

void MuriActionIndex::insert(const QString& key, qint32 slot, qint32 action)
{
    if (!m_index)
        return;
    ++m_stored;
    // With distinct keys a note's own slot is where its key leads.
    const qint32 to = slot >= 0 && m_index->distinct() ? slot : m_index->slotOf(key);
    if (to >= 0)
        m_actionOfSlot[std::size_t(to)] = action;
}

qint32 MuriActionIndex::value(const QString& key, qint32 fallback) const
{
    const qint32 slot = m_index ? m_index->slotOf(key) : -1;
    if (slot < 0 || m_actionOfSlot[std::size_t(slot)] < 0)
        return fallback;
    return m_actionOfSlot[std::size_t(slot)];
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
    const double ticks = std::floor((time + window) * judgeTicksPerSecond + 1e-6);
    // Beyond what 64 bits hold the tick saturates; such notes never fit a judge pass.
    if (!(ticks < 9.2e18))
        return std::numeric_limits<qint64>::max();
    if (!(ticks > -9.2e18))
        return std::numeric_limits<qint64>::min() + 1;
    return qint64(ticks) + 1;
}

} // namespace vorlane::muri
