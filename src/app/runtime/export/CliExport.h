#pragma once

#include <QString>

namespace vorlane::runtime {

// The difficulty a command-line token names: trimmed and upper-cased, an
// integer 1..7, else the first index whose short name ("MAS") or display name
// ("Master") equals it ignoring case. 0 when it names none.
int cliDifficultyFromToken(const QString& token);

} // namespace vorlane::runtime
