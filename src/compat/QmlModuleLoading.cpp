/*
 * Finds a QML type's file by reading its module's qmldir from the resources, and loads that file
 * into the engine.
 */
#include "compat/QmlModuleLoading.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlApplicationEngine>

namespace vorlane::compat {

QUrl moduleTypeUrl(const QString& uri, const QString& typeName)
{
    QString path = uri;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    // The module's qmldir names each type's file, which may lie in a subfolder:
    // "Main 1.0 shell/Main.qml".
    QFile qmldir(QStringLiteral(":/%1/qmldir").arg(path));
    if (qmldir.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!qmldir.atEnd()) {
            const QStringList words = QString::fromUtf8(qmldir.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A type's line splits into three words, while "module Vorlane.UI" gives two and is
            // passed over. The last word still carries the line break, so it is trimmed before the
            // suffix test and the URL.
            if (words.size() == 3 && words.at(0) == typeName && words.at(2).trimmed().endsWith(u".qml"))
                return QUrl(QStringLiteral("qrc:/%1/%2").arg(path, words.at(2).trimmed()));
        }
    }
    // Without a qmldir or a matching line, the file is taken to lie in the module's folder under
    // the type's name.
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
