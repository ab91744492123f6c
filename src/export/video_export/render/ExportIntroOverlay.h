#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QObject;
class QQmlEngine;
class QQuickItem;

namespace vorlane::video_export {

// The intro overlay of an export scene: "qrc:/intro/qml/IntroOverlay.qml"
// loaded once above the stage, given its banner data and style once and its
// frame number per frame, at its 1920 × 1080 design size scaled to the frame
// height and centred. Both offscreen sessions hold one.
class ExportIntroOverlay {
public:
    // `owner` parents the QML engine, made on first use.
    explicit ExportIntroOverlay(QObject* owner);

    // Loads the file under `stageRoot` (z 2, hidden); true at once when already loaded.
    bool load(const QUrl& url, QQuickItem* stageRoot, QSize frameSize, QString* error);
    // The template only when not empty, the logo only when not empty, then the
    // background, the banner and the style entries in ascending key order.
    void setProperties(const QVariantMap& banner, const QVariantMap& bannerTemplate, const QUrl& background,
        const QUrl& logo, const QVariantMap& style);
    // A shown frame sets "frame"; the root is visible exactly while shown.
    void setFrame(int frame, bool shown);
    void layout(QSize frameSize);
    // The window that owned the root is gone or going.
    void forget();

    QQuickItem* root() const { return m_root; }
    bool shown() const { return m_shown; }
    QQmlEngine* engine() const { return m_engine; }

private:
    QObject* m_owner;
    QQmlEngine* m_engine = nullptr;
    QQuickItem* m_root = nullptr;
    bool m_shown = false;
};

} // namespace vorlane::video_export
