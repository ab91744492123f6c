#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

namespace vorlane::runtime {

// SHA-256 of the text's UTF-8 bytes.
QByteArray sha256OfUtf8(const QString& text);

// Modification time in ms since the epoch; -1 when the file does not exist.
qint64 fileModifiedMs(const QFileInfo& info);

// The hidden ".vorlane" folder beside the chart file; empty for an empty path.
QString chartMetaDirectoryFor(const QString& chartPath);

} // namespace vorlane::runtime
