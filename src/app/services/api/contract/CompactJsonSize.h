#pragma once

#include <QJsonValue>

namespace vorlane {

// Bytes of `value` written as compact JSON in UTF-8, exactly as
// QJsonDocument::toJson(Compact) would write it. Counted with an explicit stack,
// so a value nested far deeper than the stack allows is measured safely.
qsizetype compactJsonSize(const QJsonValue& value);

} // namespace vorlane
