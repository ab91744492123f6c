#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QQuickImageProvider>
#include <QString>

class QQmlEngine;

namespace vorlane::ui {

class PreviewModel;

// Serves "image://noteicon/<kind>?skin=<n>": the note picture of the preview's
// current skin, trimmed to its opaque pixels, for the statistics rows. Pictures
// are loaded and trimmed once per skin; a missing one is a transparent 1 × 1
// image. GUI thread only: the icons load synchronously and it works with pixmaps.
class NoteImageProvider : public QQuickImageProvider {
public:
    explicit NoteImageProvider(PreviewModel* source);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    void rebuild(const QString& skinDirectory);

    QPointer<PreviewModel> m_source;
    QString m_cachedSkinDirectory;
    QHash<QString, QImage> m_icons;
};

// The smallest copy of `image` that holds every pixel whose alpha is not 0; null when there is none.
QImage trimmedToOpaquePixels(const QImage& image);

// Adds a provider over `source` to the engine under "noteicon"; the engine owns it.
void registerNoteImageProvider(QQmlEngine& engine, PreviewModel* source);

} // namespace vorlane::ui
