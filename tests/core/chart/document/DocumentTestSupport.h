#pragma once

#include "core/chart/parser/document/SimaiDocument.h"

#include <QString>

#include <ostream>

namespace vorlane::simai::test {

// Every field of two documents, as a readable list of the differing ones;
// empty when the documents hold the same content.
QString documentDifferences(const SimaiDocument& expected, const SimaiDocument& actual);

// Text with control characters and the byte-order mark made visible.
std::string visible(const QString& text);

} // namespace vorlane::simai::test

QT_BEGIN_NAMESPACE
// Lets GoogleTest print Qt strings and pairs in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << ::vorlane::simai::test::visible(text);
}
QT_END_NAMESPACE
