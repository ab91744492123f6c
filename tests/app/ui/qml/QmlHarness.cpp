/*
 * Runs QML snippets and files in a real, active window and lets tests drive them with simulated
 * mouse and keyboard input. Created items are placed under the window's content item, and input
 * calls end in settle(), so bindings, deferred deletions and layouts are up to date when they
 * return. Engine warnings, component errors and QML-related log messages all collect in
 * m_warnings. The log messages arrive through a process-wide handler that finds the harness by a
 * global pointer, so only one harness may exist at a time. The free functions at the end look up
 * objects and properties in the created trees.
 */
#include "QmlHarness.h"

#include "app/ui/qml/VorlaneQmlImports.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJSValue>
#include <QQmlComponent>
#include <QTest>
#include <QTranslator>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

namespace vorlane::test {

namespace {

QmlHarness* g_active = nullptr;
// Set by the constructor and restored by the destructor. A second harness alive at the same time
// would store handleMessage here, which would then call itself without end.
QtMessageHandler g_previousHandler = nullptr;

// Judges by the logging category first. Messages logged under another category still count if
// their text names a .qml location or a binding loop.
bool isQmlMessage(const QMessageLogContext& context, const QString& text)
{
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    if (category.startsWith("qml") || category.startsWith("js") || category.startsWith("qt.qml")
        || category.startsWith("qt.quick"))
        return true;
    return text.contains(QLatin1String(".qml:")) || text.contains(QLatin1String("Binding loop"));
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Debug and info output, such as console.log(), is not a warning. Every message still goes on
    // to the previous handler.
    if (type != QtDebugMsg && type != QtInfoMsg && isQmlMessage(context, text))
        QmlHarness::recordWarning(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// The interface's English texts, so that text ids resolve as in the program.
void installEnglishTexts()
{
    static QTranslator* translator = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(QStringLiteral(":/i18n/en_US.qm")))
            QCoreApplication::installTranslator(t);
        return t;
    }();
    Q_UNUSED(translator);
}

} // namespace

QmlHarness::QmlHarness(QSize windowSize)
    : m_engine(std::make_unique<QQmlEngine>())
    , m_window(std::make_unique<QQuickWindow>())
{
    // Set before the handler is installed, so that messages logged while the window is being set
    // up are recorded too.
    g_active = this;
    installEnglishTexts();
    g_previousHandler = qInstallMessageHandler(handleMessage);
    // Qt 6.4 leaves "qrc:/" off the default import path.
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    // The engine then reports its warnings through the signal alone. Printed as well, they would
    // pass through handleMessage and be recorded twice.
    m_engine->setOutputWarningsToStandardError(false);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [this](const QList<QQmlError>& list) {
        for (const QQmlError& e : list)
            m_warnings.append(e.toString());
    });
    m_window->resize(windowSize);
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get(), kWindowWaitMs));
    // Shortcuts of the window only fire while it is active.
    m_window->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get(), kWindowWaitMs));
    // The pointer starts in the far corner, away from the items tests place.
    leave();
}

QmlHarness::~QmlHarness()
{
    // The cases' items go first, while the window and its delivery agent still
    // exist: an item that is hovered or holds a grab when the window goes would
    // reach into the destroyed agent.
    if (m_window) {
        const QList<QQuickItem*> items = m_window->contentItem()->childItems();
        for (QQuickItem* item : items) {
            // The overlay in which Qt Quick Controls shows popups is not an item of the cases; it
            // is left to the window.
            if (!item->inherits("QQuickOverlay"))
                delete item;
        }
    }
    // The window takes the objects parented to it along, and these must go while their engine
    // still exists. The message handler stays until both are gone, so warnings during teardown are
    // still recorded.
    m_window.reset();
    m_engine.reset();
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    g_active = nullptr;
}

void QmlHarness::recordWarning(const QString& text)
{
    if (g_active)
        g_active->m_warnings.append(text);
}

static QByteArray withImports(const QByteArray& body)
{
    return QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls.Basic\nimport QtQuick.Layouts\n"
                             "import Vorlane.UI\n")
        + body;
}

