/*
 * Moves parsed notes by a time offset and writes a note list as a byte signature, or as a short
 * digest of it, so that lists can be told apart by their bytes. Both forms share
 * appendSignatureLine, which fixes the order of the fields, and SignatureWriter, which either
 * keeps the text whole or passes it in windows to a WindowDigest. The writer's take() has to come
 * last, as it hands over the buffer or feeds the final window. buildTimelineNotes shifts before it
 * digests, so the digest covers the shifted times.
 */
#include "core/chart/analysis/TimelineNotes.h"

#include "core/chart/analysis/internal/TextAppend.h"
#include "task/CancellationScope.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorlane::simai {

namespace {

void shift(double& value, double offset, bool strict)
{
    if (strict || (std::isfinite(value) && std::isfinite(offset)))
        value += offset;
}

// Any negative value counts as none, and NaN fails the comparison too, so both stay even with
// strict set. With an offset of 0.5 an end of 2.0 becomes 2.5.
void shiftOptional(double& value, double offset, bool strict)
{
    if (value >= 0.0) // -1 stands for "no value"
        shift(value, offset, strict);
}

// Two seeded 64-bit hash chains over the text, window after window: a
// 128-bit digest that changes with any byte.
class WindowDigest {
public:
    // The hash so far seeds the next window, so the result depends on where the text is cut as
    // well as on its bytes: another window size gives other digests.
    void add(QByteArrayView bytes)
    {
        m_first = qHashBits(bytes.data(), size_t(bytes.size()), m_first);
        m_second = qHashBits(bytes.data(), size_t(bytes.size()), m_second);
    }
    QByteArray result() const
    {
        QByteArray out(2 * sizeof(quint64), Qt::Uninitialized);
        const quint64 values[] = { quint64(m_first), quint64(m_second) };
        std::memcpy(out.data(), values, sizeof(values));
        return out;
    }

private:
    size_t m_first = size_t(0x243f6a8885a308d3ull);
    size_t m_second = size_t(0x13198a2e03707344ull);
};

// Writes straight into a byte buffer; QByteArray's own appends cost a call
// per character. With a digest the buffer is a window of kDigestWindow bytes
// that is fed to it whenever it fills, so the text is never whole.
class SignatureWriter {
public:
    static constexpr qsizetype kDigestWindow = 64 * 1024;

    // Exactly `reserve` bytes: a growing resize would round a long chart's
    // buffer up to the next power of two.
    explicit SignatureWriter(qsizetype reserve, WindowDigest* hash = nullptr)
        : m_buffer(hash ? kDigestWindow : std::max<qsizetype>(reserve, 256), Qt::Uninitialized)
        , m_hash(hash)
    {
        m_data = m_buffer.data();
        m_capacity = m_buffer.size();
    }

    void put(char c)
    {
        room(1);
        m_data[m_size++] = c;
    }
    void put(const char* data, qsizetype size)
    {
        room(size);
        std::memcpy(m_data + m_size, data, size_t(size));
        m_size += size;
    }
    void putInteger(qint64 value)
    {
        // A qint64 takes at most 20 characters with its sign. Only the size of the result is used
        // below, so the digits must begin at text.
        char text[24];
        put(text, vorlane::muri::internal::formatInteger(value, text).size());
    }
    void putSeconds(double value)
    {
        char text[400];
        const QLatin1StringView formatted = vorlane::muri::internal::formatSeconds(value, text);
        put(formatted.data(), formatted.size());
    }
    void putUtf8(const QString& text)
    {
        const QChar* data = text.constData();
        const qsizetype size = text.size();
        room(size);
        // Worked out after room(), which may move the buffer or set m_size back to 0.
        char* target = m_data + m_size;
        for (qsizetype i = 0; i < size; ++i) {
            if (data[i].unicode() >= 0x80) {
                // One unit beyond ASCII sends the whole string through toUtf8. The characters
                // copied so far do not count, because m_size has not moved: put() writes over
                // them, and a flush in between leaves them out.
                const QByteArray utf8 = text.toUtf8();
                put(utf8.constData(), utf8.size());
                return;
            }
            target[i] = char(data[i].unicode());
        }
        m_size += size;
    }
    // The signature lives as long as its notes: the room left over is given back.
    QByteArray take()
    {
        if (m_hash) {
            flush();
            return m_hash->result();
        }
        // Cuts off the uninitialized tail. The move below leaves m_data stale, so nothing may be
        // put afterwards.
        m_buffer.resize(m_size);
        m_buffer.squeeze();
        return std::move(m_buffer);
    }

private:
    void flush()
    {
        m_hash->add(QByteArrayView(m_data, m_size));
        m_size = 0;
    }
    void room(qsizetype size)
    {
        if (Q_LIKELY(m_size + size <= m_capacity))
            return;
        if (m_hash) {
            // With 65530 bytes held, 10 more would pass 65536, so the window is fed and the 10
            // start the next one. Only a single piece larger than the buffer goes on to the
            // resize, which then starts from m_size 0.
            flush();
            if (size <= m_capacity)
                return;
        }
        m_buffer.resize(std::max(m_capacity * 2, m_size + size));
        m_data = m_buffer.data();
        m_capacity = m_buffer.size();
    }

