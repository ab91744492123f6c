#pragma once

#include <QString>

namespace vorlane::app::entry {

// True exactly for "1", "true", "yes" and "on" after trimming, in any letter case.
bool isTruthyFlagText(const QString& text);

// True exactly for "0", "false", "no" and "off" after trimming, in any letter case.
// A text can be neither truthy nor falsy; three-way callers test both.
bool isFalsyFlagText(const QString& text);

// The named environment variable (empty when unset), trimmed, read as a truthy flag text.
bool envFlagEnabled(const char* name);

} // namespace vorlane::app::entry