// For objects that need not be visual. The window becomes the parent, so the object lives at most
// as long as the window, and nothing is settled here.
QObject* QmlHarness::createObject(const QByteArray& body)
{
    QQmlComponent component(m_engine.get());
    component.setData(withImports(body), QUrl(QStringLiteral("qrc:/vorlane-tests/Inline.qml")));
    QObject* object = component.create();
    if (!object) {
        for (const QQmlError& e : component.errors())
            m_warnings.append(e.toString());
        ADD_FAILURE() << "component failed: " << component.errorString().toStdString();
        return nullptr;
    }
    object->setParent(m_window.get());
    return object;
}

QQuickItem* QmlHarness::create(const QByteArray& body)
{
    QQmlComponent component(m_engine.get());
    component.setData(withImports(body), QUrl(QStringLiteral("qrc:/vorlane-tests/Inline.qml")));
    QObject* object = component.beginCreate(m_engine->rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    // Between beginCreate() and completeCreate() the item gets its visual parent, so that
    // Component.onCompleted handlers already find it in the window.
    if (item)
        item->setParentItem(m_window->contentItem());
    if (object)
        component.completeCreate();
    // Also reached when the QML is valid but its root is not an item, for example a QtObject. That
    // object is deleted; deleting null does nothing.
    if (!item) {
        for (const QQmlError& e : component.errors())
            m_warnings.append(e.toString());
        ADD_FAILURE() << "component failed: " << component.errorString().toStdString();
        delete object;
        return nullptr;
    }
    // setParentItem() sets only the visual parent; this call hands over ownership.
    item->setParent(m_window->contentItem());
    settle();
    return item;
}

// Works like create(), except that no imports are added: the file has to bring its own.
QQuickItem* QmlHarness::createFromFile(const QString& path)
{
    QQmlComponent component(m_engine.get(), QUrl::fromLocalFile(path));
    QObject* object = component.beginCreate(m_engine->rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item)
        item->setParentItem(m_window->contentItem());
    if (object)
        component.completeCreate();
    if (!item) {
        for (const QQmlError& e : component.errors())
            m_warnings.append(e.toString());
        ADD_FAILURE() << "component failed: " << component.errorString().toStdString();
        delete object;
        return nullptr;
    }
    item->setParent(m_window->contentItem());
    settle();
    return item;
}

QObject* QmlHarness::theme()
{
    // The holder is made once and kept, so later calls only read its property. If creating it
    // failed, the next call tries again.
    if (!m_themeHolder)
        m_themeHolder = createObject("QtObject { property var theme: Theme }");
    return m_themeHolder ? m_themeHolder->property("theme").value<QObject*>() : nullptr;
}

QVariant QmlHarness::evaluate(const QByteArray& expression)
{
    // The parentheses make a leading brace read as an object literal instead of a block of
    // statements.
    std::unique_ptr<QObject> holder(createObject("QtObject { property var value: (" + expression + ") }"));
    if (!holder)
        return QVariant();
    QVariant value = holder->property("value");
    // JavaScript arrays and objects can arrive wrapped in a QJSValue, which is tied to the engine.
    // They are unwrapped into plain variant lists and maps.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    return value;
}

// Accepts a colour value or its text, such as "#ff0000"; text that names no colour gives an
// invalid QColor.
QColor toColor(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QColor>())
        return value.value<QColor>();
    return QColor::fromString(value.toString());
}

QPointF QmlHarness::scenePoint(QQuickItem* item, QPointF local) const
{
    // One negative coordinate is enough to mean the centre: (-1, 5) on an 80 × 30 item becomes
    // (40, 15).
    if (local.x() < 0 || local.y() < 0)
        local = QPointF(item->width() / 2, item->height() / 2);
    return item->mapToScene(local);
}

void QmlHarness::hover(QQuickItem* item, QPointF local)
{
    QTest::mouseMove(m_window.get(), scenePoint(item, local).toPoint());
    settle();
}

void QmlHarness::leave()
{
    // Two steps: a move to where the pointer already is delivers nothing.
    QTest::mouseMove(m_window.get(), QPoint(m_window->width() - 2, m_window->height() - 2));
    QTest::mouseMove(m_window.get(), QPoint(m_window->width() - 1, m_window->height() - 1));
    settle();
}