    QByteArray m_buffer;
    WindowDigest* m_hash = nullptr;
    char* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

// A change in a field that is not written here leaves signature and digest as they were.
void appendSignatureLine(SignatureWriter& out, const TimelineNoteMarker& note)
{
    const char sep = '|';
    for (qint32 v : { note.sourceLine, note.sourceColumn, note.startPosition, note.endPosition }) {
        out.putInteger(v);
        out.put(sep);
    }
    for (double v : { note.time, note.endTime, note.slideStartTime }) {
        out.putSeconds(v);
        out.put(sep);
    }
    out.putUtf8(note.kind);
    out.put(sep);
    out.putUtf8(note.slide().shapeKey());
    out.put(sep);
    // The count keeps lists apart that would read alike: one key "a,b" gives "1|a,b,|", the keys
    // "a" and "b" give "2|a,b,|".
    out.putInteger(note.slide().segmentShapeKeys().size());
    out.put(sep);
    for (const QString& key : note.slide().segmentShapeKeys()) {
        out.putUtf8(key);
        out.put(',');
    }
    out.put(sep);
    for (const QList<double>* list : { &note.slide().segmentStartTimes, &note.slide().segmentDurations }) {
        out.putInteger(list->size());
        out.put(sep);
        for (double v : *list) {
            out.putSeconds(v);
            out.put(',');
        }
        out.put(sep);
    }
    out.putInteger(note.groupId);
    out.put(sep);
    for (bool flag : { note.tapStar, note.tapStarSpin, note.each, note.isBreak, note.isEx, note.firework,
             note.breakHead, note.breakBody, note.exHead, note.headEach, note.tapHead, note.slideEach,
             note.sharedStarHead, note.atSlideStart, note.holdEndAtSlideStart, note.nearSlidePath, note.endAtSlideStart,
             note.startAtSlideEnd, note.hasStarHead, note.headlessNoFade }) {
        out.put(flag ? '1' : '0');
        out.put(sep);
    }
    out.putUtf8(note.touchArea);
    out.put('\n');
}

} // namespace

QList<TimelineNoteMarker> shiftTimelineNotes(const QList<TimelineNoteMarker>& notes, bool strict, double offsetSeconds)
{
    QList<TimelineNoteMarker> shifted = notes; // shared until the first write
    if (offsetSeconds == 0.0)
        return shifted;
    // Iterating the non-const list detaches it, so the caller's notes keep their times.
    for (TimelineNoteMarker& note : shifted) {
        task::pollCancellation();
        shift(note.time, offsetSeconds, strict);
        shiftOptional(note.endTime, offsetSeconds, strict);
        shiftOptional(note.slideStartTime, offsetSeconds, strict);
        shiftOptional(note.headTime, offsetSeconds, strict);
        if (note.slide().segmentStartTimes.isEmpty())
            continue; // no block of its own for a note without segments
        // Segment starts have no "none" value: negative ones are shifted as well.
        for (double& start : note.editSlide().segmentStartTimes) {
            task::pollCancellation();
            shift(start, offsetSeconds, strict);
        }
    }
    return shifted;
}

SimaiTimelineNotes buildTimelineNotes(const SimaiParseResult& parseResult, double offsetSeconds)
{
    SimaiTimelineNotes result;
    result.notes = shiftTimelineNotes(parseResult.notes, false, offsetSeconds);
    result.signature = timelineNotesDigest(result);
    return result;
}

QByteArray timelineNotesSignature(const SimaiTimelineNotes& notes)
{
    if (notes.notes.isEmpty())
        return {};
    // A first estimate of 128 bytes a note, which room() enlarges when lines run longer; a single
    // note still gets the minimum of 256.
    SignatureWriter writer(notes.notes.size() * 128);
    for (const TimelineNoteMarker& note : notes.notes) {
        task::pollCancellation();
        appendSignatureLine(writer, note);
    }
    return writer.take();
}

QByteArray timelineNotesDigest(const SimaiTimelineNotes& notes)
{
    if (notes.notes.isEmpty())
        return {};
    // Declared before the writer, which keeps a pointer to it. The reserve of 0 has no effect,
    // since a writer with a digest starts at the window size.
    WindowDigest digest;
    SignatureWriter writer(0, &digest);
    for (const TimelineNoteMarker& note : notes.notes) {
        task::pollCancellation();
        appendSignatureLine(writer, note);
    }
    return writer.take();
}

} // namespace vorlane::simai
