/*
 * Loads the PV player's QML in an engine of its own and gathers warnings into one list by two
 * routes: the engine's warnings signal and a process-wide Qt message handler. The handler is a
 * plain function that finds the list through file-level pointers, so only one instance may live at
 * a time.
 */
#include "PvVideoQml.h"

#include "compat/QmlModuleLoading.h"

#include <QQmlComponent>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_MediaKitPlugin)

namespace vorlane::test {

namespace {

QStringList* g_warnings = nullptr;
QtMessageHandler g_previous = nullptr;

void recordQmlMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    const bool qml = category.startsWith("qml") || category.startsWith("js") || category.startsWith("qt.qml")
        || text.contains(QLatin1String(".qml:"));
    if (g_warnings != nullptr && type != QtDebugMsg && type != QtInfoMsg && qml)
        g_warnings->append(text);
    // Kept or not, the message goes on to the earlier handler.
    if (g_previous)
        g_previous(type, context, text);
}

} // namespace

PvVideoQml::PvVideoQml() : m_engine(std::make_unique<QQmlEngine>())
{
    g_warnings = &m_warnings;
    g_previous = qInstallMessageHandler(recordQmlMessages);
    compat::addProgramImportPaths(*m_engine);
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->setOutputWarningsToStandardError(false);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [this](const QList<QQmlError>& list) {
        for (const QQmlError& e : list)
            m_warnings.append(e.toString());
    });
}

PvVideoQml::~PvVideoQml()
{
    // The engine goes first, while handler and list are still in place, so messages from its
    // teardown are recorded too.
    m_engine.reset();
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
    g_warnings = nullptr;
}

// The caller owns the item and must delete it before this object, whose engine it needs.
QQuickItem* PvVideoQml::create(const QVariantMap& properties)
{
    QQmlComponent component(m_engine.get(), kCoverPvVideoUrl);
    QObject* object = component.createWithInitialProperties(properties);
    auto* item = qobject_cast<QQuickItem*>(object);
    // Null also when the root object loaded but is no QQuickItem; that object is deleted here, and
    // deleting null does nothing.
    if (item == nullptr) {
        ADD_FAILURE() << "cannot load CoverPvVideo.qml: " << qPrintable(component.errorString());
        delete object;
    }
    return item;
}

} // namespace vorlane::test
