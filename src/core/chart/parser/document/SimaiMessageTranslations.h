#pragma once

#include <QHash>
#include <QString>

namespace vorlane::simai::messages {

// The display texts of the diagnostic catalogue in one language, keyed by the
// English catalogue texts. Built once on first use (thread-safe) and never
// changed, so any thread may read them without a lock.
struct MessageTranslationTable {
    QString errorPrefix; // severity prefix of errors, bracketed
    QString warningPrefix; // severity prefix of warnings, bracketed
    // The line-end warning, which is not in wholeMessages.
    QString lineEndMessage;
    // Replaces strictBeatValueSuffix() in a translated strict-beat message.
    QString strictBeatSuffix;
    // English whole message -> translation; every whole message except the
    // line-end warning.
    QHash<QString, QString> wholeMessages;
    // English prefix -> translated prefix, for all of englishPrefixes().
    QHash<QString, QString> prefixes;
};

const MessageTranslationTable& chineseMessageTable();
const MessageTranslationTable& japaneseMessageTable();

} // namespace vorlane::simai::messages
