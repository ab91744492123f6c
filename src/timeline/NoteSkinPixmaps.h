#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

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

// The note pictures of one skin folder by note name, each with its base size;
// a name whose candidate files all fail to load is absent. File names match
// in any letter case (skins made on Windows). Built and used on one thread.
class NoteSkinPixmapSet {
public:
    NoteSkinPixmapSet() = default;
    explicit NoteSkinPixmapSet(const QString& skinDirectory);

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

// The sizes a set of the folder would hold, no picture kept.
NotePixmapMetricsTable probeNoteSkinSizes(const QString& skinDirectory);

// Rotation in tenths of a degree, 0..3599, halves away from zero.
int rotationTenths(double degrees);

} // namespace vorlane::timeline
