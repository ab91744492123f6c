#pragma once

#include <QString>
#include <QStringView>

namespace vorlane {

// The longest piece of chart, file or network text that a message, label,
// tooltip or status line quotes; longer text is cut and ends in "…".
inline constexpr qsizetype kTextExcerptLength = 48;

// `text` when it is at most kTextExcerptLength characters, else its first
// characters (never half a surrogate pair) and "…". Laying out a quoted
// token of millions of characters would freeze the interface.
inline QString textExcerpt(QStringView text, qsizetype limit = kTextExcerptLength)
{
    if (text.size() <= limit)
        return text.toString();
    qsizetype cut = limit;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.first(cut).toString() + QChar(0x2026);
}

} // namespace vorlane
