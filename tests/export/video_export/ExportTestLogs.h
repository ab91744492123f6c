#pragma once

#include "common/Logging.h"
#include "support/LogTail.h"

#include <QFile>
#include <QTemporaryDir>

namespace vorlane::test {

// One private log folder for the whole test process: the log writer keeps the
// channel files it has opened, so the folder cannot change between cases.
inline QString exportTestLogFolder()
{
    static QTemporaryDir folder;
    static const bool bound = [] {
        qputenv("VORLANE_LOG_DIR", QFile::encodeName(folder.path()));
        logging::setProjectLogDirectory(QString());
        return true;
    }();
    (void)bound;
    return folder.path();
}

// The export and fatal lines written while it lives, each from its bracketed tag on.
struct ExportLogTails {
    ExportLogTails()
        : folder(exportTestLogFolder())
    {
    }
    QString folder;
    LogTail exportLog { logging::LogChannel::Export };
    LogTail fatalLog { logging::LogChannel::Fatal };
};

} // namespace vorlane::test
