#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace vorlane {

// The patterns of a file-type label such as "Simai files (*.txt *.simai)":
// the words in its closing parentheses, or, without them, the label's words.
inline QStringList nameFilterLabelPatterns(const QString& label)
{
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch match = inParentheses.match(label);
    return (match.hasMatch() ? match.captured(1) : label).split(u' ', Qt::SkipEmptyParts);
}

} // namespace vorlane
