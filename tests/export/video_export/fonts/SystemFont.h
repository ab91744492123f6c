#pragma once

#include <QString>

namespace vorlane::test {

// A TrueType font file that fontconfig resolves for the sans-serif family;
// empty when fontconfig names none.
QString systemTrueTypeFont();

} // namespace vorlane::test
