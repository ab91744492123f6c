#pragma once

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace vorlane::test {

// A real window with the intro's QML modules, for loading the intro's
// components from their resources and grabbing them into images. Records
// every QML warning.
class IntroQmlScene {
public:
    explicit IntroQmlScene(QSize windowSize = QSize(640, 360));
    ~IntroQmlScene();

    // The component at `url`, created with the initial properties and put into
    // the window; null (and a test failure) when it does not load.
    QQuickItem* load(const QUrl& url, const QVariantMap& properties = {});
    // The item rendered into an image of its own size (or `size`).
    QImage grab(QQuickItem* item, QSize size = QSize());

    QQmlEngine& engine() { return *m_engine; }
    QQuickWindow& window() { return *m_window; }
    QStringList warnings() const { return m_warnings; }
    static void recordWarning(const QString& text);

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QStringList m_warnings;
};

// The named descendant (objectName) of an item, visual or not; null when none.
QObject* findNamed(QObject* root, const char* objectName);
QQuickItem* findNamedItem(QObject* root, const char* objectName);

// The folder the intro tests write their pictures to, beside the test program.
QString introPictureFolder();

} // namespace vorlane::test