// The pointer is not moved beforehand; a case that needs hovering first calls hover().
void QmlHarness::press(QQuickItem* item, QPointF local, Qt::MouseButton button)
{
    QTest::mousePress(m_window.get(), button, Qt::NoModifier, scenePoint(item, local).toPoint());
    settle();
}

void QmlHarness::release(QQuickItem* item, QPointF local, Qt::MouseButton button)
{
    QTest::mouseRelease(m_window.get(), button, Qt::NoModifier, scenePoint(item, local).toPoint());
    settle();
}

void QmlHarness::click(QQuickItem* item, QPointF local, Qt::MouseButton button)
{
    // The point is computed once, so the click lands where the move went even if hovering shifts
    // the item.
    const QPoint p = scenePoint(item, local).toPoint();
    QTest::mouseMove(m_window.get(), p);
    QTest::mouseClick(m_window.get(), button, Qt::NoModifier, p);
    settle();
}

void QmlHarness::key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window.get(), Qt::Key(key), modifiers);
    settle();
}

void QmlHarness::typeText(const QString& text)
{
    // toLatin1() gives 0 for characters outside Latin-1, so the text has to stay within that
    // range.
    for (const QChar ch : text)
        QTest::keyClick(m_window.get(), ch.toLatin1());
    settle();
}

void QmlHarness::incubateBetweenFrames()
{
    // Without a controller the engine completes asynchronous creation at once; with the window's
    // controller, it is spread between frames.
    m_engine->setIncubationController(m_window->incubationController());
}

QStringList menuRows(QObject* menu, const char* property)
{
    QStringList rows;
    const int count = menu ? menu->property("count").toInt() : 0;
    for (int i = 0; i < count; ++i) {
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
        // A missing row adds an empty string, which keeps list positions equal to menu indexes.
        rows.append(row ? row->property(property).toString() : QString());
    }
    return rows;
}

// The loop body runs at least once, so settle(0) still handles what is pending.
void QmlHarness::settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents() alone does not reliably carry out deleteLater() outside a running event
        // loop, so these deletions are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (milliseconds > 0)
            QTest::qWait(1);
    } while (timer.elapsed() < milliseconds);
    // Positioners and layouts arrange their items at the window's polish.
    if (QQuickTest::qIsPolishScheduled(m_window.get()))
        QQuickTest::qWaitForPolish(m_window.get(), 2000);
}

bool QmlHarness::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // On a timeout the method returns without settling. On success it settles, so that layouts
    // reflect the state just reached.
    if (!QTest::qWaitFor(condition, timeoutMs))
        return false;
    settle();
    return true;
}

// Looks at the root, then its object children, then recursively its visual children. A root that
// has the name but is not an item ends the search with null.
QQuickItem* childItem(QObject* root, const char* objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == QLatin1String(objectName))
        return qobject_cast<QQuickItem*>(root);
    if (auto* found = root->findChild<QQuickItem*>(QLatin1String(objectName)))
        return found;
    // Visual children of items are not always object children (delegates,
    // backgrounds, content items).
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        const auto children = item->childItems();
        for (QQuickItem* child : children) {
            if (QQuickItem* found = childItem(child, objectName))
                return found;
        }
    }
    return nullptr;
}

// Same search order as childItem(), but accepts objects that are not items.
QObject* childObject(QObject* root, const char* objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == QLatin1String(objectName))
        return root;
    if (QObject* found = root->findChild<QObject*>(QLatin1String(objectName)))
        return found;
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        const auto children = item->childItems();
        for (QQuickItem* child : children) {
            if (QObject* found = childObject(child, objectName))
                return found;
        }
    }
    return nullptr;
}

QVariant childProperty(QObject* root, const char* objectName, const char* property)
{
    QObject* object = childItem(root, objectName);
    // Catches objects that are not items but are object children of the root. If nothing is found,
    // the result is an invalid QVariant.
    if (!object && root)
        object = root->findChild<QObject*>(QLatin1String(objectName));
    return object ? object->property(property) : QVariant();
}

QString accessibleName(QObject* item)
{
    if (!item)
        return {};
    // The Accessible attached object is a child of its item and its class is private to Qt, so it
    // is recognised by class name. An item without one gives an empty string.
    for (QObject* child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("name").toString();
    }
    return {};
}

} // namespace vorlane::test
