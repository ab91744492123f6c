#pragma once

#include <QString>

namespace vorlane {

// Why a folder could not be made: the entry that failed (the missing folder
// the system would not make, or what holds that name instead of a folder) and
// the system's reason, ENOTDIR for a name held by a file.
struct FolderCreationFailure {
    QString path;
    int systemError = 0;
};

// Makes `folder` with all its missing parents, as QDir::mkpath does; true when
// it is a folder afterwards. On failure `failure`, when given, tells why.
bool makeFolderWithParents(const QString& folder, FolderCreationFailure* failure = nullptr);

} // namespace vorlane
