/*
 * Reads on/off words by comparing a trimmed, lower-cased copy of the text with fixed word lists,
 * for plain texts and for environment variables.
 */
#include "common/FlagText.h"

#include <QtGlobal>

namespace vorlane::app::entry {

namespace {

bool equalsAnyOf(const QString& text, std::initializer_list<QLatin1StringView> words)
{
    // Only the text is lower-cased, so the listed words must be lower case already: " Yes "
    // becomes "yes" and matches.
    const QString normalized = text.trimmed().toLower();
    for (QLatin1StringView word : words) {
        if (normalized == word)
            return true;
    }
    return false;
}

} // namespace

bool isTruthyFlagText(const QString& text)
{
    return equalsAnyOf(
        text, { QLatin1StringView("1"), QLatin1StringView("true"), QLatin1StringView("yes"), QLatin1StringView("on") });
}

bool isFalsyFlagText(const QString& text)
{
    return equalsAnyOf(text,
        { QLatin1StringView("0"), QLatin1StringView("false"), QLatin1StringView("no"), QLatin1StringView("off") });
}

bool envFlagEnabled(const char* name)
{
    // A null name counts as a flag that is off.
    if (!name)
        return false;
    return isTruthyFlagText(qEnvironmentVariable(name).trimmed());
}

} // namespace vorlane::app::entry
