#pragma once

#include <QString>
#include <QStringList>

namespace vorlane::ui {

// The sentence a user reads for an error code of the chart-sharing client, its
// API dispatcher or the job registry: what happened and what to do, in the
// interface language. A code without a sentence of its own gets a general one
// that names it.
QString netErrorSentence(const QString& code);

// Codes after which the same action may well succeed when repeated as it was:
// no connection, a time-out, an error or a pause of the service, results
// that expired.
bool isRetryableNetError(const QString& code);

// Every code with a sentence of its own.
const QStringList& knownNetErrorCodes();

} // namespace vorlane::ui
