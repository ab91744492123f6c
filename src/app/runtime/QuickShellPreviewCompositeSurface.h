#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QQuickView;

// A separate native window that could show the preview canvas and the stage
// media in one surface. The preview is presented inline in the main window,
// so the session keeps this surface inactive: its root gets the runtime and
// the media host only while it is active.
class QuickShellPreviewCompositeSurface : public QObject {
    Q_OBJECT

public:
    static QUrl defaultSource();

    explicit QuickShellPreviewCompositeSurface(QObject* parent = nullptr, const QUrl& source = defaultSource());
    ~QuickShellPreviewCompositeSurface() override;

    void setRuntime(QObject* runtime);
    void setMediaHost(QObject* mediaHost);
    void setActive(bool active);
    bool isActive() const { return m_active; }

    QQuickView* view() const { return m_view; }

private:
    void bindRoot();
    void pushProperties();

    QPointer<QObject> m_runtime;
    QPointer<QObject> m_mediaHost;
    QPointer<QObject> m_rootItem;
    QQuickView* m_view = nullptr;
    bool m_active = false;
};
