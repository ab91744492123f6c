#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vorlane::chart_transform {

// One comma of chart code and the divisor ("{N}") in force at it.
struct CommaMark {
    int position = 0;
    int divisor = 4;
};

struct SelectionBeatPart {
    int count = 0;
    int denominator = 0;

    friend bool operator==(const SelectionBeatPart&, const SelectionBeatPart&) = default;
};

struct SelectionBeatSummary {
    int totalCommaCount = 0;
    QList<SelectionBeatPart> parts; // one per divisor, in order of first occurrence
    bool exact = true; // false when a selection end cuts through a token
};

// Beats of a selection in chart text: the commas outside "||" comments and
// their divisors, kept for the last text so that moving selections reuse it.
class SelectionBeatIndex {
public:
    // Rebuilds the index unless the text is the one it holds.
    void setText(const QString& text);

    // True for a character of chart code that belongs to a note token (not
    // blank, ",", "{" or "}").
    bool isTokenCharAt(int index) const;

    // Commas in the selection between anchor and position (either order).
    SelectionBeatSummary summarize(int anchor, int position) const;

    const QString& text() const { return m_text; }
    const QList<CommaMark>& commas() const { return m_commas; }

private:
    QString m_text;
    QByteArray m_codeMask; // 1 per character outside comments
    QList<CommaMark> m_commas;
};

} // namespace vorlane::chart_transform
