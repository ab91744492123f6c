#include "core/chart/transform/selection/SelectionBeatIndex.h"

#include "core/chart/transform/selection/CommentRanges.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace vorlane::chart_transform {

void SelectionBeatIndex::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    const int length = int(text.size());
    m_codeMask = QByteArray(length, '\0');
    m_commas.clear();
    for (const TextRange& range : collectNonCommentRanges(text, 0, length))
        std::fill(m_codeMask.begin() + range.start, m_codeMask.begin() + range.end, '\1');

    int divisor = 4;
    for (int i = 0; i < length; ++i) {
        if (m_codeMask[i] == 0)
            continue;
        const QChar c = text[i];
        if (c == u'{') {
            qint64 value = 0;
            int j = i + 1;
            while (j < length && m_codeMask[j] != 0 && text[j].isDigit()) {
                // Digit values beyond the int range saturate; they still count as > 0.
                value = std::min<qint64>(value * 10 + text[j].digitValue(), std::numeric_limits<int>::max());
                ++j;
            }
            if (j > i + 1 && j < length && m_codeMask[j] != 0 && text[j] == u'}' && value > 0) {
                divisor = int(value);
                i = j;
            }
        } else if (c == u',') {
            m_commas.append({ i, divisor });
        }
    }
}

bool SelectionBeatIndex::isTokenCharAt(int index) const
{
    if (index < 0 || index >= m_text.size() || m_codeMask[index] == 0)
        return false;
    const QChar c = m_text[index];
    return !c.isSpace() && c != u',' && c != u'{' && c != u'}';
}

SelectionBeatSummary SelectionBeatIndex::summarize(int anchor, int position) const
{
    SelectionBeatSummary summary;
    const int length = int(m_text.size());
    const int lo = std::clamp(std::min(anchor, position), 0, length);
    const int hi = std::clamp(std::max(anchor, position), lo, length);
    if (lo == hi)
        return summary;
    auto splits = [&](int b) { return b > 0 && b < length && isTokenCharAt(b - 1) && isTokenCharAt(b); };
    summary.exact = !splits(lo) && !splits(hi);

    auto it = std::lower_bound(
        m_commas.cbegin(), m_commas.cend(), lo, [](const CommaMark& mark, int value) { return mark.position < value; });
    QHash<int, qsizetype> partOfDivisor;
    for (; it != m_commas.cend() && it->position < hi; ++it) {
        ++summary.totalCommaCount;
        const auto found = partOfDivisor.constFind(it->divisor);
        if (found != partOfDivisor.cend()) {
            ++summary.parts[*found].count;
        } else {
            partOfDivisor.insert(it->divisor, summary.parts.size());
            summary.parts.append({ 1, it->divisor });
        }
    }
    return summary;
}

} // namespace vorlane::chart_transform
