#pragma once

#include "app/runtime/playback/ports/AnimatedImageClipboard.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class QClipboard;
class QLockFile;

namespace vorlane::ui {

// Puts exported GIFs on the system clipboard, as GIF data and as a file. The
// GIFs live in a cache folder of their own and stay there while the clipboard
// may still refer to them; old ones are collected when nothing holds them.
// Each reserved GIF is guarded by "<gif>.lock", so another running copy of the
// program never loses a GIF it is writing. GUI thread only.
class AnimatedImageClipboardService : public QObject, public AnimatedImageClipboard {
public:
    explicit AnimatedImageClipboardService(QObject* parent = nullptr);
    ~AnimatedImageClipboardService() override;

    QString reserveGifPath(QString* error) override;
    bool copyGifToClipboard(const QString& path, QString* error) override;
    void releaseGifPath(const QString& path) override;

    QString cacheFolder() const { return m_cacheFolder; }

private:
    // Deletes the GIFs older than 7 days that are neither reserved nor on the
    // clipboard and whose lock can be taken.
    void cleanupStaleGifs();
    // Clean paths of the local files the clipboard's URLs name.
    QSet<QString> clipboardLocalFiles() const;
    // The cache folder exists as a real folder (not a link).
    bool cacheFolderUsable() const;

    QClipboard* m_clipboard = nullptr;
    QString m_cacheFolder;
    QString m_reservedPath;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace vorlane::ui
