#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorlane {

// Chart bytes to text. Valid UTF-8 (an initial byte-order mark dropped) is
// taken as it is. Anything else is decoded with the system code page
// (platform::systemCodePageName) and sets *systemCodePageUsed; bytes that
// begin with a UTF-8 byte-order mark are never re-read in another encoding.
// No value when no decoder accepts the bytes. Stateless; any thread.
std::optional<QString> decodeChartText(const QByteArray& bytes, bool* systemCodePageUsed = nullptr);

// The same rule with the fallback encoding named by the caller (a
// QStringDecoder name such as "Shift_JIS"); an unknown name fails like
// undecodable bytes.
std::optional<QString> decodeChartText(
    const QByteArray& bytes, const QByteArray& fallbackEncoding, bool* systemCodePageUsed);

} // namespace vorlane
