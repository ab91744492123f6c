#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace vorlane::test {

// Loads the real Vorlane.UI module into a shown QQuickWindow and collects
// every QML warning raised while it lives, so tests can fail on them.
class QmlHarness {
public:
    explicit QmlHarness(QSize windowSize = QSize(640, 480));
    ~QmlHarness();

    QQmlEngine& engine() { return *m_engine; }
    QQuickWindow& window() { return *m_window; }

    // Creates the inline component (imports QtQuick, Vorlane.UI and
    // QtQuick.Controls.Basic are prepended) as a child of the window's
    // content item; returns null and records the errors on failure.
    QQuickItem* create(const QByteArray& body);
    // The same for a non-visual root object.
    QObject* createObject(const QByteArray& body);
    // Creates the component of a whole QML file (with its own imports).
    QQuickItem* createFromFile(const QString& path);

    // The Theme singleton of this engine.
    QObject* theme();
    // Evaluates a JavaScript expression in a component that imports the
    // module (so `Theme` and the module's types are in scope).
    QVariant evaluate(const QByteArray& expression);

    // Warnings of the QML engine and of Qt's QML categories so far.
    const QStringList& warnings() const { return m_warnings; }
    void clearWarnings() { m_warnings.clear(); }

    // Real pointer and key events delivered through the window.
    void hover(QQuickItem* item, QPointF local = QPointF(-1, -1));
    void leave();
    void press(QQuickItem* item, QPointF local = QPointF(-1, -1), Qt::MouseButton button = Qt::LeftButton);
    void release(QQuickItem* item, QPointF local = QPointF(-1, -1), Qt::MouseButton button = Qt::LeftButton);
    void click(QQuickItem* item, QPointF local = QPointF(-1, -1), Qt::MouseButton button = Qt::LeftButton);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void typeText(const QString& text);

    // What loaders and instantiators make asynchronously is then made between
    // the window's frames, as in the program's windows, instead of at once.
    void incubateBetweenFrames();

    // Lets queued work, animations and polish run for a while.
    void settle(int milliseconds = 0);
    // Serves events until `condition` holds (then settles) or `timeoutMs`
    // passed; whether it held. For transitions and queued answers, whose
    // length in real time a busy machine stretches.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

    static void recordWarning(const QString& text);

private:
    QPointF scenePoint(QQuickItem* item, QPointF local) const;

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QStringList m_warnings;
    QObject* m_themeHolder = nullptr;
};

// Base of QML tests: any QML warning during a test fails it.
class QmlTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(QLatin1Char('\n')).toStdString();
    }

    QmlHarness qml;
};

// Colour of a QML colour value or colour string.
QColor toColor(const QVariant& value);

// Reads a property of an object found by objectName below `root`.
QVariant childProperty(QObject* root, const char* objectName, const char* property);
QQuickItem* childItem(QObject* root, const char* objectName);
// The same for any object, popups and tooltips included, below items too.
QObject* childObject(QObject* root, const char* objectName);
// The item's Accessible.name; empty when it sets none.
QString accessibleName(QObject* item);
// A menu's rows in the menu's order, each read by `property`.
QStringList menuRows(QObject* menu, const char* property = "text");

} // namespace vorlane::test
