/*
 * Turns note kind and touch area texts into one-byte codes and gives back the texts of codes
 * outside the fixed sets. Each code() tries its fixed names first and passes what is left to a
 * process-wide table, one for kinds and one for areas, so a table code means something only
 * together with its own table. Table codes follow the order of first use and can differ from run
 * to run.
 */
#include "core/chart/parser/NoteNameCode.h"

#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace {

// The texts outside a fixed list, each in the slot of its code. A slot is
// written once, under the lock, before its code is handed out, and never
// moves, so a code's text is read without the lock.
template <int FixedCount> class OtherNames {
public:
    quint8 code(QStringView text)
    {
        const std::lock_guard lock(m_mutex);
        // Relaxed is enough here, as the count changes only under the lock held.
        const int count = m_count.load(std::memory_order_relaxed);
        for (int i = 0; i < count; ++i) {
            if (m_texts[std::size_t(i)] == text)
                return quint8(FixedCount + i);
        }
        // Codes must fit a byte: with FixedCount 7, slot 248 gets code 255, and the next new text
        // throws before anything is written.
        if (FixedCount + count > 255)
            throw std::length_error("too many distinct note field texts");
        m_texts[std::size_t(count)] = text.toString();
        // Raised only once the text is in its slot; if the copy throws, the slot stays uncounted
        // and the next new text takes it.
        m_count.store(count + 1, std::memory_order_release);
        return quint8(FixedCount + count);
    }

    const QString& text(quint8 code) const
    {
        const int slot = int(code) - FixedCount;
        Q_ASSERT_X(slot >= 0 && slot < m_count.load(std::memory_order_acquire), "NoteNameCode",
            "a code no text was stored under");
        return m_texts[std::size_t(slot)];
    }

private:
    std::mutex m_mutex;
    std::atomic<int> m_count { 0 };
    std::array<QString, 256 - FixedCount> m_texts;
};

OtherNames<NoteKindNames::fixedCount>& otherKinds()
{
    static OtherNames<NoteKindNames::fixedCount> names;
    return names;
}

OtherNames<TouchAreaNames::fixedCount>& otherAreas()
{
    static OtherNames<TouchAreaNames::fixedCount> names;
    return names;
}

bool same(QStringView text, const char16_t* fixed, qsizetype size)
{
    // The sizes are compared first, so std::equal never reads past the end of `fixed`.
    return text.size() == size && std::equal(text.utf16(), text.utf16() + size, fixed);
}

} // namespace

quint8 NoteKindNames::code(QStringView text)
{
    switch (text.size()) {
    case 0:
        return quint8(NoteKindCode::None);
    case 3:
        if (same(text, u"tap", 3))
            return quint8(NoteKindCode::Tap);
        break;
    case 4:
        if (same(text, u"hold", 4))
            return quint8(NoteKindCode::Hold);
        if (same(text, u"wifi", 4))
            return quint8(NoteKindCode::Wifi);
        break;
    case 5:
        if (same(text, u"slide", 5))
            return quint8(NoteKindCode::Slide);
        if (same(text, u"touch", 5))
            return quint8(NoteKindCode::Touch);
        break;
    case 10:
        if (same(text, u"touch_hold", 10))
            return quint8(NoteKindCode::TouchHold);
        break;
    default:
        break;
    }
    return otherKinds().code(text);
}

const QString& NoteKindNames::otherText(quint8 code)
{
    return otherKinds().text(code);
}

quint8 TouchAreaNames::code(QStringView text)
{
    if (text.isEmpty())
        return quint8(TouchAreaCode::None);
    if (text.size() == 1 && text.at(0) == u'C')
        return quint8(TouchAreaCode::Centre);
    if (text.size() == 2 && text.at(1) >= u'1' && text.at(1) <= u'8') {
        const TouchAreaCode area = touchAreaCode(text.at(0), text.at(1).unicode() - u'0');
        // None already stands for the empty text, so a name such as a letter touchAreaCode turns
        // down goes to the table and keeps its text.
        if (area != TouchAreaCode::None)
            return quint8(area);
    }
    return otherAreas().code(text);
}

const QString& TouchAreaNames::otherText(quint8 code)
{
    return otherAreas().text(code);
}
