#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

namespace vorlane::timeline {

// The note pictures of a skin folder by note key ("tap", "tap_break", "hold",
// "slide", "touch"), each from "<key>.png"; "tap.png" stands in for a missing
// "tap_break.png". An empty or blank folder means the built-in "skin/skinSD" of
// the asset directory. A picture that cannot be loaded leaves its key out; a
// folder without "tap.png" gives an empty set. Runs on the calling thread, which
// must be the GUI thread (pixmaps).
QHash<QString, QPixmap> loadNoteSkinPixmaps(const QString& skinDirectory);

} // namespace vorlane::timeline
