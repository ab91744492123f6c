#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vorlane::ui {

// What the user was doing when an error arose: a few codes mean something else
// to a search, a download or a sign-in than to an upload.
enum class NetErrorContext { General, Search, Download, SignIn };

// The sentence a user reads for an error code of the chart-sharing client, its
// API dispatcher or the job registry: what happened and what to do, in the
// interface language. A code without a sentence of its own gets a general one
// that names it.
QString netErrorSentence(const QString& code, NetErrorContext context = NetErrorContext::General);
// As above for a whole error object: a "reason" it carries may name the case
// more exactly than its code (a chain of redirects that never ended).
QString netErrorSentence(const QJsonObject& error, NetErrorContext context = NetErrorContext::General);

// Codes after which the same action may well succeed when repeated as it was:
// no connection, a time-out, an error or a pause of the service, results
// that expired.
bool isRetryableNetError(const QString& code);

// Every code with a sentence of its own.
const QStringList& knownNetErrorCodes();

} // namespace vorlane::ui
