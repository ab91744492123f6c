#pragma once

#include <QString>

namespace vorlane {

// Where a GIF export writes its file and how the finished GIF reaches the
// clipboard. At most one path is reserved at a time. GUI thread only.
class AnimatedImageClipboard {
public:
    virtual ~AnimatedImageClipboard() = default;
    // A fresh path in the clipboard cache, or empty with `error` set.
    virtual QString reserveGifPath(QString* error) = 0;
    // True when the clipboard now holds the GIF; else `error` says why.
    virtual bool copyGifToClipboard(const QString& path, QString* error) = 0;
    // Gives up a reservation whose GIF will not be copied.
    virtual void releaseGifPath(const QString& path) = 0;
};

} // namespace vorlane
