#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace vorlane::timeline {

// The note pictures of a skin folder by note key ("tap", "tap_break", "hold",
// "slide", "touch"), each from "<key>.png"; "tap.png" stands in for a missing
// "tap_break.png". An empty or blank folder means the built-in "skin/skinSD" of
// the asset directory. A picture that cannot be loaded leaves its key out; a
// folder without "tap.png" gives an empty set. Runs on the calling thread, which
// must be the GUI thread (pixmaps).
QHash<QString, QPixmap> loadNoteSkinPixmaps(const QString& skinDirectory);

// What a note name's picture would be: its pixel size and the side of the
// square it is fitted into at scale 1.
struct NoteSkinSizeHint {
    QSize size;
    int baseSize = 14;

    // Fitted into round(scale * baseSize) square, aspect kept; invalid for an empty size.
    QSize scaledSize(double scale) const;
};

// A hold picture turned a quarter and cut into its two caps and a body column.
struct HoldPixmapSlices {
    QPixmap headCap;
    QPixmap tailCap;
    QImage bodyColumn;
};

// The decoded note pictures of one skin folder by note name, each with its base
// size; a name whose candidate files all fail to load is absent. File names
// match in any letter case (skins made on Windows). Read-only once made, so
// shared between threads.
struct NoteSkinImages {
    QHash<QString, QImage> images;
    QHash<QString, int> baseSizes;
};
using SharedNoteSkinImages = std::shared_ptr<const NoteSkinImages>;

// A folder's pictures are decoded once, on a worker thread of their own, and
// kept for every later reader; an empty or blank folder is the built-in skin.
// Starts decoding the folder unless that has begun.
void prepareNoteSkin(const QString& skinDirectory);
// The folder's pictures when decoded, else null (their decoding started).
SharedNoteSkinImages readyNoteSkin(const QString& skinDirectory);
// The folder's pictures, waiting for their decoding (or decoding them here).
SharedNoteSkinImages noteSkinImages(const QString& skinDirectory);
// Runs `done` on `context`'s thread once the folder's pictures are decoded
// (queued, also when they already are); nothing when `context` is gone by then.
void whenNoteSkinReady(const QString& skinDirectory, QObject* context, std::function<void()> done);

// The note pictures of one skin folder as pixmaps, for one thread.
class NoteSkinPixmapSet {
public:
    NoteSkinPixmapSet() = default;
    // Waits for the folder's pictures.
    explicit NoteSkinPixmapSet(const QString& skinDirectory);
    explicit NoteSkinPixmapSet(const NoteSkinImages& decoded);

    QHash<QString, QPixmap> images;
    QHash<QString, int> baseSizes;

    // The name, its lower-case form, then "tap"; a null pixmap at worst.
    const QPixmap& pixmap(const QString& name) const;
    int baseSizeFor(const QString& name, int defaultBaseSize) const;
    QSize displaySize(const QString& name, int defaultBaseSize, double scale) const;
    // Scaled to `size` when valid, mirrored for bit 0 of `variant`, turned by `degrees`.
    QPixmap render(const QString& name, const QSize& size, quint8 variant, double degrees) const;
    static QString renderKey(const QString& name, const QSize& size, quint8 variant, double degrees);
    static QString sizeKey(const QString& name, double scale);
    double holdThicknessScale(const QString& name, int defaultBaseSize, double scale) const;
    HoldPixmapSlices holdSlices(const QString& name, const QSize& size) const;
};

using NotePixmapMetricsTable = QHash<QString, NoteSkinSizeHint>;

// The sizes a set of the folder would hold: those of the decoded pictures, or
// until they are decoded read from the files' headers; starts no decoding and
// keeps no picture.
NotePixmapMetricsTable probeNoteSkinSizes(const QString& skinDirectory);
// The sizes as the files' headers give them, composed pictures included; a
// file whose header reads but whose pictures do not decode still counts here.
NotePixmapMetricsTable probeNoteSkinSizesFromHeaders(const QString& skinDirectory);

// Rotation in tenths of a degree, 0..3599, halves away from zero.
int rotationTenths(double degrees);

} // namespace vorlane::timeline
