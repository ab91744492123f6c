#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <array>

namespace vorlane::muri::internal {

// Area names as small numbers in order of first use, so that the passes
// group and compare numbers; the stage's two-character names (A1..E8) skip
// the hash.
class AreaNumbers {
public:
    AreaNumbers() { m_short.fill(-1); }

    // The number of `area`, assigned on first use.
    qint32 numberOf(const QString& area)
    {
        const qsizetype slot = shortSlot(area);
        if (slot >= 0) {
            qint32& number = m_short[std::size_t(slot)];
            if (number < 0)
                number = add(area);
            return number;
        }
        auto it = m_other.constFind(area);
        if (it == m_other.constEnd())
            it = m_other.insert(area, add(area));
        return it.value();
    }

    // The number of `area`; -1 when it has none.
    qint32 find(const QString& area) const
    {
        const qsizetype slot = shortSlot(area);
        return slot >= 0 ? m_short[std::size_t(slot)] : m_other.value(area, -1);
    }

    // The names by number.
    const QList<QString>& names() const { return m_names; }

private:
    qint32 add(const QString& area)
    {
        m_names.append(area);
        return qint32(m_names.size() - 1);
    }

    // A1..E8 as 0..39; -1 for other names.
    static qsizetype shortSlot(const QString& area)
    {
        if (area.size() != 2)
            return -1;
        const char16_t letter = area.at(0).unicode();
        const char16_t digit = area.at(1).unicode();
        if (letter < u'A' || letter > u'E' || digit < u'1' || digit > u'8')
            return -1;
        return qsizetype(letter - u'A') * 8 + qsizetype(digit - u'1');
    }

    std::array<qint32, 40> m_short;
    QHash<QString, qint32> m_other;
    QList<QString> m_names;
};

} // namespace vorlane::muri::internal
