#pragma once

#include "task/LocalizedText.h"

#include <QList>
#include <QString>

namespace vorlane {

// A file or folder dialog asked of the shell through UiRequestService.
struct FileRequest {
    LocalizedText title;
    // Proposed file or folder; may be empty, relative or a resource path (":...").
    QString startPath;
    // Filters in the platform's filter syntax, one per entry.
    QList<LocalizedText> nameFilters;
    bool saveMode = false;
    bool selectFolder = false;
    // Set by requestFile/requestFiles themselves; the caller's value is not used.
    bool selectMultiple = false;
};

} // namespace vorlane
