#pragma once

#include "platform/AtomicFileWriter.h"

#include <QFile>
#include <QString>

#include <functional>
#include <memory>

namespace vorlane {

using platform::AtomicFileWriter;
using platform::makeSaveFileWriter;

// The file operations that chart folder changes go through; tests put
// failing ones in their place.
struct ChartFileOps {
    std::function<std::unique_ptr<AtomicFileWriter>(const QString& targetPath)> createWriter = makeSaveFileWriter;
    // Renames without replacing an existing file.
    std::function<bool(const QString& from, const QString& to)> rename
        = [](const QString& from, const QString& to) { return QFile::rename(from, to); };
    std::function<bool(const QString& path)> remove = [](const QString& path) { return QFile::remove(path); };
    // Pause between rename attempts.
    int renameRetryDelayMs = 50;

    // The real file system.
    static const ChartFileOps& system();
};

} // namespace vorlane
