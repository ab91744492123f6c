#pragma once

#include "app/services/workspace/ChartFileOps.h"

#include <QString>

class QIODevice;

namespace vorlane {

// Size of the buffer that every chart-folder copy streams through.
inline constexpr qint64 fileCopyChunkSize = 1024 * 1024;

// Copies the rest of `from` to `to` in chunks of fileCopyChunkSize until the
// source reports its end. A failed read fails with the source's error text, a
// short write with the target's. A source already at its end copies nothing
// and succeeds.
bool copyDeviceContents(QIODevice& from, QIODevice& to, QString* errorText = nullptr);

// Copies `source` over `target` through an atomic writer: the target is
// either the complete copy or untouched. The error text is the source's when
// it cannot be opened or read, else the writer's.
bool copyFileAtomically(const QString& source, const QString& target, QString* errorText = nullptr,
    const ChartFileOps& ops = ChartFileOps::system());

} // namespace vorlane
