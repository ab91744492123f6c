#include "compat/QmlModuleLoading.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>

namespace vorlane::compat {

QUrl moduleTypeUrl(const QString& uri, const QString& typeName)
{
    QString path = uri;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    return QUrl(QStringLiteral("qrc:/%1/%2.qml").arg(path, typeName));
}

void loadFromModule(QQmlApplicationEngine& engine, const QString& uri, const QString& typeName)
{
    engine.load(moduleTypeUrl(uri, typeName));
}

void addProgramImportPaths(QQmlEngine& engine)
{
    engine.addImportPath(QCoreApplication::applicationDirPath() + QStringLiteral("/qml"));
    engine.addImportPath(QStringLiteral("qrc:/"));
}

} // namespace vorlane::compat
