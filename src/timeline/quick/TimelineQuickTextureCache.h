#pragma once

#include "timeline/NoteSkinPixmaps.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

class QQuickWindow;
class QSGTexture;

namespace vorlane::timeline {

// A note sprite texture by name, logical size, rotation, ratio and variant.
struct NoteTextureKey {
    QString name;
    QSize size;
    int rotationTenths = 0; // 0..3599
    int dprPercent = 100;
    quint8 variant = 0; // bit 0 mirrors
    friend bool operator==(const NoteTextureKey&, const NoteTextureKey&) = default;
};
size_t qHash(const NoteTextureKey& key, size_t seed = 0) noexcept;

struct HoldScaleKey {
    QString name;
    double scale = 1.0;
    friend bool operator==(const HoldScaleKey&, const HoldScaleKey&) = default;
};
size_t qHash(const HoldScaleKey& key, size_t seed = 0) noexcept;

// One part of a hold atlas: the shared texture, its logical size and its
// normalised rectangle in the texture.
struct HoldAtlasPart {
    QSGTexture* texture = nullptr;
    QSizeF logicalSize;
    QRectF sourceRect { 0, 0, 1, 1 };
};

// The two caps and the body column of a hold bar in one texture, each part
// framed by two pixels repeating its edges so linear filtering never reads
// a neighbour.
struct HoldAtlas {
    HoldAtlasPart headCap;
    HoldAtlasPart tailCap;
    HoldAtlasPart body;
    bool isComplete() const;
};

// The scene-graph textures of one timeline item: note sprites, hold atlases
// and keyed images (marker dots). Render thread only; it owns every texture.
class TimelineQuickTextureCache {
public:
    static constexpr qint64 kTextureLimit = 8192;
    static constexpr qint64 kTextureByteLimit = 64LL * 1024 * 1024;

    struct CapacityStats {
        qint64 textureCount = 0;
        qint64 textureBytes = 0;
        qint64 textureLimit = kTextureLimit;
        qint64 textureByteLimit = kTextureByteLimit;
    };

    TimelineQuickTextureCache() = default;
    ~TimelineQuickTextureCache();
    TimelineQuickTextureCache(const TimelineQuickTextureCache&) = delete;
    TimelineQuickTextureCache& operator=(const TimelineQuickTextureCache&) = delete;

    // Another window drops every texture.
    void setWindow(QQuickWindow* window);
    // Waits for the folder's pictures if they are still being decoded.
    void setSkinDirectory(const QString& directory);
    // Takes the folder's pictures if decoded; until they are the cache has none
    // (no note textures) and `needsReset` tells when they can be taken.
    // False while they are missing.
    bool setSkinDirectoryIfReady(const QString& directory);
    bool pixmapsPending() const { return m_pixmapState == PixmapState::Pending; }
    bool needsReset(QQuickWindow* window, const QString& skinDirectory) const;
    bool isOverBudget() const;
    CapacityStats capacityStats() const;
    void clear();
    // Drops what the theme paints (marker dots, labels); note and hold textures stay.
    void invalidateThemeDependent();

    QSGTexture* textureForImage(const QString& key, const QImage& image);
    // The texture made under a key, or null; makes nothing.
    QSGTexture* cachedTexture(const QString& key) const { return m_textures.value(key); }
    QSize noteLogicalSize(const QString& name, double scale) const;
    QSGTexture* noteTexture(const QString& name, const QSize& logicalSize, quint8 variant, double rotationDegrees);
    double holdScale(const QString& name, double scale);
    HoldAtlas holdAtlas(const QString& name, double holdScale);
    void collectStats(qint64* textures, qint64* holdAtlases, qint64* created, qint64* rotated) const;

    QQuickWindow* window() const { return m_window; }
    const QString& skinDirectory() const { return m_skinDirectory; }
    const NoteSkinPixmapSet& pixmaps() const { return m_pixmaps; }
    qint64 totalBytes() const { return m_totalBytes; }
    bool contains(const QString& key) const { return m_textures.contains(key); }
    qint64 textureBytes(const QString& key) const { return m_textureBytes.value(key, 0); }

    static QString normalizedSkinDirectory(const QString& directory);
    // The ratio textures are made at: the window's above 1, else 1.
    static double devicePixelRatio(const QQuickWindow* window);
    static int dprPercent(double ratio);

private:
    double ratio() const { return devicePixelRatio(m_window); }
    void takePixmaps(const SharedNoteSkinImages& decoded);

    QQuickWindow* m_window = nullptr;
    NoteSkinPixmapSet m_pixmaps;
    QString m_skinDirectory;
    // Not asked: the built-in skin is taken with the first window.
    enum class PixmapState { NotAsked, Pending, Taken } m_pixmapState = PixmapState::NotAsked;
    QHash<QString, QSGTexture*> m_textures;
    QHash<NoteTextureKey, QSGTexture*> m_noteTextureIndex;
    QHash<HoldScaleKey, double> m_holdScales;
    QHash<QString, qint64> m_textureBytes;
    qint64 m_totalBytes = 0;
    QHash<QString, HoldAtlas> m_holdAtlases;
    qint64 m_createdCount = 0;
};

// The atlas image of three pieces laid out left to right with their 2-pixel
// edge frames; the pieces' rectangles in pixels go to `rects`.
QImage composeHoldAtlasImage(const QImage& head, const QImage& tail, const QImage& body, QRect rects[3]);

} // namespace vorlane::timeline
