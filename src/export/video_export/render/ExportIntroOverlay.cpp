/*
 * Loads a QML overlay once under the stage and then drives it through property writes. A
 * successful load() has to come first: until then the other calls change nothing on screen, though
 * setFrame() still records its flag. The root belongs to the stage item and the engine to the
 * owner, so forget() drops only the root pointer and a later load() builds a new root on the same
 * engine.
 */
#include "export/video_export/render/ExportIntroOverlay.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>

namespace vorlane::video_export {

ExportIntroOverlay::ExportIntroOverlay(QObject* owner)
    : m_owner(owner)
{
}

bool ExportIntroOverlay::load(const QUrl& url, QQuickItem* stageRoot, QSize frameSize, QString* error)
{
    if (stageRoot == nullptr || stageRoot->window() == nullptr) {
        if (error)
            *error = QStringLiteral("export session not initialized before intro setup");
        return false;
    }
    if (m_root != nullptr)
        return true;
    if (m_engine == nullptr) {
        m_engine = new QQmlEngine(m_owner);
        // The program's static modules sit below both resource roots, which Qt 6.4 leaves off.
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    QQmlComponent component(m_engine, url, QQmlComponent::PreferSynchronous);
    if (component.isError()) {
        if (error)
            *error = QStringLiteral("intro QML load failed: %1").arg(component.errorString().trimmed());
        return false;
    }
    QObject* object = component.create();
    if (object == nullptr) {
        if (error)
            *error = QStringLiteral("intro QML create returned null: %1").arg(component.errorString().trimmed());
        return false;
    }
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr) {
        // create() hands its object to the caller, so a root of the wrong type is deleted here.
        delete object;
        if (error)
            *error = QStringLiteral("intro QML root is not a QQuickItem");
        return false;
    }
    item->setParentItem(stageRoot);
    // The parent item only places the root in the visual tree; the QObject parent makes the stage
    // destroy it.
    item->setParent(stageRoot);
    item->setZ(2);
    item->setVisible(false);
    m_root = item;
    layout(frameSize);
    return true;
}

void ExportIntroOverlay::setProperties(const QVariantMap& banner, const QVariantMap& bannerTemplate,
    const QUrl& background, const QUrl& logo, const QVariantMap& style)
{
    if (m_root == nullptr)
        return;
    if (!bannerTemplate.isEmpty())
        m_root->setProperty("bannerTemplateData", bannerTemplate);
    if (!logo.isEmpty())
        m_root->setProperty("logoImage", logo);
    // Written even when empty, so an earlier background is cleared, while an empty logo leaves the
    // previous one in place.
    m_root->setProperty("backgroundImage", background);
    m_root->setProperty("bannerTrack", banner);
    // QVariantMap iterates its keys in ascending order.
    for (auto it = style.constBegin(); it != style.constEnd(); ++it)
        m_root->setProperty(it.key().toUtf8().constData(), it.value());
}

void ExportIntroOverlay::setFrame(int frame, bool shown)
{
    // Recorded before the root check, so shown() reports the request even with nothing loaded.
    m_shown = shown;
    if (m_root == nullptr)
        return;
    if (shown)
        m_root->setProperty("frame", frame);
    m_root->setVisible(shown);
}

void ExportIntroOverlay::layout(QSize frameSize)
{
    if (m_root == nullptr)
        return;
    const double width = std::max(1, frameSize.width());
    const double height = std::max(1, frameSize.height());
    m_root->setSize(QSizeF(1920, 1080));
    m_root->setTransformOrigin(QQuickItem::Center);
    // Scaling about the centre keeps the midpoint fixed: at 1280 × 720 the scale is 2/3 and the
    // position (-320, -180), which puts the centre at (640, 360). A frame narrower than 16:9 crops
    // the sides.
    m_root->setScale(height / 1080.0);
    m_root->setPosition(QPointF(width * 0.5 - 960.0, height * 0.5 - 540.0));
}

void ExportIntroOverlay::forget()
{
    m_root = nullptr;
    m_shown = false;
}

} // namespace vorlane::video_export
