#pragma once

#include <QHash>
#include <QString>

namespace vorlane::net {

// Which of the `wanted` charts (id -> title) have a complete folder under
// `root`: id -> the folder's absolute path. A folder counts by its manifest
// ("providerId" "taviro", its "chartId"), else by its expected "title [id]"
// name; "maidata.txt", "track.mp3" and "bg.jpg" must be files; the most
// recently modified folder of a chart wins. Hidden folders count too (a title
// may begin with a dot); staging folders do not. Reads only; any thread.
QHash<QString, QString> scanLocalNetDownloads(const QString& root, const QHash<QString, QString>& wanted);

} // namespace vorlane::net
