/*
 * Turns error codes into localized sentences and tells which failures are worth repeating. A
 * constant table pairs codes with text ids, and both the lookup hash and the list of known codes
 * are built from it on first use, so the two agree. A second, smaller table replaces the general
 * sentence in some contexts. The overload for an error object looks at the object's reason first
 * and otherwise hands its code to the overload for plain codes.
 */
#include "app/ui/net/NetErrorText.h"

#include "task/LocalizedText.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

// Code and text id; the ids are named after the codes.
struct CodeText {
    const char* code;
    const char* textId;
};

// A row added here reaches both the lookup and knownNetErrorCodes(). Whether the code may be
// retried is decided apart from this table, in isRetryableNetError().
constexpr CodeText kSentences[] = {
    { "upstream.network", "net.error.upstream_network" },
    { "upstream.timeout", "net.error.upstream_timeout" },
    { "upstream.blocked", "net.error.upstream_blocked" },
    { "upstream.rate_limited", "net.error.upstream_rate_limited" },
    { "upstream.http_error", "net.error.upstream_http_error" },
    { "upstream.invalid_payload", "net.error.upstream_invalid_payload" },
    { "upstream.auth_required", "net.error.upstream_auth_required" },
    { "upstream.payload_too_large", "net.error.upstream_payload_too_large" },
    { "upstream.validation", "net.error.upstream_validation" },
    { "upstream.unreadable_length", "net.error.upstream_unreadable_length" },
    { "request.invalid", "net.error.request_invalid" },
    { "request.too_large", "net.error.request_too_large" },
    { "auth.invalid_token", "net.error.auth_invalid_token" },
    { "permission.denied", "net.error.permission_denied" },
    { "capability.unavailable", "net.error.capability_unavailable" },
    { "internal.contract_violation", "net.error.internal_contract_violation" },
    { "diagnostic.unavailable", "net.error.diagnostic_unavailable" },
    { "job.cursor_expired", "net.error.job_cursor_expired" },
    { "job.invalid_state", "net.error.job_invalid_state" },
    { "job.cancelled", "net.error.job_cancelled" },
    { "query.expired", "net.error.query_expired" },
    { "idempotency.conflict", "net.error.idempotency_conflict" },
    { "resource.incomplete", "net.error.resource_incomplete" },
    { "upload.outcome_unknown", "net.error.upload_outcome_unknown" },
    { "file.changed", "net.error.file_changed" },
    { "file.conflict", "net.error.file_conflict" },
    { "file.denied", "net.error.file_denied" },
    { "file.missing", "net.error.file_missing" },
    { "file.read_failed", "net.error.file_read_failed" },
    { "file.unreadable", "net.error.file_unreadable" },
    { "file.write_failed", "net.error.file_write_failed" },
    { "document.stale", "net.error.document_stale" },
    { "credential_store.unavailable", "net.error.credential_store_unavailable" },
};

// Sentences that replace the general one in a context.
struct ContextText {
    NetErrorContext context;
    const char* code;
    const char* textId;
};

// Each pair of context and code appears once, so the order of these rows has no effect on the
// result.
constexpr ContextText kContextSentences[] = {
    { NetErrorContext::Search, "upstream.payload_too_large", "net.error.search_too_large" },
    { NetErrorContext::Search, "resource.incomplete", "net.error.search_incomplete" },
    { NetErrorContext::Download, "upstream.payload_too_large", "net.error.download_too_large" },
    { NetErrorContext::SignIn, "upstream.payload_too_large", "net.error.sign_in_too_large" },
};

// The map is filled on the first call and kept until the program ends. Its values point at the
// string literals of the table, which live as long as the program, so just the keys are allocated.
const QHash<QString, const char*>& sentenceIds()
{
    static const QHash<QString, const char*> ids = [] {
        QHash<QString, const char*> map;
        for (const CodeText& entry : kSentences)
            map.insert(QString::fromLatin1(entry.code), entry.textId);
        return map;
    }();
    return ids;
}

} // namespace

// The general sentence is looked up first and a context row then replaces it. For
// "upstream.payload_too_large", Download gives "net.error.download_too_large", while General keeps
// "net.error.upstream_payload_too_large".
QString netErrorSentence(const QString& code, NetErrorContext context)
{
    const char* id = sentenceIds().value(code, nullptr);
    for (const ContextText& entry : kContextSentences) {
        if (entry.context == context && code == QLatin1StringView(entry.code))
            id = entry.textId;
    }
    if (id)
        return LocalizedText::translated(id).toString();
    // A code in neither table is shown inside the general sentence; an empty one appears there as
    // "?".
    return LocalizedText::translated("net.error.unknown_1").arg(code.isEmpty() ? u"?"_s : code).toString();
}

// The reason wins over both code and context. A missing "reason" or "code" reads as an empty
// string, so an empty object ends in the sentence for unknown codes.
QString netErrorSentence(const QJsonObject& error, NetErrorContext context)
{
    if (error.value(u"reason"_s).toString() == u"too_many_redirects"_s)
        return LocalizedText::translated("net.error.too_many_redirects").toString();
    return netErrorSentence(error.value(u"code"_s).toString(), context);
}

// The match is exact and case-sensitive, and a code not listed here counts as not retryable.
bool isRetryableNetError(const QString& code)
{
    static const QStringList retryable { u"upstream.network"_s, u"upstream.timeout"_s, u"upstream.http_error"_s,
        u"upstream.rate_limited"_s, u"upstream.blocked"_s, u"query.expired"_s };
    return retryable.contains(code);
}

// The list follows the order of the table, and the returned reference stays valid until the
// program ends.
const QStringList& knownNetErrorCodes()
{
    static const QStringList codes = [] {
        QStringList list;
        for (const CodeText& entry : kSentences)
            list.append(QString::fromLatin1(entry.code));
        return list;
    }();
    return codes;
}

} // namespace vorlane::ui
