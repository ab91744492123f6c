#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QObject;

namespace vorlane::cover_export {

// What the composer scene needs besides the layout model.
struct CoverComposerInputs {
    QVariantMap coverTemplate;
    QVariantMap trackOverrides;
    QString jacketImage;
    QString backgroundImage;
    int backgroundMode = 0; // 0 jacket, 1 custom, 2 transparent
    bool blurEnabled = true;
    double coverBgBrightness = 0.45;
    bool cardShadowEnabled = false;
    bool chartFrameBgEnabled = false;
    double chartFrameBgTransparency = 0.5;
    double chartFrameBgBrightness = 0.8;
    double chartFrameDiskDiameter = 0.0;
};

struct CoverImageExportResult {
    bool ok = false;
    QString path;
    QString error;
};

// Renders the cover at `size` and writes it as PNG or JPEG under a name that
// fits the format and that no file has yet. The image is written beside its
// final name and moved in without replacing anything, so a failed export
// leaves no image and an existing file is never touched.
CoverImageExportResult exportCoverImage(
    QObject* layoutModel, const CoverComposerInputs& inputs, QSize size, const QString& outputPath);

// The composer scene rendered offscreen (no native window) at exactly `size`
// (at least 1 x 1): straight-alpha ARGB32 for a transparent cover, else RGB32.
// Null on failure, with the reason in `error`.
QImage renderCoverComposition(
    QObject* layoutModel, const CoverComposerInputs& inputs, QSize size, QString* error = nullptr);

// A picture path for the scene: resources and regular files only, so that a
// FIFO can never block the scene's synchronous images. Otherwise empty.
QUrl sceneImageUrl(const QString& path);

// The scene's inputs written on its root, in the scene's order. Image paths
// reach the scene only when they name a regular file or a resource.
void applyComposerInputs(QObject* root, QObject* layoutModel, const CoverComposerInputs& inputs, bool editable);

// The path with the suffix of the format: a transparent cover is PNG, an
// opaque one keeps "png", "jpg" or "jpeg" and otherwise gains ".jpg".
QString coverOutputPathForFormat(const QString& path, bool transparent);
// The absolute path, or "name(N).suffix" with the first N from 1 that no file has.
QString uniqueCoverOutputPath(const QString& path);

} // namespace vorlane::cover_export
