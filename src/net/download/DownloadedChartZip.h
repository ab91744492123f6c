#pragma once

#include <QString>
#include <QStringList>

namespace vorlane::net {

// Packs a downloaded chart folder into a flat archive: "track.mp3" and "bg.jpg"
// stored, "maidata.txt" deflated at level 9, and "pv.mp4" stored when
// `includeVideo` and the file is there. The archive replaces `zipPath` only
// when complete; on failure nothing at `zipPath` changes and `errorMessage`
// gets one of the English messages. `addedEntries` gets the names on success.
// Blocks; any thread.
bool packDownloadedChartZip(const QString& folder, const QString& zipPath, QStringList* addedEntries,
    QString* errorMessage, bool includeVideo);

// A path in `directory` for an archive named after the sanitized `name` that
// does not exist yet: "Song.zip", else "Song (2).zip", "Song (3).zip", ...
QString uniqueZipPath(const QString& directory, const QString& name);

} // namespace vorlane::net
