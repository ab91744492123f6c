/*
 * Holds one window and one QML engine, puts components loaded from URLs into that window, and
 * turns them into images on request. Warnings reach the same list by two routes: the engine's own
 * signal, and a process-wide message handler that finds the scene through a global pointer. The
 * constructor must install the handler and import paths before anything is loaded, and the
 * destructor undoes this in reverse. The free functions at the end search a loaded tree by object
 * name and provide the picture folder.
 */
#include "IntroQmlScene.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQuickItemGrabResult>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_PreviewPlugin)

namespace vorlane::test {

namespace {

IntroQmlScene* g_scene = nullptr;
QtMessageHandler g_previous = nullptr;

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    // The last test catches messages from other categories that still name a place in a QML file,
    // such as "Main.qml:12".
    const bool qml = category.startsWith("qml") || category.startsWith("js") || category.startsWith("qt.qml")
        || category.startsWith("qt.quick") || text.contains(QLatin1String(".qml:"));
    if (type != QtDebugMsg && type != QtInfoMsg && qml)
        IntroQmlScene::recordWarning(text);
    if (g_previous)
        g_previous(type, context, text);
}

} // namespace

IntroQmlScene::IntroQmlScene(QSize windowSize)
    : m_engine(std::make_unique<QQmlEngine>())
    , m_window(std::make_unique<QQuickWindow>())
{
    // Set before the handler is installed, so the first message already finds its scene. Both
    // globals hold one value, so only one scene may exist at a time.
    g_scene = this;
    g_previous = qInstallMessageHandler(handleMessage);
    // Qt 6.4 leaves both resource roots of the program's modules off the import path.
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Without this the engine would also print its warnings, and handleMessage would record them a
    // second time.
    m_engine->setOutputWarningsToStandardError(false);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [this](const QList<QQmlError>& list) {
        for (const QQmlError& e : list)
            m_warnings.append(e.toString());
    });
    m_window->setColor(Qt::black);
    m_window->resize(windowSize);
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get(), kWindowWaitMs));
}

IntroQmlScene::~IntroQmlScene()
{
    // The loaded items belong to the window and still use the engine, so the window goes first.
    // The handler stays in place meanwhile, so warnings from teardown are still recorded.
    m_window.reset();
    m_engine.reset();
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
    g_scene = nullptr;
}

void IntroQmlScene::recordWarning(const QString& text)
{
    if (g_scene)
        g_scene->m_warnings.append(text);
}

QQuickItem* IntroQmlScene::load(const QUrl& url, const QVariantMap& properties)
{
    QQmlComponent component(m_engine.get(), url);
    QObject* object = component.createWithInitialProperties(properties);
    auto* item = qobject_cast<QQuickItem*>(object);
    // Also null when the component was created but its root is no QQuickItem; that object is
    // deleted here.
    if (!item) {
        for (const QQmlError& e : component.errors())
            m_warnings.append(e.toString());
        ADD_FAILURE() << "cannot load " << qPrintable(url.toString()) << ": " << qPrintable(component.errorString());
        delete object;
        return nullptr;
    }
    // The visual parent makes the item appear; the QObject parent makes the window's content item
    // own it.
    item->setParentItem(m_window->contentItem());
    item->setParent(m_window->contentItem());
    return item;
}

QImage IntroQmlScene::grab(QQuickItem* item, QSize size)
{
    if (!size.isValid())
        size = QSize(qRound(item->width()), qRound(item->height()));
    const QSharedPointer<QQuickItemGrabResult> result = item->grabToImage(size);
    if (!result) {
        ADD_FAILURE() << "the item cannot be grabbed";
        return {};
    }
    bool ready = false;
    // The grab finishes only after a later render, so the wait below must keep the event loop
    // turning.
    QObject::connect(result.data(), &QQuickItemGrabResult::ready, [&ready] { ready = true; });
    if (!QTest::qWaitFor([&ready] { return ready; }, loadScaledMs(30000))) {
        ADD_FAILURE() << "the grab never finished";
        return {};
    }
    return result->image().convertToFormat(QImage::Format_ARGB32);
}

QObject* findNamed(QObject* root, const char* objectName)
{
    if (root == nullptr)
        return nullptr;
    if (root->objectName() == QLatin1String(objectName))
        return root;
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        // Visual children come first, since an item made by a Loader or Repeater may have its
        // QObject parent elsewhere.
        for (QQuickItem* child : item->childItems()) {
            if (QObject* found = findNamed(child, objectName))
                return found;
        }
    }
    for (QObject* child : root->children()) {
        if (QObject* found = findNamed(child, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem* findNamedItem(QObject* root, const char* objectName)
{
    // Null too when the first match is not an item; the search does not go on to a later one.
    return qobject_cast<QQuickItem*>(findNamed(root, objectName));
}

QString introPictureFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/intro_pictures");
    QDir().mkpath(folder);
    return folder;
}

} // namespace vorlane::test
